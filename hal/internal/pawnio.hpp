// Library-internal: used by the library and its tests, not part of its public headers.
// Client of the PawnIO kernel driver: loads a signed module found on disk and runs one of its
// functions with one 64-bit argument. Every call is self-contained (open, load, run, close).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

inline constexpr std::uint32_t kPioLoadModule = 0xA1B22084u;
inline constexpr std::uint32_t kPioExecuteFunction = 0xA1B22104u;
inline constexpr std::string_view kPawnIoDevice = "\\\\.\\GLOBALROOT\\Device\\PawnIO";

inline constexpr std::string_view kIntelModule = "IntelMSR.bin";
inline constexpr std::string_view kIntelModuleVariable = "VELARIN_PAWNIO_MODULE";
inline constexpr std::string_view kAmdModule = "AMDFamily17.bin";
inline constexpr std::string_view kAmdModuleVariable = "VELARIN_PAWNIO_AMD_MODULE";

namespace pawnio {
struct DriverMissing {
    std::uint32_t code;
    friend bool operator==(const DriverMissing&, const DriverMissing&) = default;
};
struct AdminRequired {
    std::uint32_t code;
    friend bool operator==(const AdminRequired&, const AdminRequired&) = default;
};
struct ModuleNotFound {
    std::string searched, module, env_var;
    friend bool operator==(const ModuleNotFound&, const ModuleNotFound&) = default;
};
struct ModuleUnreadable {
    std::string path, system_text;
    friend bool operator==(const ModuleUnreadable&, const ModuleUnreadable&) = default;
};
struct ModuleLoadRefused {
    std::uint32_t code;
    friend bool operator==(const ModuleLoadRefused&, const ModuleLoadRefused&) = default;
};
struct FunctionRefused {
    std::string function;
    std::uint32_t code;
    friend bool operator==(const FunctionRefused&, const FunctionRefused&) = default;
};
struct InvalidFunctionName {
    std::string function;
    friend bool operator==(const InvalidFunctionName&, const InvalidFunctionName&) = default;
};
struct AffinityRefused {
    std::uint32_t processor;
    friend bool operator==(const AffinityRefused&, const AffinityRefused&) = default;
};
}  // namespace pawnio

// The failures of a PawnIO call, in this order.
using PawnIoError = std::variant<pawnio::DriverMissing, pawnio::AdminRequired, pawnio::ModuleNotFound,
                                 pawnio::ModuleUnreadable, pawnio::ModuleLoadRefused, pawnio::FunctionRefused,
                                 pawnio::InvalidFunctionName, pawnio::AffinityRefused>;

std::string display_pawnio_error(const PawnIoError& error);

// AdminRequired becomes HalError::AccessDenied, every other kind HalError::Unavailable; the
// message is the error's display text.
HalError pawnio_error_to_hal(PawnIoError error);

// The 40-byte execute request: the name in ASCII zero-padded to 32 bytes, then the argument.
// A name with a byte outside ASCII, or too long to keep a terminating zero (32 bytes or more),
// is InvalidFunctionName.
std::expected<std::array<std::byte, 40>, PawnIoError> pawnio_execute_request(std::string_view function,
                                                                             std::uint64_t argument);

// Where the module is: `env_value` (the value of `env_var`, UTF-8) when set and not empty
// (nothing else is tried), else `module` in `executable_folder`. A path counts when it names a file (links followed),
// not a folder; otherwise ModuleNotFound, with that path, or the bare module name when the
// executable's folder was tried or is unknown.
std::expected<std::filesystem::path, PawnIoError> locate_pawnio_module(
    std::string_view module, std::string_view env_var, const std::optional<std::string>& env_value,
    const std::optional<std::filesystem::path>& executable_folder);

// A UTF-8 text as a path, on every platform.
std::filesystem::path utf8_path(std::string_view text);

// The answer of a driver call, and when its execute request began and ended on the steady clock:
// what the function read, it read within that span. Opening the device, loading the module and
// pinning the thread come before it, and may take much longer.
struct PawnIoReply {
    std::uint64_t value = 0;
    std::chrono::steady_clock::time_point execute_began{};
    std::chrono::steady_clock::time_point execute_ended{};

    friend bool operator==(const PawnIoReply&, const PawnIoReply&) = default;
};

// Runs `function` of `module` with `argument`; when `pin` is set, on processor `processor` only
// (the thread's affinity is restored afterwards). Without the driver (every platform but Windows
// with PawnIO installed) this is DriverMissing.
std::expected<PawnIoReply, PawnIoError> pawnio_call(std::string_view module, std::string_view env_var,
                                                    std::string_view function, std::uint64_t argument, bool pin,
                                                    std::uint32_t processor);

}  // namespace velarin::hal
