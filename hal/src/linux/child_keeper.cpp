// The keeper of a run's child (child_keeper.hpp). Everything below the fork runs in the keeper,
// a copy of a process with threads: system calls only, no allocation, no lock, and _exit.
#include "linux/child_keeper.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

extern char** environ;

namespace velarin::hal {
namespace {

void report(int socket, const KeeperReport& message) {
    // A program that no longer listens is gone or has given the keeper up: nothing to do.
    while (::send(socket, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// Closes every descriptor but the sorted, distinct `kept` ones.
void close_all_but(const int* kept, int count) {
    unsigned from = 0;
    for (int i = 0; i < count; ++i) {
        if (kept[i] < 0) continue;
        const auto fd = static_cast<unsigned>(kept[i]);
        if (fd > from) ::syscall(SYS_close_range, from, fd - 1, 0u);
        from = fd + 1;
    }
    ::syscall(SYS_close_range, from, ~0u, 0u);
}

// Up to `room` of the keeper's children (those it started and those re-parented to it), read from
// /proc; -1 when that cannot be read.
int children(pid_t* found, int room) {
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[4096];
    ssize_t size;
    while ((size = ::read(fd, text, sizeof text)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (size < 0) return -1;
    // "pid pid … ": a number cut at the end of the buffer is left for the next reading.
    int count = 0;
    pid_t number = 0;
    for (ssize_t i = 0; i < size && count < room; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            number = number * 10 + (text[i] - '0');
        } else {
            if (number > 0) found[count++] = number;
            number = 0;
        }
    }
    return count;
}

// What the keeper knows of its child.
struct Child {
    pid_t pid = 0;
    bool ended = false;
    siginfo_t end{};
    bool reported = false;

    void reaped(pid_t pid_reaped, const siginfo_t& info) {
        if (pid_reaped != pid) return;
        ended = true;
        end = info;
    }
    void report_end(int socket, bool left) {
        if (!ended || reported) return;
        report(socket, {.kind = KeeperReport::Exited, .code = end.si_code, .status = end.si_status, .left = left});
        reported = true;
    }
};

// Ends everything below the keeper: its children are killed and reaped, which re-parents theirs
// to it, until none is left. What cannot be killed (another user's) is left alone.
void end_everything(Child& child) {
    for (;;) {
        pid_t found[256];
        const int count = children(found, static_cast<int>(std::size(found)));
        if (count < 0) {  // no /proc: the child's process group at least
            ::kill(-child.pid, SIGKILL);
            if (!child.ended && ::kill(child.pid, SIGKILL) == 0) {
                siginfo_t info{};
                while (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED) < 0 && errno == EINTR) {
                }
                child.reaped(child.pid, info);
            }
            return;
        }
        int killed = 0;
        for (int i = 0; i < count; ++i) {
            if (::kill(found[i], SIGKILL) == 0) found[killed++] = found[i];
        }
        if (killed == 0) return;
        for (int i = 0; i < killed; ++i) {
            siginfo_t info{};
            while (::waitid(P_PID, static_cast<id_t>(found[i]), &info, WEXITED) < 0 && errno == EINTR) {
            }
            child.reaped(found[i], info);
        }
    }
}

// Reaps what has ended below the keeper; false once nothing is left there.
bool reap_ended(Child& child) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG) < 0) {
            if (errno == EINTR) continue;
            return errno != ECHILD;
        }
        if (info.si_pid == 0) return true;  // the others still run
        child.reaped(info.si_pid, info);
    }
}

// Whether the program asks the keeper to end everything (or lets it go: then it ends at once).
bool told_to_end(int socket) {
    char order = 0;
    const ssize_t got = ::recv(socket, &order, 1, MSG_DONTWAIT);
    if (got == 1 && order == kKeeperLetGo) ::_exit(0);
    return got >= 0 || (errno != EAGAIN && errno != EINTR);  // an order, or the socket closed
}

// Whether a signal that ends the keeper came (SIGCHLD only wakes it).
bool signalled_to_end(int signals) {
    bool end = false;
    signalfd_siginfo info{};
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo != SIGCHLD) end = true;
    }
    return end;
}

[[noreturn]] void keep(const KeeperStart& start) {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    // Its children must become zombies for it to learn how they ended, whatever the program set.
    struct sigaction wait_for_children {};
    wait_for_children.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &wait_for_children, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::prctl(PR_SET_NAME, "velarin-keeper");
    ::setpgid(0, 0);  // a terminal's signals go to the program, which decides

    int kept[4] = {start.streams[0], start.streams[1], start.streams[2], start.socket};
    std::sort(std::begin(kept), std::end(kept));
    close_all_but(kept, 4);

    Child child;
    const int error =
        start.search_path
            ? ::posix_spawnp(&child.pid, start.program, start.actions, start.attributes, start.argv, environ)
            : ::posix_spawn(&child.pid, start.program, start.actions, start.attributes, start.argv, environ);
    for (const int fd : start.streams) {
        if (fd >= 0) ::close(fd);
    }
    if (error != 0) {
        report(start.socket, {.kind = KeeperReport::StartFailed, .error = error});
        ::_exit(0);
    }
    report(start.socket, {.kind = KeeperReport::Started});

    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal_number : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&watched, signal_number);
    const int signals = ::signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
    for (;;) {
        const bool left = reap_ended(child);
        child.report_end(start.socket, left);
        if (!left) ::_exit(0);
        // Without its signal descriptor, the keeper looks for what ended ten times a second.
        pollfd ready[2] = {{start.socket, POLLIN, 0}, {signals, POLLIN, 0}};
        if (::poll(ready, signals >= 0 ? 2 : 1, signals >= 0 ? -1 : 100) < 0) continue;
        if ((ready[0].revents != 0 && told_to_end(start.socket)) ||
            (signals >= 0 && ready[1].revents != 0 && signalled_to_end(signals))) {
            end_everything(child);
            child.report_end(start.socket, false);
            ::_exit(0);
        }
    }
}

}  // namespace

pid_t start_keeper(const KeeperStart& start) {
    const pid_t keeper = ::fork();
    if (keeper == 0) keep(start);
    return keeper;
}

}  // namespace velarin::hal
