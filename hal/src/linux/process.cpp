// The POSIX side of the child-process runner (the rules of a run are child_run.hpp's): the child
// posix_spawn'd (no shell, no descriptor inherited beyond the standard three) in a process group
// of its own, its pipes waited for with poll, ended with its whole group, which the end of the
// program ends too for as long as anything runs in it; and the detached start (fork, new
// session, fork, exec).
#include "velarin/hal/process.hpp"

#include <dirent.h>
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

#include "child_run.hpp"

extern char** environ;

namespace velarin::hal {
namespace {

using Clock = RunClock;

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

// The process groups that children of runs with captured output left running when their runs were
// over (what the child started still runs there), so that the end of the program can end them.
// A group's leader is reaped only after it is taken out, under the lock: until then it is at most
// a zombie, which keeps its number, and so its group's, from being given to another process, and
// the group can be killed from here at any moment. Taken under the registry's lock when both are.
struct LeftGroups {
    std::mutex mutex;
    std::set<pid_t> leaders;
};

LeftGroups& left_groups() {
    static auto* const groups = new LeftGroups();  // never destroyed: workers may outlive exit
    return *groups;
}

void kill_group(pid_t leader) {
    ::kill(-leader, SIGKILL);
    ::kill(leader, SIGKILL);  // in case it moved to another group
}

// Reaps a leader that has ended (a zombie): it never blocks for long.
void reap(pid_t leader) {
    while (::waitpid(leader, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The groups among `groups` in which some process still runs (a zombie does not count: each
// group's own leader is one, kept by this process). When /proc cannot be read, every one.
std::set<pid_t> groups_still_running(const std::set<pid_t>& groups) {
    if (groups.empty()) return {};
    DIR* const proc = ::opendir("/proc");
    if (proc == nullptr) return groups;
    std::set<pid_t> found;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;  // ended meanwhile
        // "pid (name) state ppid pgrp ...": the name may hold anything, so read after its last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, group = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3) continue;
        if (state != 'Z' && state != 'X' && groups.contains(group)) found.insert(group);
    }
    ::closedir(proc);
    return found;
}

// Forgets the left groups in which nothing runs any more, and reaps their leaders.
void forget_finished_groups() {
    LeftGroups& groups = left_groups();
    std::set<pid_t> left;
    {
        std::lock_guard lock(groups.mutex);
        left = groups.leaders;
    }
    const std::set<pid_t> still = groups_still_running(left);
    std::lock_guard lock(groups.mutex);
    for (const pid_t leader : left) {
        if (still.contains(leader) || groups.leaders.erase(leader) == 0) continue;
        reap(leader);
    }
}

std::uint32_t exit_code_of(const siginfo_t& info) {
    const auto status = static_cast<std::uint32_t>(info.si_status);
    if (info.si_code == CLD_EXITED) return status;
    if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) return 128u + status;
    return 255u;
}

// The child of a run: posix_spawn'd in a process group of its own, which is what it and everything
// it started are ended by; reaped only once its group is forgotten.
class PosixChild final : public ChildProcess {
public:
    explicit PosixChild(const ProcessOptions& options) : options_(options) {}
    ~PosixChild() override {
        if (registered_) {  // left early: nothing of it may stay
            end();
            release(true);
        }
    }

    std::optional<ProcessError> spawn(std::string_view program, std::span<const std::string> arguments) override;
    void wait_round(std::optional<Clock::time_point> until, ChildRun& run) override;
    bool exited() const override { return exited_; }
    bool reading() const override { return out_read_ || err_read_; }
    void end() override { kill_group(pid_); }
    void end_now() override { kill_group(pid_); }
    void release(bool run_failed) override;
    bool ended_by_program() const override {
        return ended_by_program_ && exit_.si_code == CLD_KILLED && exit_.si_status == SIGKILL;
    }
    std::expected<std::uint32_t, ProcessError> exit_code() override { return exit_code_of(exit_); }

private:
    void handle(int fd, ChildRun& run);
    void check_exit(int flags);

    const ProcessOptions& options_;
    Fd out_read_, err_read_, in_write_;
    Fd exit_fd_;  // readable once the child has ended; without it, poll in short steps
    pid_t pid_ = 0;
    bool registered_ = false;
    bool exited_ = false;
    siginfo_t exit_{};
    bool ended_by_program_ = false;
};

std::optional<ProcessError> PosixChild::spawn(std::string_view program, std::span<const std::string> arguments) {
    const std::string program_text(program);
    if (program_text.empty() || program_text.find('\0') != std::string::npos) {
        return ProcessError{ProcessError::StartFailed, errno_text(ENOENT), true};
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_text.c_str()));
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos)
            return ProcessError{ProcessError::StartFailed, errno_text(EINVAL)};
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    Fd out_write, err_write, in_read;
    if ((options_.capture_output && (!make_pipe(out_read_, out_write) || !make_pipe(err_read_, err_write))) ||
        (options_.input && !make_pipe(in_read, in_write_))) {
        return ProcessError{ProcessError::StartFailed, errno_text(errno)};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options_.input) {
        posix_spawn_file_actions_adddup2(&actions, in_read.get(), 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (options_.capture_output) {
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

    const bool has_folder = program_text.find('/') != std::string::npos;
    const int spawn_error =
        has_folder ? posix_spawn(&pid_, program_text.c_str(), &actions, &attributes, argv.data(), environ)
                   : posix_spawnp(&pid_, program_text.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawn_error != 0)
        return ProcessError{ProcessError::StartFailed, errno_text(spawn_error), spawn_error == ENOENT};

    // Known to the end of the program from now on; ended at once when the end came while it was
    // starting.
    running_children().add(*this);
    registered_ = true;
    exit_fd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    if (in_write_) ::fcntl(in_write_.get(), F_SETFL, ::fcntl(in_write_.get(), F_GETFL) | O_NONBLOCK);
    return std::nullopt;
}

// Whether it has ended first; then until something is ready on the child's streams, it ends or
// `until` comes.
void PosixChild::wait_round(std::optional<Clock::time_point> until, ChildRun& run) {
    if (!exited_) {
        check_exit(WNOHANG);
        if (exited_) return;
    }
    if (in_write_ && run.input_left().empty()) in_write_.reset();  // end of input for the child

    pollfd fds[4];
    nfds_t count = 0;
    const auto add = [&](const Fd& fd, short events) {
        if (fd) fds[count++] = pollfd{fd.get(), events, 0};
    };
    add(out_read_, POLLIN);
    add(err_read_, POLLIN);
    add(in_write_, POLLOUT);
    add(exit_fd_, POLLIN);
    const auto timeout = wait_timeout(until, Clock::now());
    int timeout_ms = timeout ? static_cast<int>(timeout->count()) : -1;
    if (!exit_fd_ && !exited_) timeout_ms = timeout_ms < 0 ? 20 : std::min(timeout_ms, 20);

    const int ready = ::poll(fds, count, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR) run.fail(ProcessError{ProcessError::IoFailed, errno_text(errno)});
        return;
    }
    for (nfds_t i = 0; i < count && !run.failed(); ++i) {
        if (fds[i].revents != 0) handle(fds[i].fd, run);
    }
}

void PosixChild::handle(int fd, ChildRun& run) {
    if (fd == out_read_.get() || fd == err_read_.get()) {
        char buffer[16384];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        const bool output = fd == out_read_.get();
        if (got > 0) {
            run.output_read(output ? OutputStream::Output : OutputStream::Error,
                            std::string_view(buffer, static_cast<std::size_t>(got)));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            (output ? out_read_ : err_read_).reset();
        }
    } else if (fd == in_write_.get()) {
        const std::string_view rest = run.input_left();
        const ssize_t wrote = write_no_sigpipe(fd, rest.data(), rest.size());
        if (wrote > 0) run.input_written(static_cast<std::size_t>(wrote));
        // A child that closed its input ends the feeding; that is not a failure.
        if ((wrote < 0 && errno != EAGAIN && errno != EINTR) || run.input_left().empty()) in_write_.reset();
    } else if (fd == exit_fd_.get()) {
        check_exit(WNOHANG);
    }
}

// Learns whether the child has ended and how, leaving it a zombie (reaped only when its group is
// taken out of the known ones).
void PosixChild::check_exit(int flags) {
    siginfo_t info{};
    int done;
    while ((done = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | flags)) < 0 && errno == EINTR) {
    }
    if (done != 0 || info.si_pid != pid_) return;
    exited_ = true;
    exit_ = info;
    exit_fd_.reset();
    in_write_.reset();  // nobody is left to read it
    ended_by_program_ = ended_by_program_ || running_children().ending();
}

// What the child started with its output captured may still run in its group (it held the output
// past the grace, or runs on without it): the group is then left to the end of the program, which
// ends it, until nothing of it runs any more; otherwise (its output not captured: a server it
// leaves behind is meant to outlive it) the group is forgotten. Groups left by earlier runs in
// which nothing runs any more are forgotten.
void PosixChild::release(bool run_failed) {
    if (!registered_) return;
    out_read_.reset();
    err_read_.reset();
    in_write_.reset();
    exit_fd_.reset();
    if (!exited_) check_exit(0);  // it was killed: it cannot take long
    const bool may_leave = options_.capture_output && !run_failed;
    const bool left = may_leave && groups_still_running({pid_}).contains(pid_);
    running_children().remove(*this, [&](bool ending) {
        // When the end came meanwhile, it has ended the group already.
        if (left && !ending) {
            std::lock_guard lock(left_groups().mutex);
            left_groups().leaders.insert(pid_);
        } else {
            reap(pid_);
        }
    });
    registered_ = false;
    forget_finished_groups();
}

}  // namespace

void end_left_children() {
    LeftGroups& groups = left_groups();
    std::lock_guard lock(groups.mutex);
    for (const pid_t leader : groups.leaders) {
        ::kill(-leader, SIGKILL);
        reap(leader);
    }
    groups.leaders.clear();
}

std::unique_ptr<ChildProcess> make_child_process(const ProcessOptions& options) {
    return std::make_unique<PosixChild>(options);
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
