// The service's one job: turn a request line from the pipe into a reply line, carrying out
// keyboard backlight reads and writes with the service's rights.
#pragma once

#include "velarin/hal/error.hpp"
#include "velarin/hal/keyboard_protocol.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velarin::cli {

// The keyboard operations a request may call.
struct KeyboardOps {
    std::function<hal::HalResult<hal::KeyboardState>()> read;
    std::function<hal::HalResult<hal::KeyboardState>(std::uint8_t level)> write;
};

// The machine's own keyboard back-end, driven with the service's rights: the keyboard script on
// Windows, the keyboard LED on Linux. It never goes through the service's endpoint.
KeyboardOps system_keyboard();

// The reply to the bytes of one request, without its line feed: a success reply for the state,
// or an error reply whose reason says what was wrong with the request or what failed. The reply
// always fits in one protocol line (hal::kMaxLineBytes with its line feed).
std::string handle_request(std::string_view request, const KeyboardOps& keyboard);

}  // namespace velarin::cli
