#include "guard.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "below.hpp"
#include "linux/keeper_protocol.hpp"

namespace velarin::keeper {
namespace {

using namespace hal::keeper;

// What runs let go: each one's number and pidfd, which tells whether that number is still its own.
struct Spared {
    pid_t pid;
    int pidfd;
};

class Guard {
public:
    Guard(pid_t keeper, int signals, int spared) : keeper_(keeper), signals_(signals), socket_(spared) {}

    [[noreturn]] void run() {
        for (;;) {
            pollfd ready[2] = {{signals_, POLLIN, 0}, {socket_, POLLIN, 0}};
            pollfd* watched = signals_ >= 0 ? ready : ready + 1;
            const nfds_t count = (signals_ >= 0 ? 1 : 0) + (socket_ >= 0 ? 1 : 0);
            // Without its signal descriptor, the guard looks at the keeper ten times a second.
            if (::poll(watched, count, signals_ >= 0 ? -1 : 100) < 0) continue;
            hear_spared();
            if (signals_ >= 0 && signalled_to_end(signals_)) {
                ::kill(keeper_, SIGTERM);
                ::kill(keeper_, SIGCONT);
            }
            watch_keeper();
        }
    }

private:
    // What run keepers sent of what they let go; those that have ended since are forgotten.
    void hear_spared() {
        while (socket_ >= 0) {
            std::int32_t numbers[kSparedPerMessage];
            int pidfds[kSparedPerMessage];
            const ssize_t got = receive_message(socket_, numbers, sizeof numbers, pidfds, false);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno == EAGAIN) break;
            if (got <= 0) {  // nobody is left to send (the keeper and its run keepers are gone)
                ::close(socket_);
                socket_ = -1;
                break;
            }
            const auto sent = static_cast<std::size_t>(got) / sizeof(std::int32_t);
            for (std::size_t i = 0; i < kSparedPerMessage; ++i) {
                if (pidfds[i] < 0) continue;
                if (i < sent && numbers[i] > 0) {
                    spared_.push_back({numbers[i], pidfds[i]});
                } else {
                    ::close(pidfds[i]);
                }
            }
        }
        std::erase_if(spared_, [](const Spared& spared) {
            pollfd ended{spared.pidfd, POLLIN, 0};
            if (::poll(&ended, 1, 0) == 0) return false;
            ::close(spared.pidfd);
            return true;
        });
    }

    // A stopped keeper is woken; an ended one is the guard's end.
    void watch_keeper() {
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(keeper_), &info, WEXITED | WSTOPPED | WNOHANG) < 0) {
                if (errno == EINTR) continue;
                ::_exit(1);  // not the guard's child: nothing it could keep
            }
            if (info.si_pid == 0) return;
            if (info.si_code == CLD_STOPPED) {
                ::kill(keeper_, SIGCONT);
                continue;
            }
            if (info.si_code != CLD_EXITED || info.si_status != 0) end_held();
            ::_exit(0);
        }
    }

    // The keeper was killed: what it held (re-parented here) is ended, but what runs let go.
    void end_held() {
        hear_spared();
        end_below(
            [&](pid_t pid) {
                return std::any_of(spared_.begin(), spared_.end(),
                                   [&](const Spared& spared) { return spared.pid == pid; });
            },
            [](const siginfo_t&) {});
    }

    pid_t keeper_;
    int signals_;
    int socket_;
    std::vector<Spared> spared_;
};

}  // namespace

void guard(pid_t keeper, int signals, int spared) { Guard(keeper, signals, spared).run(); }

}  // namespace velarin::keeper
