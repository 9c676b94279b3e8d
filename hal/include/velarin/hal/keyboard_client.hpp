// The keyboard backlight client: asks the privileged service first and, when its endpoint cannot
// be opened, drives the backlight itself with the caller's rights.
//  - Windows: the named pipe, opened with an identification-only impersonation level so that a
//    process squatting the pipe name cannot act as the caller; the fallback writes the keyboard
//    script to an unpredictable, exclusively created temporary file (held open without write
//    sharing while PowerShell runs, then deleted) and runs it with powershell.exe by full path.
//  - Linux stand-in: the Unix socket, then /sys/class/leds/*kbd_backlight*.
// The exchange with the service is bounded: writing the request and reading the reply each get
// kServiceIoLimit, after which the exchange counts as interrupted; a service that is busy (its
// pipe instance taken, its socket's queue full) counts as absent. A stuck service never hangs a
// caller. The service itself drives the backlight directly (ask_service = false): it never asks
// itself. Either way the answer is one KeyboardJson record, checked into a KeyboardState or a
// HalError.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/error.hpp"
#include "velarin/hal/keyboard_protocol.hpp"

namespace velarin::hal {

// The keyboard script as compiled into the library (plain ASCII, line feeds).
std::string_view keyboard_backlight_script();

// Time allowed to the keyboard script before it is ended.
inline constexpr std::chrono::seconds kKeyboardScriptTimeLimit{30};
// Time allowed to the service for taking the request, and again for answering it.
inline constexpr std::chrono::seconds kServiceIoLimit{5};

// The service's endpoint: kPipePath on Windows; on Linux kSocketPath, or the socket named by the
// environment variable VELARIN_SERVICE_SOCKET when it is set and not empty (tests set it so that
// they never touch the system folder).
std::string service_endpoint();

struct KeyboardClientOptions {
    // The service endpoint; empty for service_endpoint().
    std::string endpoint;
    // False: drive the backlight directly, without asking the service (what the service does).
    bool ask_service = true;
    std::chrono::milliseconds service_io_limit = kServiceIoLimit;
    // Windows fallback: the PowerShell program, empty for the system's
    // %SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe.
    std::string powershell;
    // Windows fallback: where the script file is written, empty for the user's temporary folder.
    std::filesystem::path temp_folder;
    // Windows fallback: the Framework tools folder; absent for "framework" beside the program.
    std::optional<std::string> framework_folder;
    std::chrono::milliseconds time_limit = kKeyboardScriptTimeLimit;
    // Linux fallback: root of the sysfs tree; empty for default_sysfs_root().
    std::filesystem::path sysfs_root;
};

class KeyboardClient {
public:
    explicit KeyboardClient(KeyboardClientOptions options = {});

    HalResult<KeyboardState> read() const;
    // Asks for min(level, 2).
    HalResult<KeyboardState> write(std::uint8_t level) const;
    // `mode` is "read" or "write" (compared exactly: anything but "write" reads).
    HalResult<KeyboardState> command(std::string_view mode, std::uint8_t level) const;

private:
    KeyboardClientOptions options_;
};

// The same operations on a client with the default options.
HalResult<KeyboardState> keyboard_read();
HalResult<KeyboardState> keyboard_write(std::uint8_t level);
HalResult<KeyboardState> keyboard_command(std::string_view mode, std::uint8_t level);

// Checks a reply text (Unicode white space around it allowed, at most kMaxLineBytes bytes):
// InvalidData "réponse de rétroéclairage illisible : {}" when it is not a KeyboardJson;
// Unavailable with the reply's reason (or the default text) when no interface is available, or
// when a write was not applied; InvalidData "source de rétroéclairage inconnue : {}" for an
// unknown source. The level is clamped to the maximum, which is clamped to 1..2.
HalResult<KeyboardState> check_keyboard_reply(std::string_view reply, std::string_view mode);
// The same checks on a record already read.
HalResult<KeyboardState> check_keyboard_json(const KeyboardJson& reply, std::string_view mode);

}  // namespace velarin::hal
