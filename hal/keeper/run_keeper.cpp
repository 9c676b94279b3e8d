#include "run_keeper.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "below.hpp"
#include "linux/exec_reset.hpp"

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

// In the child, forked from the run keeper: held until the run keeper lets it go (the program knows
// it by then), then its program, with its standard streams from the run's descriptors and nothing
// else, in a process group of its own (a terminal's signals go to the program, which decides),
// default signal handling and no blocked signals, in the program's working folder. When its
// program cannot be started, the error goes to `failure`.
[[noreturn]] void become_program(const int (&descriptors)[kRunDescriptors], RunRequest& request,
                                 std::vector<char*>& argv, int go, int failure) {
    ::setpgid(0, 0);
    hal::reset_signals_for_exec();
    char let_go = 0;
    while (::read(go, &let_go, 1) < 0 && errno == EINTR) {
    }
    if (let_go != 1) ::_exit(127);  // the run was given up
    int error = 0;
    if (::dup2(descriptors[kRunInput], 0) < 0 || ::dup2(descriptors[kRunOutput], 1) < 0 ||
        ::dup2(descriptors[kRunError], 2) < 0 ||
        (descriptors[kRunFolder] >= 0 && ::fchdir(descriptors[kRunFolder]) != 0)) {
        error = errno;
    } else {
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
        const char* program = request.program.c_str();
        if (request.search_path) {
            ::execvpe(program, argv.data(), environ);
        } else {
            ::execve(program, argv.data(), environ);
        }
        error = errno;
    }
    [[maybe_unused]] const auto written = ::write(failure, &error, sizeof error);
    ::_exit(127);
}

// The child, forked and held until the program has its pidfd and the run keeper's (reported as
// RunReport::Started), then let go to start its program. Its process number; it ends the run
// keeper, reporting StartFailed, when it cannot be forked or its program cannot be started.
pid_t start_child(const int (&descriptors)[kRunDescriptors], RunRequest& request) {
    const int socket = descriptors[kRunSocket];
    std::vector<char*> argv{request.program.data()};
    for (auto& argument : request.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : request.environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    environ = envp.data();  // the child's, and where execvpe looks for PATH

    int go[2], failure[2];
    if (::pipe2(go, O_CLOEXEC) != 0 || ::pipe2(failure, O_CLOEXEC) != 0) start_failed(socket, errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        ::close(failure[0]);
        become_program(descriptors, request, argv, go[0], failure[1]);
    }
    ::close(go[0]);
    ::close(failure[1]);
    if (child < 0) start_failed(socket, errno);
    ::setpgid(child, child);  // before the program can know it, whichever of the two runs first

    // The program watches this run keeper and the child through these: it ends the child's process
    // group itself when this run keeper is gone or does not answer.
    const int watched[2] = {::pidfd_open(::getpid(), 0), ::pidfd_open(child, 0)};
    const int count = watched[0] >= 0 && watched[1] >= 0 ? 2 : 0;
    report(socket, {.kind = RunReport::Started, .child = child}, std::span<const int>(watched, count));
    for (const int fd : watched) {
        if (fd >= 0) ::close(fd);
    }
    // A run given up meanwhile: the child never starts its program.
    pollfd given_up{socket, 0, 0};
    if (::poll(&given_up, 1, 0) == 1) ::_exit(0);
    const char let_go = 1;
    [[maybe_unused]] const auto written = ::write(go[1], &let_go, 1);
    ::close(go[1]);
    int error = 0;
    ssize_t got;
    while ((got = ::read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(failure[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        ::waitpid(child, nullptr, 0);
        start_failed(socket, error);
    }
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
// ended), so that it never ends it.
void let_go_of_children(int let_go) {
    const auto found = children();
    if (!found) return;
    for (std::size_t from = 0; from < found->size(); from += kLetGoPerMessage) {
        const std::size_t count = std::min(kLetGoPerMessage, found->size() - from);
        std::vector<std::int32_t> numbers(found->begin() + static_cast<std::ptrdiff_t>(from),
                                          found->begin() + static_cast<std::ptrdiff_t>(from + count));
        send_message(let_go, numbers.data(), numbers.size() * sizeof(std::int32_t));
    }
}

// An order of the program, or the end of its socket: whether the run keeper ends everything (it
// leaves at once when handing over or letting go).
bool told_to_end(int socket, int let_go) {
    char order = 0;
    const ssize_t got = receive_message(socket, &order, 1, {}, false);
    if (got < 0) return errno != EAGAIN && errno != EINTR;
    if (got == 1 && order == kLetGo) let_go_of_children(let_go);
    if (got == 1 && (order == kHandOver || order == kLetGo)) ::_exit(0);
    return true;  // kEnd, or the socket closed
}

}  // namespace

void keep_run(const int (&descriptors)[kRunDescriptors], int let_go) {
    const int socket = descriptors[kRunSocket];
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::prctl(PR_SET_NAME, "velarin-run");
    const int signals = watch_signals();
    close_all_but({0, 1, 2, descriptors[kRunSocket], descriptors[kRunRequest], descriptors[kRunInput],
                   descriptors[kRunOutput], descriptors[kRunError], descriptors[kRunFolder], let_go, signals});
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
        if ((ready[0].revents != 0 && told_to_end(socket, let_go)) ||
            (signals >= 0 && ready[1].revents != 0 && signalled_to_end(signals))) {
            reap_ended(reaped);  // a child that ended on its own by now keeps its answer
            end_below([](pid_t) { return false; }, reaped, child.ended ? 0 : child.pid);
            child.report_end(socket, false);
            ::_exit(0);
        }
    }
}

}  // namespace velarin::keeper
