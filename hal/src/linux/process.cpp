// The POSIX child-process runner: posix_spawn (no shell), pipes drained with poll, the time
// limit enforced by ending the child's whole process group.
#include "velarin/hal/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace velarin::hal {
namespace {

using Clock = std::chrono::steady_clock;
// Once the child has ended, how long a grandchild that kept our pipes open may delay the return.
constexpr std::chrono::milliseconds kDrainAfterExit{2000};

std::string errno_text(int error) { return std::strerror(error); }

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool make_pipe(Fd& read_end, Fd& write_end) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    return true;
}

// Writes without letting a closed pipe raise SIGPIPE in this process: the signal is blocked on
// this thread for the write and a pending one is consumed.
ssize_t write_no_sigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipe_set, previous;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &previous);
    const ssize_t written = ::write(fd, data, size);
    const int saved = errno;
    if (written < 0 && saved == EPIPE) {
        const timespec zero{};
        while (sigtimedwait(&pipe_set, nullptr, &zero) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved;
    return written;
}

std::uint32_t exit_code_of(int status) {
    if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    return 255u;
}

}  // namespace

std::expected<ProcessOutput, ProcessError> run_process(std::string_view program,
                                                       std::span<const std::string> arguments,
                                                       const ProcessOptions& options) {
    const std::string program_text(program);
    if (program_text.empty() || program_text.find('\0') != std::string::npos) {
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(ENOENT)});
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_text.c_str()));
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos) {
            return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(EINVAL)});
        }
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    Fd out_read, out_write, err_read, err_write, in_read, in_write;
    if (!make_pipe(out_read, out_write) || !make_pipe(err_read, err_write) ||
        (options.input && !make_pipe(in_read, in_write))) {
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(errno)});
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.input) {
        posix_spawn_file_actions_adddup2(&actions, in_read.get(), 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);

    // Its own process group, so that the time limit ends what it started too; default signal
    // handling and no blocked signals, whatever this process has set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t no_signals, all_signals;
    sigemptyset(&no_signals);
    sigfillset(&all_signals);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    posix_spawnattr_setsigdefault(&attributes, &all_signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const bool has_folder = program_text.find('/') != std::string::npos;
    const int spawn_error =
        has_folder ? posix_spawn(&pid, program_text.c_str(), &actions, &attributes, argv.data(), environ)
                   : posix_spawnp(&pid, program_text.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    out_write.reset();
    err_write.reset();
    in_read.reset();
    if (spawn_error != 0) {
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(spawn_error)});
    }

    // A descriptor that becomes readable when the child ends; without it, poll in short steps.
    Fd exit_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    ProcessOutput output;
    const std::string_view input = options.input ? std::string_view(*options.input) : std::string_view();
    std::size_t input_done = 0;
    if (in_write) {
        ::fcntl(in_write.get(), F_SETFL, ::fcntl(in_write.get(), F_GETFL) | O_NONBLOCK);
        if (input.empty()) in_write.reset();
    }

    const auto start = Clock::now();
    std::optional<Clock::time_point> deadline;
    if (options.time_limit) deadline = start + *options.time_limit;
    std::optional<Clock::time_point> drain_deadline;
    bool exited = false;
    int status = 0;
    std::optional<ProcessError> failure;

    const auto reap = [&](int flags) {
        const pid_t done = ::waitpid(pid, &status, flags);
        if (done == pid) exited = true;
        return done;
    };

    while (true) {
        if (!exited) reap(WNOHANG);
        if (exited && !drain_deadline) {
            drain_deadline = Clock::now() + kDrainAfterExit;
            exit_fd.reset();
            in_write.reset();  // nobody is left to read it
        }
        if (exited && !out_read && !err_read) break;

        pollfd fds[4];
        nfds_t count = 0;
        const auto add = [&](const Fd& fd, short events) {
            if (fd) fds[count++] = pollfd{fd.get(), events, 0};
        };
        add(out_read, POLLIN);
        add(err_read, POLLIN);
        add(in_write, POLLOUT);
        add(exit_fd, POLLIN);

        auto now = Clock::now();
        std::optional<Clock::time_point> until = deadline;
        if (drain_deadline && (!until || *drain_deadline < *until)) until = drain_deadline;
        int timeout_ms = -1;
        if (until) {
            if (now >= *until) {
                if (!exited) {
                    ::kill(-pid, SIGKILL);
                    ::kill(pid, SIGKILL);
                    reap(0);
                    failure = ProcessError{ProcessError::TimedOut, time_limit_message(*options.time_limit)};
                }
                break;  // the drain grace after exit is over too
            }
            timeout_ms = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(*until - now).count());
        }
        if (!exit_fd && !exited) timeout_ms = timeout_ms < 0 ? 20 : std::min(timeout_ms, 20);

        const int ready = ::poll(fds, count, timeout_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;
            failure = ProcessError{ProcessError::IoFailed, errno_text(errno)};
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            if (!exited) reap(0);
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            const int fd = fds[i].fd;
            if (fd == out_read.get() || fd == err_read.get()) {
                char buffer[16384];
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got > 0) {
                    (fd == out_read.get() ? output.standard_output : output.standard_error)
                        .append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                    (fd == out_read.get() ? out_read : err_read).reset();
                }
            } else if (fd == in_write.get()) {
                const ssize_t wrote = write_no_sigpipe(fd, input.data() + input_done, input.size() - input_done);
                if (wrote > 0) input_done += static_cast<std::size_t>(wrote);
                // A child that closed its input ends the feeding; that is not a failure.
                if ((wrote < 0 && errno != EAGAIN && errno != EINTR) || input_done == input.size()) {
                    in_write.reset();
                }
            } else if (fd == exit_fd.get()) {
                reap(0);
            }
        }
    }
    if (!exited) reap(0);
    if (failure) return std::unexpected(*failure);
    output.exit_code = exit_code_of(status);
    return output;
}

HalResult<std::string> system_directory() { return std::string("/usr/bin"); }

HalResult<std::string> system_program_path(std::string_view name) {
    return "/usr/bin/" + std::string(name);
}

}  // namespace velarin::hal
