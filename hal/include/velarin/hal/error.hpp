// The one error type of velarin-hal, and the code formats its messages embed.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace velarin::hal {

struct HalError {
    // Callers branch on the kind, never on the text.
    enum Kind : std::uint8_t { Unavailable, AccessDenied, InvalidData };

    Kind kind = Unavailable;
    std::string message;  // French, names its subject first

    static HalError unavailable(std::string message) { return {Unavailable, std::move(message)}; }
    static HalError access_denied(std::string message) { return {AccessDenied, std::move(message)}; }
    static HalError invalid_data(std::string message) { return {InvalidData, std::move(message)}; }

    friend bool operator==(const HalError&, const HalError&) = default;
};

template <class T>
using HalResult = std::expected<T, HalError>;

// "ressource non disponible : {}", "accès refusé : {}" or "données invalides : {}".
std::string display_hal_error(const HalError& error);

// A 32-bit status as 0x and eight lower-case hexadecimal digits: 5 -> "0x00000005".
std::string hex_status(std::uint32_t status);
// "(NTSTATUS 0xc0000022)"
std::string ntstatus_suffix(std::uint32_t status);
// "lecture GPU (PDH 0x800007d2)"
std::string pdh_message(std::string_view step, std::uint32_t status);
// The platform's exit-status text: "exit code: 1", or "exit code: 0xc0000005" when the top bit is set.
std::string exit_code_text(std::uint32_t code);
// "GetSystemTimes a échoué"
std::string call_failed(std::string_view call);
// A size limit as messages write it: "16 Mio", "64 Kio", "100 octets".
std::string byte_size_text(std::uint64_t bytes);

}  // namespace velarin::hal
