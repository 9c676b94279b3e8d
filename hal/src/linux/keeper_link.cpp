#include "linux/keeper_link.hpp"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>

#include "child_run.hpp"
#include "linux/fd.hpp"
#include "linux/keeper_protocol.hpp"

extern char** environ;

namespace velarin::hal {
namespace {

constexpr auto kByPidfd = static_cast<idtype_t>(3);  // P_PIDFD

// How long a keeper's guard has to end what the keeper held and leave, once told to.
constexpr std::chrono::milliseconds kGuardEnd{5000};

ProcessError start_failed(const std::string& what, int error) {
    return ProcessError{ProcessError::StartFailed, what + " : " + std::strerror(error)};
}

class KeeperLink {
public:
    std::optional<ProcessError> start_run(std::span<const int> descriptors, std::optional<RunClock::time_point> until) {
        int error = 0;
        // A keeper found gone as the request is sent is replaced, once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Fd socket;
            unsigned generation = 0;
            {
                std::lock_guard lock(mutex_);
                if (auto failed = ensure_running()) return failed;
                socket.reset(::fcntl(socket_.get(), F_DUPFD_CLOEXEC, 0));
                generation = generation_;
            }
            if (!socket) return start_failed(keeper_program_path(), errno);
            // Sent without the lock: a keeper that a child keeps stopping holds up only this run, and
            // no longer than its time limit.
            const char order = keeper::kStartRun;
            for (;;) {
                if (keeper::send_message(socket.get(), &order, 1, descriptors, false)) return std::nullopt;
                error = errno;
                if (error != EAGAIN) break;
                pollfd room{socket.get(), POLLOUT, 0};
                const auto timeout = wait_timeout(until, RunClock::now());
                if (timeout && *timeout == std::chrono::milliseconds(0))
                    return ProcessError{ProcessError::TimedOut, {}};
                ::poll(&room, 1, timeout ? static_cast<int>(timeout->count()) : -1);
            }
            std::lock_guard lock(mutex_);
            if (generation == generation_) forget();
        }
        return start_failed(keeper_program_path(), error);
    }

    void end_held() {
        std::lock_guard lock(mutex_);
        if (pid_ <= 0) return;
        if (pidfd_) ::pidfd_send_signal(pidfd_.get(), SIGCONT, nullptr, 0);
        const char order = keeper::kEndHeld;
        keeper::send_message(socket_.get(), &order, 1, {}, false);
    }

private:
    // A keeper that runs and is not stopped (a child may have stopped its guard; the guard wakes
    // the keeper itself).
    std::optional<ProcessError> ensure_running() {
        if (pid_ > 0) {
            pollfd gone{pidfd_.get(), POLLIN, 0};
            if (!pidfd_ || ::poll(&gone, 1, 0) == 0) {
                if (pidfd_) ::pidfd_send_signal(pidfd_.get(), SIGCONT, nullptr, 0);
                return std::nullopt;
            }
            forget();
        }
        return start();
    }

    std::optional<ProcessError> start() {
        const std::string program = keeper_program_path();
        if (program.empty()) return start_failed("velarin-keeper", ENOENT);
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return start_failed(program, errno);
        Fd ours(pair[0]);
        // Never the number it gets in the keeper, which a dup2 onto itself would leave close-on-exec.
        Fd theirs(::fcntl(pair[1], F_DUPFD_CLOEXEC, keeper::kKeeperSocket + 1));
        ::close(pair[1]);
        if (!theirs) return start_failed(program, errno);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, theirs.get(), keeper::kKeeperSocket);
        posix_spawn_file_actions_addclosefrom_np(&actions, keeper::kKeeperSocket + 1);
        // Its own process group, so that a terminal's signals go to the program only; default
        // signal handling and no blocked signals, whatever this process has set.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t no_signals, all_signals;
        sigemptyset(&no_signals);
        sigfillset(&all_signals);
        posix_spawnattr_setsigmask(&attributes, &no_signals);
        posix_spawnattr_setsigdefault(&attributes, &all_signals);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        char name[] = "velarin-keeper";
        char* argv[] = {name, nullptr};
        pid_t pid = 0;
        const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (error != 0) return start_failed(program, error);
        pid_ = pid;
        pidfd_.reset(::pidfd_open(pid, 0));
        socket_ = std::move(ours);
        return std::nullopt;
    }

    // The keeper is gone (or of no use). The process started is its guard, which ends what the
    // keeper held once the keeper is gone, and which ends the keeper (with what it held) when told
    // to end: it is told so, and given the time to, then made sure of (the keeper ends with it),
    // and reaped.
    void forget() {
        if (pidfd_) {
            ::pidfd_send_signal(pidfd_.get(), SIGTERM, nullptr, 0);
            ::pidfd_send_signal(pidfd_.get(), SIGCONT, nullptr, 0);
            pollfd ended{pidfd_.get(), POLLIN, 0};
            if (::poll(&ended, 1, static_cast<int>(kGuardEnd.count())) != 1)
                ::pidfd_send_signal(pidfd_.get(), SIGKILL, nullptr, 0);
            siginfo_t info{};
            while (::waitid(kByPidfd, static_cast<id_t>(pidfd_.get()), &info, WEXITED) < 0 && errno == EINTR) {
            }
        } else {
            ::waitpid(pid_, nullptr, WNOHANG);
        }
        pidfd_.reset();
        socket_.reset();
        pid_ = 0;
        ++generation_;
    }

    std::mutex mutex_;
    pid_t pid_ = 0;
    Fd pidfd_;                 // the keeper's guard's, to know when it is gone and to signal it
    Fd socket_;                // to the keeper
    unsigned generation_ = 0;  // of the keeper: one more each time one is forgotten
};

KeeperLink& keeper_link() {
    static auto* const link = new KeeperLink();  // never destroyed: workers may outlive exit
    return *link;
}

}  // namespace

std::optional<ProcessError> start_run_keeper(std::span<const int> descriptors,
                                             std::optional<RunClock::time_point> until) {
    return keeper_link().start_run(descriptors, until);
}

void end_what_runs_left() { keeper_link().end_held(); }

std::string keeper_program_path() {
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string executable = size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string();
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return {};  // unknown: nothing is started
    return executable.substr(0, slash) + "/velarin-keeper";
}

}  // namespace velarin::hal
