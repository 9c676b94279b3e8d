// The Linux detached start (fork, new session, fork, exec: the program is adopted by init and
// outlives the caller) and the system folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "linux/fd.hpp"
#include "linux/program_start.hpp"
#include "velarin/hal/process.hpp"

extern char** environ;

namespace velarin::hal {
namespace {

std::string errno_text(int error) { return std::strerror(error); }

}  // namespace

std::expected<void, ProcessError> start_detached_process(std::string_view program,
                                                         std::span<const std::string> arguments) {
    const std::string program_text(program);
    if (program_text.empty() || program_text.find('\0') != std::string::npos)
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(ENOENT), true});
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos)
            return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(EINVAL)});
    }
    // Found before any fork: the child of a fork in a threaded program may only make
    // async-signal-safe calls.
    const auto path = find_program(program_text, std::getenv("PATH"));
    if (!path) return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(ENOENT), true});
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_text.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The report pipe carries the errno of a failed exec back; it closes by itself on success.
    Fd report_read, report_write;
    if (!make_pipe(report_read, report_write))
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(errno)});
    const Fd null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!null_fd) return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(errno)});

    // The first child starts a session of its own and forks the program, then ends at once: the
    // program is adopted by init, nobody has to wait for it, and no terminal signal reaches it.
    const pid_t child = ::fork();
    if (child < 0) return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(errno)});
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::dup2(null_fd.get(), STDIN_FILENO);
            ::dup2(null_fd.get(), STDOUT_FILENO);
            ::dup2(null_fd.get(), STDERR_FILENO);
            reset_for_exec();
            ::execve(path->c_str(), argv.data(), environ);
        }
        if (grandchild <= 0) {  // the exec failed, or the fork did
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(report_write.get(), &error, sizeof error);
        }
        ::_exit(grandchild > 0 ? 0 : 127);
    }
    report_write.reset();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report_read.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error) && error != 0)
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(error), error == ENOENT});
    return {};
}

HalResult<std::string> system_directory() { return std::string("/usr/bin"); }

HalResult<std::string> system_program_path(std::string_view name) { return "/usr/bin/" + std::string(name); }

}  // namespace velarin::hal
