#include "run_keeper.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "below.hpp"
#include "linux/program_start.hpp"

extern char** environ;

namespace velarin::keeper {
namespace {

using namespace hal::keeper;

void report(int socket, const RunReport& message, std::span<const int> descriptors = {}) {
    // A program that no longer listens is gone or has given the run up: nothing to do.
    send_message(socket, &message, sizeof message, descriptors);
}

[[noreturn]] void start_failed(int socket, int error) {
    report(socket, {.kind = RunReport::StartFailed, .error = error});
    ::_exit(0);
}

// The request of the run, read whole from its memory file.
std::optional<RunRequest> read_request(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return decode_request(bytes);
}

// What the child needs, prepared by the run keeper: the child shares its memory until its program
// starts (the run keeper waits meanwhile), so it only makes system calls on what is ready here.
struct ChildStart {
    const int* descriptors;  // as they came with kStartRun
    const char* path;        // the program found
    char* const* argv;
    char* const* envp;
};

// In the child, sharing the run keeper's memory until exec: its program, with its standard streams
// from the run's descriptors and nothing else, in a process group of its own (a terminal's signals
// go to the program, which decides), default signal handling and no blocked signals, in the
// program's working folder. Before its program starts, the child itself reports
// RunReport::Started with its run keeper's pidfd and its own, so that a program that stops or kills
// its run keeper at once is known to the program all the same; when its program cannot be started,
// it reports StartFailed.
int become_program(void* argument) {
    const ChildStart& start = *static_cast<const ChildStart*>(argument);
    const int* descriptors = start.descriptors;
    const int socket = descriptors[kRunSocket];
    ::setpgid(0, 0);
    hal::reset_for_exec();
    int error = 0;
    if (::dup2(descriptors[kRunInput], 0) < 0 || ::dup2(descriptors[kRunOutput], 1) < 0 ||
        ::dup2(descriptors[kRunError], 2) < 0 ||
        (descriptors[kRunFolder] >= 0 && ::fchdir(descriptors[kRunFolder]) != 0)) {
        error = errno;
    } else {
        const int watched[2] = {::pidfd_open(::getppid(), 0), ::pidfd_open(::getpid(), 0)};
        const int count = watched[0] >= 0 && watched[1] >= 0 ? 2 : 0;
        report(socket, {.kind = RunReport::Started, .child = ::getpid()}, std::span<const int>(watched, count));
        // A run given up meanwhile: its program never starts.
        pollfd given_up{socket, 0, 0};
        if (::poll(&given_up, 1, 0) == 1) ::_exit(127);
        ::execve(start.path, start.argv, start.envp);
        error = errno;
    }
    report(socket, {.kind = RunReport::StartFailed, .error = error});
    ::_exit(127);
}

// The child, started without copying the run keeper's memory (clone, as vfork: the run keeper
// waits until the child's program has started, or the child has ended): its process number. The
// run keeper ends, reporting StartFailed, when the program is not found or the child cannot be
// started.
pid_t start_child(const int (&descriptors)[kRunDescriptors], RunRequest& request) {
    const int socket = descriptors[kRunSocket];
    std::vector<char*> argv{request.program.data()};
    for (auto& argument : request.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    const char* path_variable = nullptr;
    for (auto& entry : request.environment) {
        envp.push_back(entry.data());
        if (entry.starts_with("PATH=")) path_variable = entry.c_str() + 5;
    }
    envp.push_back(nullptr);
    const auto path = hal::find_program(request.program, path_variable);
    if (!path) start_failed(socket, ENOENT);
    ChildStart start{descriptors, path->c_str(), argv.data(), envp.data()};
    alignas(16) static char stack[64 * 1024];
    const pid_t child = ::clone(become_program, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    if (child < 0) start_failed(socket, errno);
    ::setpgid(child, child);  // done already, unless the child has ended
    return child;
}

// What the run keeper knows of its child.
struct Child {
    pid_t pid = 0;
    bool ended = false;
    siginfo_t end{};
    bool reported = false;

    void reaped(const siginfo_t& info) {
        if (info.si_pid != pid) return;
        ended = true;
        end = info;
    }
    void report_end(int socket, bool left) {
        if (!ended || reported) return;
        report(socket, {.kind = RunReport::Exited, .code = end.si_code, .status = end.si_status, .left = left});
        reported = true;
    }
};

// Tells the program's keeper what runs below this one (its children, now that the child has
// ended), so that it never ends it, and the keeper's guard, with their pidfds, so that it never
// ends it either should the keeper be killed.
void let_go_of_children(int let_go, int spared) {
    const auto found = children();
    if (!found) return;
    for (std::size_t from = 0; from < found->size(); from += kLetGoPerMessage) {
        const std::size_t count = std::min(kLetGoPerMessage, found->size() - from);
        std::vector<std::int32_t> numbers(found->begin() + static_cast<std::ptrdiff_t>(from),
                                          found->begin() + static_cast<std::ptrdiff_t>(from + count));
        send_message(let_go, numbers.data(), numbers.size() * sizeof(std::int32_t));
    }
    for (std::size_t from = 0; from < found->size(); from += kSparedPerMessage) {
        std::int32_t numbers[kSparedPerMessage];
        int pidfds[kSparedPerMessage];
        std::size_t count = 0;
        for (std::size_t i = from; i < std::min(from + kSparedPerMessage, found->size()); ++i) {
            const int pidfd = ::pidfd_open((*found)[i], 0);
            if (pidfd < 0) continue;  // ended already: nothing to spare
            numbers[count] = (*found)[i];
            pidfds[count++] = pidfd;
        }
        // Never waited for: a guard that does not read holds up no run.
        if (count > 0)
            send_message(spared, numbers, count * sizeof(std::int32_t), std::span<const int>(pidfds, count), false);
        for (std::size_t i = 0; i < count; ++i) ::close(pidfds[i]);
    }
}

// An order of the program, or the end of its socket: whether the run keeper ends everything (it
// leaves at once when handing over or letting go).
bool told_to_end(int socket, int let_go, int spared) {
    char order = 0;
    const ssize_t got = receive_message(socket, &order, 1, {}, false);
    if (got < 0) return errno != EAGAIN && errno != EINTR;
    if (got == 1 && order == kLetGo) let_go_of_children(let_go, spared);
    if (got == 1 && (order == kHandOver || order == kLetGo)) ::_exit(0);
    return true;  // kEnd, or the socket closed
}

}  // namespace

void keep_run(const int (&descriptors)[kRunDescriptors], int let_go, int spared) {
    const int socket = descriptors[kRunSocket];
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::prctl(PR_SET_NAME, "velarin-run");
    const int signals = watch_signals();
    close_all_but({0, 1, 2, descriptors[kRunSocket], descriptors[kRunRequest], descriptors[kRunInput],
                   descriptors[kRunOutput], descriptors[kRunError], descriptors[kRunFolder], let_go, spared, signals});
    if (descriptors[kRunInput] < 0 || descriptors[kRunOutput] < 0 || descriptors[kRunError] < 0)
        start_failed(socket, EBADF);
    auto request = read_request(descriptors[kRunRequest]);
    if (!request) start_failed(socket, EINVAL);

    Child child;
    child.pid = start_child(descriptors, *request);
    for (const RunDescriptor kept : {kRunRequest, kRunInput, kRunOutput, kRunError, kRunFolder}) {
        if (descriptors[kept] >= 0) ::close(descriptors[kept]);
    }

    const auto reaped = [&](const siginfo_t& info) { child.reaped(info); };
    for (;;) {
        const bool left = reap_ended(reaped);
        child.report_end(socket, left);
        if (!left) ::_exit(0);
        // Without its signal descriptor, the keeper looks for what ended ten times a second.
        pollfd ready[2] = {{socket, POLLIN, 0}, {signals, POLLIN, 0}};
        if (::poll(ready, signals >= 0 ? 2 : 1, signals >= 0 ? -1 : 100) < 0) continue;
        if ((ready[0].revents != 0 && told_to_end(socket, let_go, spared)) ||
            (signals >= 0 && ready[1].revents != 0 && signalled_to_end(signals))) {
            reap_ended(reaped);  // a child that ended on its own by now keeps its answer
            end_below([](pid_t) { return false; }, reaped, child.ended ? 0 : child.pid);
            child.report_end(socket, false);
            ::_exit(0);
        }
    }
}

}  // namespace velarin::keeper
