#include "below.hpp"

#include <fcntl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace velarin::keeper {

std::optional<std::vector<pid_t>> children() {
    const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // "pid pid … "
    std::vector<pid_t> found;
    pid_t number = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
        } else {
            if (number > 0) found.push_back(number);
            number = 0;
        }
    }
    if (number > 0) found.push_back(number);
    return found;
}

void close_all_but(std::vector<int> kept) {
    std::erase_if(kept, [](int fd) { return fd < 0; });
    std::sort(kept.begin(), kept.end());
    unsigned from = 0;
    for (const int fd : kept) {
        const auto number = static_cast<unsigned>(fd);
        if (number > from) ::syscall(SYS_close_range, from, number - 1, 0u);
        from = number + 1;
    }
    ::syscall(SYS_close_range, from, ~0u, 0u);
}

int watch_signals() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &defaults, nullptr);
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal_number : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&watched, signal_number);
    return ::signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
}

bool signalled_to_end(int signals) {
    bool end = false;
    signalfd_siginfo info{};
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo != SIGCHLD) end = true;
    }
    return end;
}

bool reap_ended(const std::function<void(const siginfo_t&)>& reaped) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG) < 0) {
            if (errno == EINTR) continue;
            return errno != ECHILD;
        }
        if (info.si_pid == 0) return true;  // the others still run
        reaped(info);
    }
}

namespace {

void reap(pid_t pid, const std::function<void(const siginfo_t&)>& reaped) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED) < 0) {
        if (errno != EINTR) return;
    }
    reaped(info);
}

}  // namespace

void end_below(const std::function<bool(pid_t)>& spared, const std::function<void(const siginfo_t&)>& reaped,
               pid_t fallback_group) {
    for (;;) {
        const auto found = children();
        if (!found) {
            if (fallback_group > 0 && ::kill(-fallback_group, SIGKILL) == 0) {
                if (::kill(fallback_group, 0) == 0) reap(fallback_group, reaped);
            }
            return;
        }
        std::vector<pid_t> killed;
        for (const pid_t pid : *found) {
            if (!spared(pid) && ::kill(pid, SIGKILL) == 0) killed.push_back(pid);
        }
        if (killed.empty()) return;
        for (const pid_t pid : killed) reap(pid, reaped);
    }
}

}  // namespace velarin::keeper
