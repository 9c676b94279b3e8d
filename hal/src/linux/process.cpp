// The POSIX child-process runner: posix_spawn (no shell, no descriptor inherited beyond the
// standard three), pipes drained with poll, the time and output limits enforced by ending the
// child's whole process group; and the detached start (fork, new session, fork, exec).
#include "velarin/hal/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

extern char** environ;

namespace velarin::hal {
namespace {

using Clock = std::chrono::steady_clock;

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

// The children that runs are waiting for, so that the end of the program can end them. A child
// is taken out under the lock before it is reaped, so its process group cannot have been reused
// when it is killed from here.
struct RunningChildren {
    std::mutex mutex;
    std::set<pid_t> groups;
    // Children reaped whose output is still being drained: what they started may hold it. Only
    // their process group is ended (the leader's own number may already be another process's).
    std::set<pid_t> draining;
    bool ending = false;
};

RunningChildren& running_children() {
    static auto* const children = new RunningChildren();  // never destroyed: workers may outlive exit
    return *children;
}

void kill_group(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

}  // namespace

void end_child_processes() {
    RunningChildren& children = running_children();
    std::lock_guard lock(children.mutex);
    children.ending = true;
    for (const pid_t pid : children.groups) kill_group(pid);
    for (const pid_t pid : children.draining) ::kill(-pid, SIGKILL);
}

void allow_child_processes() {
    RunningChildren& children = running_children();
    std::lock_guard lock(children.mutex);
    children.ending = false;
}

std::expected<ProcessOutput, ProcessError> run_process(std::string_view program, std::span<const std::string> arguments,
                                                       const ProcessOptions& options) {
    const std::string program_text(program);
    if (program_text.empty() || program_text.find('\0') != std::string::npos) {
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(ENOENT), true});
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

    {
        RunningChildren& children = running_children();
        std::lock_guard lock(children.mutex);
        if (children.ending) return std::unexpected(ProcessError{ProcessError::Ended, ended_message()});
    }

    Fd out_read, out_write, err_read, err_write, in_read, in_write;
    if ((options.capture_output && (!make_pipe(out_read, out_write) || !make_pipe(err_read, err_write))) ||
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
    if (options.capture_output) {
        posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
        posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // Nothing but the standard three: a descriptor some other part of the program opened without
    // O_CLOEXEC must not leak into the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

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
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const bool has_folder = program_text.find('/') != std::string::npos;
    const int spawn_error = has_folder
                                ? posix_spawn(&pid, program_text.c_str(), &actions, &attributes, argv.data(), environ)
                                : posix_spawnp(&pid, program_text.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    out_write.reset();
    err_write.reset();
    in_read.reset();
    if (spawn_error != 0) {
        return std::unexpected(ProcessError{ProcessError::StartFailed, errno_text(spawn_error), spawn_error == ENOENT});
    }

    // Known to the end of the program from now until it is reaped; ended at once when the end
    // came while it was starting.
    RunningChildren& children = running_children();
    bool ended_by_program = false;
    {
        std::lock_guard lock(children.mutex);
        children.groups.insert(pid);
        if (children.ending) kill_group(pid);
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
        if (flags == 0) {  // only after a kill: it cannot take long
            {
                std::lock_guard lock(children.mutex);
                children.groups.erase(pid);
                ended_by_program = ended_by_program || children.ending;
            }
            pid_t done;
            while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            if (done == pid) exited = true;
            return done;
        }
        std::lock_guard lock(children.mutex);
        const pid_t done = ::waitpid(pid, &status, flags);
        if (done == pid) {
            exited = true;
            children.groups.erase(pid);
            ended_by_program = children.ending;
            // What it started may still hold its output: while that is drained, the end of the
            // program ends its group; ending now, at once.
            children.draining.insert(pid);
            if (children.ending) ::kill(-pid, SIGKILL);
        }
        return done;
    };

    while (true) {
        if (!exited) reap(WNOHANG);
        if (exited && !drain_deadline) {
            drain_deadline = Clock::now() + options.drain_after_exit;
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
            timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*until - now).count());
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
                std::string& sink = fd == out_read.get() ? output.standard_output : output.standard_error;
                if (got > 0 && sink.size() + static_cast<std::size_t>(got) > options.max_output_bytes) {
                    failure =
                        ProcessError{ProcessError::OutputTooLarge, output_limit_message(options.max_output_bytes)};
                    break;
                }
                if (got > 0) {
                    sink.append(buffer, static_cast<std::size_t>(got));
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
                reap(WNOHANG);
            }
        }
        if (failure) {  // too much output: end it all, keep nothing
            ::kill(-pid, SIGKILL);
            if (!exited) {
                ::kill(pid, SIGKILL);
                reap(0);
            }
            output = {};
            break;
        }
    }
    if (!exited) reap(0);
    {
        std::lock_guard lock(children.mutex);
        children.draining.erase(pid);
    }
    // A child the end of the program killed gives no answer of its own.
    if (ended_by_program && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        return std::unexpected(ProcessError{ProcessError::Ended, ended_message()});
    }
    if (failure) return std::unexpected(*failure);
    output.exit_code = exit_code_of(status);
    return output;
}

namespace {

// Where a bare program name is found along PATH (as execvp would look), before any fork: the
// child of a fork in a threaded program may only make async-signal-safe calls.
std::optional<std::string> find_program(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    const std::string_view folders = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder(folders.substr(start, end - start));
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// In the started program, before exec: default handling and no blocked signal, whatever the
// caller had set; every descriptor past the standard three closed by the exec.
void reset_for_exec() {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) ::sigaction(signal_number, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
}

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
    const auto path = find_program(program_text);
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
