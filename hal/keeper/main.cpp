// velarin-keeper: the keeper of a program's child processes (Linux), started by the program with
// its socket as descriptor 3 (hal/src/linux/keeper_protocol.hpp). The process started is the
// keeper's guard (guard.hpp), which forks the keeper and watches it. The keeper forks a run keeper
// for each run it is asked to start and holds what runs leave running, until that ends by itself,
// the program asks it to end it, or the program is gone; then it ends everything below it but what
// runs let go, and itself.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "below.hpp"
#include "guard.hpp"
#include "linux/keeper_protocol.hpp"
#include "run_keeper.hpp"

namespace {

using namespace velarin::hal::keeper;
using velarin::keeper::end_below;

class ProgramKeeper {
public:
    ProgramKeeper(int program, int signals, int let_go_heard, int let_go_told, int spared)
        : program_(program),
          signals_(signals),
          let_go_heard_(let_go_heard),
          let_go_told_(let_go_told),
          spared_(spared) {}

    [[noreturn]] void run() {
        for (;;) {
            pollfd ready[3] = {{program_, POLLIN, 0}, {let_go_heard_, POLLIN, 0}, {signals_, POLLIN, 0}};
            const nfds_t count = signals_ >= 0 ? 3 : 2;
            // Without its signal descriptor, the keeper looks for what ended ten times a second.
            if (::poll(ready, count, signals_ >= 0 ? -1 : 100) < 0) continue;
            hear_let_go();
            if (signals_ >= 0 && ready[2].revents != 0 && velarin::keeper::signalled_to_end(signals_)) end();
            reap();
            if (ready[0].revents != 0) take_order();
        }
    }

private:
    void take_order() {
        char order = 0;
        int descriptors[kRunDescriptors];
        const ssize_t got = receive_message(program_, &order, 1, descriptors, false);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got <= 0) end();  // the program is gone, or gave its keeper up
        if (order == kStartRun) {
            start_run(descriptors);
        } else if (order == kEndHeld) {
            hear_let_go();
            end_below([&](pid_t pid) { return spared(pid) || is_run_keeper(pid); },
                      [&](const siginfo_t& info) { reaped(info); });
        }
        for (const int fd : descriptors) {
            if (fd >= 0) ::close(fd);
        }
    }

    void start_run(const int (&descriptors)[kRunDescriptors]) {
        if (descriptors[kRunSocket] < 0) return;
        const pid_t run_keeper = ::fork();
        if (run_keeper == 0) {
            ::close(program_);
            ::close(let_go_heard_);
            velarin::keeper::keep_run(descriptors, let_go_told_, spared_);
        }
        if (run_keeper < 0) {
            const RunReport failed{.kind = RunReport::StartFailed, .error = errno};
            send_message(descriptors[kRunSocket], &failed, sizeof failed);
            return;
        }
        run_keepers_.push_back(run_keeper);
    }

    // What run keepers let go of, before they left.
    void hear_let_go() {
        std::int32_t numbers[kLetGoPerMessage];
        for (;;) {
            const ssize_t got = ::recv(let_go_heard_, numbers, sizeof numbers, MSG_DONTWAIT);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return;
            let_go_.insert(let_go_.end(), numbers, numbers + static_cast<std::size_t>(got) / sizeof(std::int32_t));
        }
    }

    void reap() {
        velarin::keeper::reap_ended([&](const siginfo_t& info) { reaped(info); });
    }

    // Neither is known any longer once reaped: its number may be another's later.
    void reaped(const siginfo_t& info) {
        std::erase(run_keepers_, info.si_pid);
        std::erase(let_go_, info.si_pid);
    }

    bool spared(pid_t pid) const { return std::find(let_go_.begin(), let_go_.end(), pid) != let_go_.end(); }
    bool is_run_keeper(pid_t pid) const {
        return std::find(run_keepers_.begin(), run_keepers_.end(), pid) != run_keepers_.end();
    }

    // Everything below it, run keepers included, but what was let go; then itself (what was let go
    // is re-parented above, as a daemon is).
    [[noreturn]] void end() {
        hear_let_go();
        end_below([&](pid_t pid) { return spared(pid); }, [&](const siginfo_t& info) { reaped(info); });
        ::_exit(0);
    }

    int program_;
    int signals_;
    int let_go_heard_, let_go_told_;
    int spared_;  // to the guard, for run keepers
    std::vector<pid_t> run_keepers_;
    std::vector<pid_t> let_go_;
};

}  // namespace

int main() {
    const int signals = velarin::keeper::watch_signals();
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int let_go[2], spared[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, let_go) != 0 ||
        ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, spared) != 0)
        return 1;
    velarin::keeper::close_all_but({0, 1, 2, kKeeperSocket, signals, let_go[0], let_go[1], spared[0], spared[1]});
    const pid_t guard = ::getpid();
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        // The keeper ends with its guard, even one killed before this line.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != guard) ::_exit(0);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);  // the guard's is its own
        ::close(signals);
        ::close(spared[0]);
        ProgramKeeper(kKeeperSocket, velarin::keeper::watch_signals(), let_go[0], let_go[1], spared[1]).run();
    }
    // Only the keeper talks to the program and hears what runs let go.
    for (const int fd : {kKeeperSocket, let_go[0], let_go[1], spared[1]}) ::close(fd);
    if (keeper < 0) return 1;
    velarin::keeper::guard(keeper, signals, spared[0]);
}
