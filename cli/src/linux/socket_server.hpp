// The Linux stand-in of the service's named pipe: a Unix domain socket served in the foreground,
// one connection at a time, with the same request handling and client time limits.
#pragma once

#include "serving.hpp"

#include <chrono>
#include <expected>
#include <string>

namespace velarin::cli::posix {

struct SocketServerOptions {
    std::string path;
    std::chrono::milliseconds io_limit = CLIENT_IO_LIMIT;
};

class SocketServer {
public:
    // Binds and listens on `options.path`, with permissions for the owner only (root, when run
    // as the service). A stale socket file left by a server that is gone is replaced; a path
    // where a server still answers, or that is not a socket, is refused.
    static std::expected<SocketServer, std::string> create(SocketServerOptions options);

    SocketServer(SocketServer&& other) noexcept;
    SocketServer& operator=(SocketServer&&) = delete;
    SocketServer(const SocketServer&) = delete;
    ~SocketServer();  // closes the socket and removes its file

    // Serves clients one after the other until `stop_fd` becomes readable (or fails). A
    // connection in progress is abandoned when it does.
    void serve(int stop_fd, const RequestHandler& handler);

private:
    SocketServer(SocketServerOptions options, int fd) : options_(std::move(options)), fd_(fd) {}

    enum class Ready { Yes, TimedOut, Stopped };
    Ready wait_for(int fd, short events, int timeout_ms) const;
    void serve_connection(int client, const RequestHandler& handler) const;

    SocketServerOptions options_;
    int fd_ = -1;
    int stop_fd_ = -1;
};

}  // namespace velarin::cli::posix
