#include "linux/socket_service.hpp"

#include "linux/socket_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include "fill.hpp"

namespace velarin::cli::posix {
namespace {

// The stop pipe, made once and kept open for the life of the process, so that the signal handler
// (which may only make async-signal-safe calls, on any thread) never writes to a descriptor that
// is being closed or has been reused. Its write end is published atomically.
std::atomic<int> g_stop_write_fd{-1};
int g_stop_read_fd = -1;
std::once_flag g_stop_pipe_made;
int g_stop_pipe_error = 0;

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_stop_signal(int) {
    const int saved = errno;
    if (const int fd = g_stop_write_fd.load(); fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
    }
    errno = saved;
}

// The read end of the stop pipe, emptied of the stops of an earlier run; -1 (errno set) when the
// pipe cannot be made.
int fresh_stop_pipe() {
    std::call_once(g_stop_pipe_made, [] {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_stop_pipe_error = errno;
            return;
        }
        g_stop_read_fd = fds[0];
        g_stop_write_fd.store(fds[1]);
    });
    if (g_stop_read_fd < 0) {
        errno = g_stop_pipe_error;
        return -1;
    }
    char drain[64];
    while (read(g_stop_read_fd, drain, sizeof drain) > 0) {
    }
    return g_stop_read_fd;
}

// Installs the stop handlers for SIGTERM and SIGINT (and ignores SIGPIPE) for its lifetime.
class StopSignals {
public:
    StopSignals() {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &previous_term_);
        sigaction(SIGINT, &action, &previous_int_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &previous_pipe_);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &previous_term_, nullptr);
        sigaction(SIGINT, &previous_int_, nullptr);
        sigaction(SIGPIPE, &previous_pipe_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previous_term_ {};
    struct sigaction previous_int_ {};
    struct sigaction previous_pipe_ {};
};

}  // namespace

int run_socket_service(const std::string& path, const RequestHandler& handler, std::ostream& err,
                       const std::function<void()>& on_ready) {
    const int stop_fd = fresh_stop_pipe();
    if (stop_fd < 0) {
        err << fill("erreur : socket du service : {}\n", std::strerror(errno));
        return 1;
    }
    // Handlers first: a signal that comes while the socket is being set up still stops the run.
    StopSignals signals;
    auto server = SocketServer::create({path});
    if (!server) {
        err << fill("erreur : socket du service : {}\n", server.error());
        return 1;
    }
    if (on_ready) on_ready();
    server->serve(stop_fd, handler);
    return 0;
}

}  // namespace velarin::cli::posix
