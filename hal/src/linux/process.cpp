// The Linux side of the child-process runner (the rules of a run are child_run.hpp's): the child
// started by a keeper of its own (child_keeper.hpp: posix_spawn, no shell, no descriptor
// inherited beyond the standard three), its pipes and its keeper's reports waited for with poll;
// ended with everything it started by the keeper, which the end of the program tells to do so
// for as long as anything runs below it; and the detached start (fork, new session, fork, exec).
#include "velarin/hal/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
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
#include <mutex>
#include <vector>

#include "child_run.hpp"
#include "linux/child_keeper.hpp"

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

// The keepers (child_keeper.hpp) of runs that were over while something their child started,
// its output captured, still ran below them, so that the end of the program can end it: each is
// known here until it has ended, and reaped then. Taken under the registry's lock when both are.
struct LeftKeeper {
    pid_t keeper;
    Fd socket;
};

struct LeftKeepers {
    std::mutex mutex;
    std::vector<LeftKeeper> keepers;
};

LeftKeepers& left_keepers() {
    static auto* const keepers = new LeftKeepers();  // never destroyed: workers may outlive exit
    return *keepers;
}

// Tells a keeper to end everything below it, or to let it go; one that has ended hears nothing.
void tell(int socket, char order) { ::send(socket, &order, 1, MSG_NOSIGNAL | MSG_DONTWAIT); }

// Reaps a keeper that has ended or is ending by itself: it never blocks for long.
void reap(pid_t keeper) {
    while (::waitpid(keeper, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Forgets the left keepers that have ended, and reaps them.
void forget_ended_keepers() {
    LeftKeepers& left = left_keepers();
    std::lock_guard lock(left.mutex);
    std::erase_if(left.keepers, [](const LeftKeeper& k) { return ::waitpid(k.keeper, nullptr, WNOHANG) != 0; });
}

std::uint32_t exit_code_of(int code, int status) {
    if (code == CLD_EXITED) return static_cast<std::uint32_t>(status);
    if (code == CLD_KILLED || code == CLD_DUMPED) return 128u + static_cast<std::uint32_t>(status);
    return 255u;
}

// Where the child of a run stands, as its keeper has told.
struct ChildState {
    enum Stage : std::uint8_t {
        Starting,     // the keeper has told nothing yet
        StartFailed,  // the keeper could not start it: `error`
        Running,
        Exited,  // `code` and `status` say how it ended; `left`: something it started still runs below the keeper
        Lost,    // the keeper ended before telling how the child ended
    };
    Stage stage = Starting;
    int error = 0;
    int code = 0, status = 0;
    bool left = false;
};

// The child of a run, started by a keeper of its own in a process group of its own; ended with
// everything it started by that keeper, which is what the program knows and waits for.
class PosixChild final : public ChildProcess {
public:
    explicit PosixChild(const ProcessOptions& options) : options_(options) {}
    ~PosixChild() override {
        if (keeper_ > 0) {  // left early: nothing of it may stay
            end();
            release();
        }
    }

    std::optional<ProcessError> spawn(std::string_view program, std::span<const std::string> arguments) override;
    void wait_round(std::optional<Clock::time_point> until, ChildRun& run) override;
    bool exited() const override { return state_.stage == ChildState::Exited; }
    bool reading() const override { return out_read_ || err_read_; }
    void end() override { tell(socket_.get(), kKeeperEnd); }
    void end_now() override { tell(socket_.get(), kKeeperEnd); }
    void release() override;
    // The keeper ends everything with SIGKILL.
    bool ended_on_its_own() const override { return state_.code != CLD_KILLED || state_.status != SIGKILL; }
    std::expected<std::uint32_t, ProcessError> exit_code() override { return exit_code_of(state_.code, state_.status); }

private:
    std::optional<ProcessError> start_keeper_for(const std::string& program, char* const* argv);
    void take_report(bool wait);
    void keeper_ended();
    void handle(int fd, ChildRun& run);

    const ProcessOptions& options_;
    Fd out_read_, err_read_, in_write_;
    Fd socket_;         // to its keeper
    pid_t keeper_ = 0;  // until the child is released
    ChildState state_;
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
    if (auto failed = start_keeper_for(program_text, argv.data())) return failed;

    // Known to the end of the program from now on; ended at once when the end came while it was
    // starting.
    running_children().add(*this);
    while (state_.stage == ChildState::Starting) take_report(true);
    if (state_.stage == ChildState::Running) {
        if (in_write_) ::fcntl(in_write_.get(), F_SETFL, ::fcntl(in_write_.get(), F_GETFL) | O_NONBLOCK);
        return std::nullopt;
    }
    running_children().remove(*this);
    reap(keeper_);
    keeper_ = 0;
    const int error = state_.stage == ChildState::StartFailed ? state_.error : ECHILD;
    return ProcessError{ProcessError::StartFailed, errno_text(error), error == ENOENT};
}

// The keeper, which starts the child with its streams: the pipes' ends, else the null device.
std::optional<ProcessError> PosixChild::start_keeper_for(const std::string& program, char* const* argv) {
    Fd out_write, err_write, in_read;
    if ((options_.capture_output && (!make_pipe(out_read_, out_write) || !make_pipe(err_read_, err_write))) ||
        (options_.input && !make_pipe(in_read, in_write_))) {
        return ProcessError{ProcessError::StartFailed, errno_text(errno)};
    }
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        return ProcessError{ProcessError::StartFailed, errno_text(errno)};
    }
    socket_.reset(sockets[0]);
    const Fd keeper_end(sockets[1]);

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
    // Nothing but the standard three: neither the keeper's socket nor a descriptor some other part
    // of the program opened without O_CLOEXEC may leak into the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // Its own process group, so that a terminal's signals go to the program only; default signal
    // handling and no blocked signals, whatever this process (and so its keeper) has set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t no_signals, all_signals;
    sigemptyset(&no_signals);
    sigfillset(&all_signals);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    posix_spawnattr_setsigdefault(&attributes, &all_signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    keeper_ = start_keeper({.program = program.c_str(),
                            .search_path = program.find('/') == std::string::npos,
                            .argv = argv,
                            .actions = &actions,
                            .attributes = &attributes,
                            .streams = {in_read.get(), out_write.get(), err_write.get()},
                            .socket = keeper_end.get()});
    const int fork_error = errno;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (keeper_ < 0) {
        keeper_ = 0;
        return ProcessError{ProcessError::StartFailed, errno_text(fork_error)};
    }
    return std::nullopt;
}

// One report of the keeper, waited for or not; its end is the keeper's.
void PosixChild::take_report(bool wait) {
    KeeperReport report;
    const ssize_t got = ::recv(socket_.get(), &report, sizeof report, wait ? 0 : MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got != static_cast<ssize_t>(sizeof report)) return keeper_ended();
    switch (report.kind) {
        case KeeperReport::Started:
            state_.stage = ChildState::Running;
            break;
        case KeeperReport::StartFailed:
            state_ = {.stage = ChildState::StartFailed, .error = report.error};
            break;
        case KeeperReport::Exited:
            state_ = {
                .stage = ChildState::Exited, .code = report.code, .status = report.status, .left = report.left != 0};
            in_write_.reset();  // nobody is left to read it
            break;
        default:
            keeper_ended();  // not one of ours
    }
}

// The keeper has ended: once the child's end was told, nothing is left below it; before, the
// child is lost.
void PosixChild::keeper_ended() {
    if (state_.stage == ChildState::Exited) {
        state_.left = false;
    } else if (state_.stage == ChildState::Starting || state_.stage == ChildState::Running) {
        state_.stage = ChildState::Lost;
    }
}

// Until something is ready on the child's streams, its keeper reports, or `until` comes.
void PosixChild::wait_round(std::optional<Clock::time_point> until, ChildRun& run) {
    if (in_write_ && run.input_left().empty()) in_write_.reset();  // end of input for the child

    pollfd fds[4];
    nfds_t count = 0;
    const auto add = [&](const Fd& fd, short events) {
        if (fd) fds[count++] = pollfd{fd.get(), events, 0};
    };
    add(out_read_, POLLIN);
    add(err_read_, POLLIN);
    add(in_write_, POLLOUT);
    if (state_.stage == ChildState::Running) add(socket_, POLLIN);
    const auto timeout = wait_timeout(until, Clock::now());
    const int ready = ::poll(fds, count, timeout ? static_cast<int>(timeout->count()) : -1);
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
    } else if (fd == socket_.get()) {
        take_report(false);
        // Its keeper was killed: the child is no longer below this process.
        if (state_.stage == ChildState::Lost) run.fail(ProcessError{ProcessError::IoFailed, errno_text(ECHILD)});
    }
}

// The keeper has ended everything below it or ends by itself once nothing is left there; what
// still runs there when the child's output was captured is left to the end of the program, which
// ends it; when it was not captured, what runs there (a clipboard's server) is meant to outlive
// the program: the keeper lets it go. Keepers left by earlier runs that have ended are reaped.
void PosixChild::release() {
    if (keeper_ == 0) return;
    out_read_.reset();
    err_read_.reset();
    in_write_.reset();
    while (state_.stage == ChildState::Running) take_report(true);  // it was told to end: it cannot take long
    if (state_.left) take_report(false);                            // what was left may have ended since
    bool ending = !state_.left;
    if (!ending && !options_.capture_output) {
        tell(socket_.get(), kKeeperLetGo);
        ending = true;
    }
    running_children().remove(*this, [&](bool) {
        if (ending) return;
        // Told to end already when the end of the program came while the run waited.
        std::lock_guard lock(left_keepers().mutex);
        left_keepers().keepers.push_back({keeper_, std::move(socket_)});
    });
    if (ending) reap(keeper_);
    keeper_ = 0;
    forget_ended_keepers();
}

}  // namespace

void end_left_children() {
    LeftKeepers& left = left_keepers();
    std::lock_guard lock(left.mutex);
    for (const LeftKeeper& keeper : left.keepers) tell(keeper.socket.get(), kKeeperEnd);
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
