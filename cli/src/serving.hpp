// What the service's transports (the named pipe on Windows, the Unix socket on Linux) share:
// one request of at most 4096 bytes, one reply line, and the time a client may take.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velarin::cli {

// The size of the single read of a request, and of the pipe's buffers.
inline constexpr std::size_t REQUEST_BUFFER_SIZE = 4096;

// How long one read, write or drain may wait for a client before the exchange is abandoned.
inline constexpr std::chrono::milliseconds CLIENT_IO_LIMIT{5000};

// Turns the bytes of one request into the reply text, without its line feed.
using RequestHandler = std::function<std::string(std::string_view request)>;

}  // namespace velarin::cli
