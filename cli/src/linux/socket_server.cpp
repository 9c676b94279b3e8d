#include "linux/socket_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include "fill.hpp"
#include <utility>

namespace velarin::cli::posix {
namespace {

std::string errno_text(int error) { return std::strerror(error); }

bool make_address(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// True when a server answers on the socket at `address`.
bool someone_listens(const sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool answered = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return answered;
}

}  // namespace

std::expected<SocketServer, std::string> SocketServer::create(SocketServerOptions options) {
    // The socket is bound and listening under a temporary name first, then renamed into place:
    // a client never finds the path without a server answering there.
    const std::string staging = options.path + "." + std::to_string(getpid());
    sockaddr_un address;
    sockaddr_un staging_address;
    if (!make_address(options.path, address) || !make_address(staging, staging_address))
        return std::unexpected(fill("chemin de socket invalide : {}", options.path));

    struct stat existing {};
    if (lstat(options.path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            return std::unexpected(fill("{} existe et n'est pas une socket", options.path));
        if (someone_listens(address)) return std::unexpected(fill("{} : un autre serveur écoute déjà", options.path));
        // A stale socket, left by a server that is gone: the rename below replaces it.
    }
    if (lstat(staging.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode)) unlink(staging.c_str());

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(fill("socket : {}", errno_text(errno)));
    // The socket file is created for its owner only: nobody else may connect.
    const mode_t previous = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&staging_address), sizeof(staging_address));
    const int bind_error = errno;
    umask(previous);
    if (bound != 0) {
        close(fd);
        return std::unexpected(fill("{} : {}", options.path, errno_text(bind_error)));
    }
    if (chmod(staging.c_str(), 0600) != 0 || listen(fd, 4) != 0 || rename(staging.c_str(), options.path.c_str()) != 0) {
        const int error = errno;
        close(fd);
        unlink(staging.c_str());
        return std::unexpected(fill("{} : {}", options.path, errno_text(error)));
    }
    return SocketServer(std::move(options), fd);
}

SocketServer::SocketServer(SocketServer&& other) noexcept
    : options_(std::move(other.options_)), fd_(std::exchange(other.fd_, -1)) {}

SocketServer::~SocketServer() {
    if (fd_ < 0) return;
    close(fd_);
    unlink(options_.path.c_str());
}

SocketServer::Ready SocketServer::wait_for(int fd, short events, int timeout_ms) const {
    pollfd fds[2] = {{fd, events, 0}, {stop_fd_, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, timeout_ms);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[1].revents != 0) return Ready::Stopped;
        return n == 0 ? Ready::TimedOut : Ready::Yes;
    }
}

void SocketServer::serve(int stop_fd, const RequestHandler& handler) {
    stop_fd_ = stop_fd;
    while (wait_for(fd_, POLLIN, -1) == Ready::Yes) {
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            // A client gone before being accepted is nothing; other failures (out of
            // descriptors, memory) pause the loop a little rather than spin.
            if (errno == ECONNABORTED || errno == EINTR || errno == EAGAIN) continue;
            if (wait_for(stop_fd_, POLLIN, 100) == Ready::Stopped) return;
            continue;
        }
        serve_connection(client, handler);
        close(client);
    }
}

void SocketServer::serve_connection(int client, const RequestHandler& handler) const {
    const int limit = static_cast<int>(options_.io_limit.count());
    std::string request(REQUEST_BUFFER_SIZE, '\0');
    if (wait_for(client, POLLIN, limit) != Ready::Yes) return;
    const ssize_t got = recv(client, request.data(), request.size(), MSG_DONTWAIT);
    if (got <= 0) return;
    request.resize(static_cast<std::size_t>(got));

    const std::string reply = handler(request) + '\n';
    for (std::size_t sent = 0; sent < reply.size();) {
        if (wait_for(client, POLLOUT, limit) != Ready::Yes) return;
        const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }

    // The reply is read once the client closes its end; wait for that (bounded), discarding
    // anything it sent beyond the first read.
    const auto deadline = std::chrono::steady_clock::now() + options_.io_limit;
    char scratch[512];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || wait_for(client, POLLIN, static_cast<int>(left.count())) != Ready::Yes) return;
        const ssize_t n = recv(client, scratch, sizeof(scratch), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
}

}  // namespace velarin::cli::posix
