// The Linux side of the child-process runner (the rules of a run are child_run.hpp's): the child
// started by a run keeper that the program's keeper forks for it (keeper_protocol.hpp: no shell,
// no descriptor inherited beyond the standard three, nothing of this process's memory copied), its
// pipes and its run keeper's reports waited for with poll; ended with everything it started by that
// run keeper. The program watches the run keeper and the child through their pidfds: a run keeper
// that is gone, or does not answer in time, is killed (what it kept goes to the program's keeper)
// and the child's process group is ended from here.
#include "velarin/hal/process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/pidfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "child_run.hpp"
#include "linux/fd.hpp"
#include "linux/keeper_link.hpp"
#include "linux/keeper_protocol.hpp"

extern char** environ;

namespace velarin::hal {
namespace {

using Clock = RunClock;
using keeper::RunReport;

// How long a run keeper has to answer: to tell how the child ended once the child is seen to have
// ended or was told to end, and to leave once told to hand over or let go. Past it, the program no
// longer counts on it.
constexpr std::chrono::seconds kKeeperAnswer{5};

std::string errno_text(int error) { return std::strerror(error); }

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

// Tells a run keeper an order; one that has ended hears nothing.
void tell(int socket, char order) { ::send(socket, &order, 1, MSG_NOSIGNAL | MSG_DONTWAIT); }

// Whether the process of a pidfd has ended.
bool has_ended(int pidfd) {
    pollfd ended{pidfd, POLLIN, 0};
    return ::poll(&ended, 1, 0) == 1;
}

// Until `fd` is readable, `until` comes (none: without bound) or a signal interrupts; whether it
// is readable.
bool wait_readable(int fd, std::optional<Clock::time_point> until) {
    pollfd ready{fd, POLLIN, 0};
    const auto timeout = wait_timeout(until, Clock::now());
    return ::poll(&ready, 1, timeout ? static_cast<int>(timeout->count()) : -1) == 1;
}

// The request of a run in a memory file, read by the run keeper.
Fd request_file(std::string_view program, std::span<const std::string> arguments) {
    const std::string bytes = keeper::encode_request(program, arguments, environ);
    Fd file(::memfd_create("velarin-run", MFD_CLOEXEC));
    for (std::size_t done = 0; file && done < bytes.size();) {
        const ssize_t wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) file.reset();
        done += static_cast<std::size_t>(std::max<ssize_t>(wrote, 0));
    }
    return file;
}

std::uint32_t exit_code_of(int code, int status) {
    if (code == CLD_EXITED) return static_cast<std::uint32_t>(status);
    if (code == CLD_KILLED || code == CLD_DUMPED) return 128u + static_cast<std::uint32_t>(status);
    return 255u;
}

// Where the child of a run stands, as its run keeper has told.
struct ChildState {
    enum Stage : std::uint8_t {
        Starting,     // the run keeper has told nothing yet
        StartFailed,  // the child's program could not be started: `error`
        Running,
        Exited,  // `code` and `status` say how it ended; `left`: something it started still runs below the run keeper
        Lost,    // the run keeper was gone, or stopped answering, before it told how the child ended
    };
    Stage stage = Starting;
    int error = 0;
    int code = 0, status = 0;
    bool left = false;
    // Running: when the run keeper must have told how the child ended (the child was seen to end,
    // or was told to).
    std::optional<Clock::time_point> answer_due;
};

// The child of a run, started by a run keeper of its own in a process group of its own; ended with
// everything it started by that run keeper, which is what the program knows and waits for.
class PosixChild final : public ChildProcess {
public:
    explicit PosixChild(const ProcessOptions& options) : options_(options) {}
    ~PosixChild() override {
        if (socket_) {  // left early: nothing of it may stay
            end();
            release();
        }
    }

    std::optional<ProcessError> spawn(std::string_view program, std::span<const std::string> arguments) override;
    void wait_round(std::optional<Clock::time_point> until, ChildRun& run) override;
    bool exited() const override { return state_.stage == ChildState::Exited; }
    bool reading() const override { return out_read_ || err_read_; }
    void end() override { order_end(); }
    void end_now() override { order_end(); }
    void release() override;
    bool ended_on_its_own() const override { return !ended_running_; }
    std::expected<std::uint32_t, ProcessError> exit_code() override { return exit_code_of(state_.code, state_.status); }

private:
    std::optional<ProcessError> request_start(std::string_view program, std::span<const std::string> arguments,
                                              std::optional<Clock::time_point> until);
    void take_report(bool wait);
    void keeper_ended();
    void handle(int fd, ChildRun& run);
    void order_end();
    void end_group();
    void give_up_keeper();
    bool leave_keeper();
    void close_watches();

    const ProcessOptions& options_;
    Fd out_read_, err_read_, in_write_;
    Fd socket_;  // to its run keeper, from the start to the release
    ChildState state_;
    // Known once started, -1 before; read by the end of the program from its own thread too.
    std::atomic<int> keeper_pidfd_{-1}, child_pidfd_{-1};
    std::atomic<pid_t> child_pid_{0};
    // An end of ours found the child still running.
    std::atomic<bool> ended_running_{false};
};

std::optional<ProcessError> PosixChild::spawn(std::string_view program, std::span<const std::string> arguments) {
    if (program.empty() || program.find('\0') != std::string_view::npos) {
        return ProcessError{ProcessError::StartFailed, errno_text(ENOENT), true};
    }
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos)
            return ProcessError{ProcessError::StartFailed, errno_text(EINVAL)};
    }
    // A keeper stopped by a child does not hold the start past the time limit.
    const auto until = run_deadline(options_, Clock::now());
    for (int attempt = 0;; ++attempt) {
        if (auto failed = request_start(program, arguments, until)) {
            socket_.reset();
            if (failed->kind == ProcessError::TimedOut) failed->message = time_limit_message(*options_.time_limit);
            return failed;
        }
        // Known to the end of the program from now on; ended at once when the end came while it
        // was starting. The child is known once it exists, before its program starts; a program
        // that cannot be started fails the run later.
        running_children().add(*this);
        while (state_.stage == ChildState::Starting) {
            if (!wait_readable(socket_.get(), until) && until && Clock::now() >= *until) break;
            take_report(false);
        }
        if (state_.stage == ChildState::Running) {
            if (in_write_) ::fcntl(in_write_.get(), F_SETFL, ::fcntl(in_write_.get(), F_GETFL) | O_NONBLOCK);
            return std::nullopt;
        }
        running_children().remove(*this);
        socket_.reset();  // a run keeper started after all ends what it started
        close_watches();
        // A keeper that ended as it was asked (a child may have killed it): the child's program
        // never started; once more, with a keeper started anew.
        if (state_.stage == ChildState::Lost && attempt == 0) {
            state_ = {};
            continue;
        }
        if (state_.stage == ChildState::Starting)
            return ProcessError{ProcessError::TimedOut, time_limit_message(*options_.time_limit)};
        const int error = state_.stage == ChildState::StartFailed ? state_.error : ECHILD;
        return ProcessError{ProcessError::StartFailed, errno_text(error), error == ENOENT};
    }
}

// The program's keeper is asked for a run keeper, which starts the child with its streams: the
// pipes' ends, else the null device.
std::optional<ProcessError> PosixChild::request_start(std::string_view program, std::span<const std::string> arguments,
                                                      std::optional<Clock::time_point> until) {
    Fd out_write, err_write, in_read;
    const auto failed = [] { return ProcessError{ProcessError::StartFailed, errno_text(errno)}; };
    if (options_.capture_output) {
        if (!make_pipe(out_read_, out_write) || !make_pipe(err_read_, err_write)) return failed();
    } else {
        out_write.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        err_write.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (!out_write || !err_write) return failed();
    }
    if (options_.input) {
        if (!make_pipe(in_read, in_write_)) return failed();
    } else {
        in_read.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (!in_read) return failed();
    }
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) return failed();
    socket_.reset(sockets[0]);
    const Fd keeper_end(sockets[1]);
    const Fd request = request_file(program, arguments);
    if (!request) return failed();
    // Where the child starts: this process's working folder, as it is now (may be unreachable).
    const Fd folder(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const int descriptors[keeper::kRunDescriptors] = {keeper_end.get(), request.get(),   in_read.get(),
                                                      out_write.get(),  err_write.get(), folder.get()};
    return start_run_keeper(std::span(descriptors, folder ? keeper::kRunDescriptors : keeper::kRunFolder), until);
}

// One report of the run keeper, waited for or not; its end is the run keeper's.
void PosixChild::take_report(bool wait) {
    RunReport report;
    int watches[2];
    const ssize_t got = keeper::receive_message(socket_.get(), &report, sizeof report, watches, wait);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    const auto drop_watches = [&] {
        for (const int fd : watches) {
            if (fd >= 0) ::close(fd);
        }
    };
    // Once the child's program could not be started, nothing more is of account.
    if (state_.stage == ChildState::StartFailed && got > 0) return drop_watches();
    if (got != static_cast<ssize_t>(sizeof report) || (report.kind == RunReport::Started && watches[1] < 0)) {
        drop_watches();
        return keeper_ended();  // gone, or not one of ours
    }
    switch (report.kind) {
        case RunReport::Started:
            // The number before its pidfd: the end of the program reads them in the other order.
            child_pid_ = report.child;
            keeper_pidfd_ = watches[0];
            child_pidfd_ = watches[1];
            state_.stage = ChildState::Running;
            break;
        case RunReport::StartFailed:
            state_ = {.stage = ChildState::StartFailed, .error = report.error};
            break;
        case RunReport::Exited:
            state_ = {
                .stage = ChildState::Exited, .code = report.code, .status = report.status, .left = report.left != 0};
            in_write_.reset();  // nobody is left to read it
            break;
        default:
            keeper_ended();
    }
}

// The run keeper has ended: once the child's end was told, nothing is left below it; before, the
// child is lost.
void PosixChild::keeper_ended() {
    if (state_.stage == ChildState::Exited) {
        state_.left = false;
    } else if (state_.stage == ChildState::Starting || state_.stage == ChildState::Running) {
        state_.stage = ChildState::Lost;
    }
}

// Until something is ready on the child's streams, its run keeper reports, the child ends, or
// `until` comes. A run keeper that does not tell how the child ended in time is given up.
void PosixChild::wait_round(std::optional<Clock::time_point> until, ChildRun& run) {
    if (in_write_ && run.input_left().empty()) in_write_.reset();  // end of input for the child

    pollfd fds[5];
    nfds_t count = 0;
    const auto add = [&](int fd, short events) {
        if (fd >= 0) fds[count++] = pollfd{fd, events, 0};
    };
    add(out_read_.get(), POLLIN);
    add(err_read_.get(), POLLIN);
    add(in_write_.get(), POLLOUT);
    if (state_.stage == ChildState::Running) {
        add(socket_.get(), POLLIN);
        if (!state_.answer_due) add(child_pidfd_, POLLIN);
    }
    if (state_.answer_due && (!until || *state_.answer_due < *until)) until = state_.answer_due;
    const auto timeout = wait_timeout(until, Clock::now());
    const int ready = ::poll(fds, count, timeout ? static_cast<int>(timeout->count()) : -1);
    if (ready < 0) {
        if (errno != EINTR) run.fail(ProcessError{ProcessError::IoFailed, errno_text(errno)});
        return;
    }
    for (nfds_t i = 0; i < count && !run.failed(); ++i) {
        if (fds[i].revents != 0) handle(fds[i].fd, run);
    }
    if (state_.stage == ChildState::Running && state_.answer_due && Clock::now() >= *state_.answer_due) {
        give_up_keeper();
        if (!run.failed()) run.fail(ProcessError{ProcessError::IoFailed, errno_text(ECHILD)});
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
        if (state_.stage == ChildState::StartFailed) {
            run.fail(ProcessError{ProcessError::StartFailed, errno_text(state_.error), state_.error == ENOENT});
        } else if (state_.stage == ChildState::Lost) {
            // Its run keeper was killed: the child is no longer below one.
            end_group();
            run.fail(ProcessError{ProcessError::IoFailed, errno_text(ECHILD)});
        }
    } else if (fd == child_pidfd_) {
        // The child has ended: its run keeper tells how, unless a child stopped it.
        state_.answer_due = Clock::now() + kKeeperAnswer;
        if (keeper_pidfd_ >= 0) ::pidfd_send_signal(keeper_pidfd_, SIGCONT, nullptr, 0);
    }
}

// Ends the child with everything it started: its run keeper is told to (and woken, should a child
// have stopped it), and the child's process group is ended from here at once. Only signals: from
// the run's thread or, under the registry's lock, from the end of the program's.
void PosixChild::order_end() {
    const int child = child_pidfd_;
    if (child < 0 || !has_ended(child)) ended_running_ = true;
    tell(socket_.get(), keeper::kEnd);
    const int run_keeper = keeper_pidfd_;
    if (run_keeper >= 0) ::pidfd_send_signal(run_keeper, SIGCONT, nullptr, 0);
    end_group();
}

// Kills the child's process group while its number is still the child's (the child not reaped).
void PosixChild::end_group() {
    const int child = child_pidfd_;
    const pid_t group = child_pid_;
    if (child >= 0 && group > 1 && ::pidfd_send_signal(child, SIGKILL, nullptr, 0) == 0) ::kill(-group, SIGKILL);
}

// The run keeper does not answer: it is killed, so that what runs below it goes to the program's
// keeper, and the child's group is ended from here.
void PosixChild::give_up_keeper() {
    const int run_keeper = keeper_pidfd_;
    if (run_keeper >= 0) ::pidfd_send_signal(run_keeper, SIGKILL, nullptr, 0);
    end_group();
    keeper_ended();
}

// Told to hand over or let go what was left, the run keeper leaves; once it has, that is below
// the program's keeper. Whether it left in time (else it is killed, which hands it over too).
bool PosixChild::leave_keeper() {
    const int run_keeper = keeper_pidfd_;
    if (run_keeper < 0) return false;
    if (has_ended(run_keeper)) return true;
    tell(socket_.get(), options_.capture_output ? keeper::kHandOver : keeper::kLetGo);
    ::pidfd_send_signal(run_keeper, SIGCONT, nullptr, 0);
    if (wait_readable(run_keeper, Clock::now() + kKeeperAnswer)) return true;
    ::pidfd_send_signal(run_keeper, SIGKILL, nullptr, 0);
    wait_readable(run_keeper, Clock::now() + kKeeperAnswer);
    return false;
}

void PosixChild::close_watches() {
    for (std::atomic<int>* watch : {&keeper_pidfd_, &child_pidfd_}) {
        const int fd = watch->exchange(-1);
        if (fd >= 0) ::close(fd);
    }
}

// The run keeper has ended everything below it, or leaves once nothing is left there. What still
// runs there when the child's output was captured is handed over to the program's keeper, which
// ends it at the end of the program (at once when that has come); when it was not captured, what
// runs there (a clipboard's server) is meant to outlive the program: it is let go. What a run
// keeper that is gone or was given up kept is below the program's keeper once it has ended: the
// run waits for that, so that the end of the program finds it there.
void PosixChild::release() {
    if (!socket_) return;
    out_read_.reset();
    err_read_.reset();
    in_write_.reset();
    while (state_.stage == ChildState::Running) {
        if (!state_.answer_due) state_.answer_due = Clock::now() + kKeeperAnswer;
        if (wait_readable(socket_.get(), state_.answer_due)) {
            take_report(false);
        } else if (Clock::now() >= *state_.answer_due) {
            give_up_keeper();
        }
    }
    if (state_.left) take_report(false);  // what was left may have ended since
    bool handed_over = false;
    if (state_.left) {
        leave_keeper();
        handed_over = options_.capture_output;
    } else if (state_.stage == ChildState::Lost) {
        // Gone, or given up: once it has ended, what it kept is below the program's keeper.
        const int run_keeper = keeper_pidfd_;
        if (run_keeper >= 0) {
            ::pidfd_send_signal(run_keeper, SIGKILL, nullptr, 0);
            wait_readable(run_keeper, Clock::now() + kKeeperAnswer);
        }
        handed_over = true;
    }
    running_children().remove(*this, [&](bool ending) {
        if (ending && handed_over) end_what_runs_left();
    });
    socket_.reset();
    close_watches();
}

}  // namespace

// What runs left running is held by the program's keeper.
void end_left_children() { end_what_runs_left(); }

std::unique_ptr<ChildProcess> make_child_process(const ProcessOptions& options) {
    return std::make_unique<PosixChild>(options);
}

}  // namespace velarin::hal
