#include "velarin/ui/launch.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "exec_report.hpp"

namespace velarin::ui {
namespace {

std::string errno_text(int error) { return io_error_text(std::error_code(error, std::generic_category())); }

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_or_report(const char* program, char* const argv[], int report_fd) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
        ::dup2(null_fd, STDIN_FILENO);
        ::dup2(null_fd, STDOUT_FILENO);
        ::dup2(null_fd, STDERR_FILENO);
    }
    ::execvp(program, argv);
    report_exec_error(report_fd);
}

}  // namespace

IoResult<void> start_detached(std::string_view program, std::span<const std::string> arguments) {
    const std::string program_text(program);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_text.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The grandchild runs the program and is adopted by init, so nobody has to wait for it; the
    // pipe, closed on a successful exec, carries the error of a failed one back.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return std::unexpected(errno_text(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return std::unexpected(errno_text(error));
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) exec_or_report(argv[0], argv.data(), report[1]);
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (const int error = take_exec_error(report[0]); error != 0) return std::unexpected(errno_text(error));
    return {};
}

}  // namespace velarin::ui
