#include "linux/socket_service.hpp"

#include "linux/socket_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include "fill.hpp"

namespace velarin::cli::posix {
namespace {

// Write end of the stop pipe, for the signal handler (which may only make async-signal-safe calls).
volatile sig_atomic_t g_stop_write_fd = -1;

extern "C" void on_stop_signal(int) {
    const int saved = errno;
    if (g_stop_write_fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = write(g_stop_write_fd, &byte, 1);
    }
    errno = saved;
}

// Installs the stop handlers for SIGTERM and SIGINT (and ignores SIGPIPE) for its lifetime.
class StopSignals {
public:
    explicit StopSignals(int write_fd) {
        g_stop_write_fd = write_fd;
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
        g_stop_write_fd = -1;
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
    int stop_pipe[2];
    if (pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        err << fill("erreur : socket du service : {}\n", std::strerror(errno));
        return 1;
    }
    int code = 0;
    {
        // Handlers first: a signal that comes while the socket is being set up still stops the run.
        StopSignals signals(stop_pipe[1]);
        auto server = SocketServer::create({path});
        if (server) {
            if (on_ready) on_ready();
            server->serve(stop_pipe[0], handler);
        } else {
            err << fill("erreur : socket du service : {}\n", server.error());
            code = 1;
        }
    }
    close(stop_pipe[0]);
    close(stop_pipe[1]);
    return code;
}

}  // namespace velarin::cli::posix
