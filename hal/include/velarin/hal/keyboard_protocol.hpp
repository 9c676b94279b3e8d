// The keyboard backlight protocol between the desktop program and the privileged service.
//
// Transport: one connection carries one exchange. The client connects, writes one request line,
// reads one reply line and closes; the server disconnects after replying. Both lines are UTF-8
// ending with one line feed and must fit in kMaxLineBytes (the single read on each side).
//  - Windows: the named pipe kPipePath, byte mode, local clients only.
//  - Linux stand-in: the Unix domain stream socket kSocketPath (or the one service_endpoint()
//    names). The server creates it with mode 0600 inside a folder it owns, which mirrors the
//    pipe's default security: only the owner (root) may connect to it, so an unprivileged client
//    falls back to driving the backlight itself.
// The keyboard script prints the same reply record (keys in another order, plus "verified").
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

inline constexpr std::string_view kPipePath = R"(\\.\pipe\VelarinHal)";
inline constexpr std::string_view kSocketPath = "/run/velarin/VelarinHal.sock";
inline constexpr std::size_t kMaxLineBytes = 4096;
// Highest level a client may request; higher requests are lowered to it.
inline constexpr std::uint8_t kMaxKeyboardLevel = 2;

// The back-end that drives the backlight.
enum class KeyboardSource : std::uint8_t { Hid = 0, LenovoWmi = 1, ThinkPadPm = 2, Framework = 3 };

// "hid", "lenovo-wmi", "thinkpad-pm", "framework".
std::string_view keyboard_source_name(KeyboardSource source);
// Exact comparison with the four wire names.
std::optional<KeyboardSource> keyboard_source_from_name(std::string_view name);

// A checked backlight state: 1 <= max_level <= 2 and level <= max_level; level 0 is off.
struct KeyboardState {
    bool known = false;  // the level was read back from the hardware
    KeyboardSource source = KeyboardSource::Hid;
    std::uint8_t level = 0;
    std::uint8_t max_level = 1;
    friend bool operator==(const KeyboardState&, const KeyboardState&) = default;
};

// The reply record, as the service and the keyboard script write it.
struct KeyboardJson {
    bool available = false;  // a backlight interface was found
    bool known = false;      // `level` was read back from the hardware
    std::uint8_t level = 0;
    std::uint8_t max_level = 0;
    std::string source;    // a KeyboardSource wire name, or empty
    bool applied = false;  // a requested level was sent to the hardware
    std::string reason;    // why something failed, or empty; optional on the wire
    friend bool operator==(const KeyboardJson&, const KeyboardJson&) = default;
};

// Reads one reply text (one JSON object, white space around it allowed). Unknown keys are
// skipped; a duplicated key, a wrong type, a level outside 0..255, a missing field other than
// "reason", or any text after the object is refused with the reader's message and position.
std::expected<KeyboardJson, std::string> read_keyboard_json(std::string_view text);

// Request lines, line feed included: {"op":"keyboard_read"} and {"op":"keyboard_write","level":N}.
std::string keyboard_read_request();
std::string keyboard_write_request(std::uint8_t level);

// What the server makes of a request line (Unicode white space around it allowed).
enum class KeyboardOp : std::uint8_t { Read, Write };
struct KeyboardRequest {
    KeyboardOp op = KeyboardOp::Read;
    std::uint8_t level = 0;  // for writes, already lowered to kMaxKeyboardLevel
    friend bool operator==(const KeyboardRequest&, const KeyboardRequest&) = default;
};
// The error is the reason of the error reply: "requête non UTF-8", "requête illisible : {}" (also
// for an object giving a key twice), "niveau manquant" or "opération inconnue : {}". "op" is read
// when the request is an object holding it as a string; for writes, "level" must be a
// non-negative whole number written without fraction or exponent.
std::expected<KeyboardRequest, std::string> decode_keyboard_request(std::string_view bytes);

// Success reply for a state (keys sorted, compact, "applied" and "available" true, "reason" empty),
// without the line feed.
std::string keyboard_reply_json(const KeyboardState& state);
// Error reply carrying `reason` ("available" false), without the line feed.
std::string error_reply_json(std::string_view reason);

}  // namespace velarin::hal
