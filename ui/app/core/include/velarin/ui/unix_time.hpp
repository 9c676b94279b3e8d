// Whole seconds since 1970-01-01 00:00:00 UTC, as the journal and the export names use them.
#pragma once

#include <chrono>
#include <cstdint>

namespace velarin::ui {

// 0 for an instant before 1970.
inline std::uint64_t unix_seconds(std::chrono::system_clock::time_point when) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

inline std::uint64_t unix_seconds_now() { return unix_seconds(std::chrono::system_clock::now()); }

}  // namespace velarin::ui
