// Library-internal: used by the library and its tests, not part of its public headers.
// Pure decoders of the Windows records behind the probes, each from its bytes (little-endian),
// so that the same rules run on every platform. The Linux stand-ins fill the same records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "velarin/hal/probe.hpp"

namespace velarin::hal {

inline constexpr std::size_t kPerformanceEntrySize = 48;       // SYSTEM_PROCESSOR_PERFORMANCE_INFORMATION
inline constexpr std::size_t kPowerEntrySize = 24;             // PROCESSOR_POWER_INFORMATION
inline constexpr std::size_t kBatteryStateSize = 32;           // SYSTEM_BATTERY_STATE
inline constexpr std::size_t kPerformanceBufferSize = 0x3000;  // room for 256 entries
inline constexpr std::size_t kMaxCores = kPerformanceBufferSize / kPerformanceEntrySize;

// The battery fields the probes use, from SYSTEM_BATTERY_STATE or from a stand-in.
struct BatteryStateRecord {
    bool battery_present = false;
    bool charging = false;
    std::uint32_t max_capacity_mwh = 0;
    std::uint32_t remaining_capacity_mwh = 0;
    std::int32_t rate_mw = 0;            // negative while discharging
    std::uint32_t estimated_time_s = 0;  // 0 or 0xFFFFFFFF: unknown
};

// The three bytes of SYSTEM_POWER_STATUS the probes use (255 where unknown).
struct PowerStatusRecord {
    std::uint8_t ac_line_status = 255;
    std::uint8_t battery_flag = 255;
    std::uint8_t battery_life_percent = 255;
};

// How many whole performance entries a returned length holds (at most 256); a length below one
// entry is "aucun cœur logique rapporté".
HalResult<std::size_t> core_entry_count(std::uint32_t returned_length);

// Pairs performance entry i with power entry i (by position): times from the first, negative
// values as 0; `mhz` from CurrentMhz when `power` is given (the power call succeeded), holds an
// entry i and CurrentMhz is not 0. `performance` holds at least `count` entries.
std::vector<CoreCounters> zip_core_counters(std::span<const std::byte> performance, std::size_t count,
                                            std::optional<std::span<const std::byte>> power);

BatteryStateRecord decode_battery_state(std::span<const std::byte, kBatteryStateSize> bytes);

// Watts, charge and time left from a battery record; no battery, or no measurable rate (on
// mains), are HalError::Unavailable. An estimate of 0 or 0xFFFFFFFF (Windows' "unknown") gives
// no `minutes`.
HalResult<BatteryPower> battery_power(const BatteryStateRecord& record);

PowerStatus decode_power_status(const PowerStatusRecord& record);

}  // namespace velarin::hal
