#include "windows_records.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bytes.hpp"

namespace velarin::hal {

HalResult<std::size_t> core_entry_count(std::uint32_t returned_length) {
    if (returned_length < kPerformanceEntrySize) {
        return std::unexpected(HalError::unavailable("aucun cœur logique rapporté"));
    }
    return std::min<std::size_t>(returned_length / kPerformanceEntrySize, kMaxCores);
}

std::vector<CoreCounters> zip_core_counters(std::span<const std::byte> performance, std::size_t count,
                                            std::optional<std::span<const std::byte>> power) {
    count = std::min(count, performance.size() / kPerformanceEntrySize);
    const std::size_t power_entries = power ? power->size() / kPowerEntrySize : 0;
    const auto time = [&](std::size_t entry, std::size_t offset) {
        const auto value = read_le<std::int64_t>(performance, entry * kPerformanceEntrySize + offset);
        return value < 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(value);
    };
    std::vector<CoreCounters> cores;
    cores.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        CoreCounters core;
        core.idle = time(i, 0);
        core.kernel = time(i, 8);
        core.user = time(i, 16);
        if (i < power_entries) {
            const auto mhz = read_le<std::uint32_t>(*power, i * kPowerEntrySize + 8);
            if (mhz != 0) core.mhz = mhz;
        }
        cores.push_back(core);
    }
    return cores;
}

BatteryStateRecord decode_battery_state(std::span<const std::byte, kBatteryStateSize> bytes) {
    const std::span<const std::byte> b(bytes);
    BatteryStateRecord record;
    record.battery_present = read_le<std::uint8_t>(b, 1) != 0;
    record.charging = read_le<std::uint8_t>(b, 2) != 0;
    record.max_capacity_mwh = read_le<std::uint32_t>(b, 8);
    record.remaining_capacity_mwh = read_le<std::uint32_t>(b, 12);
    record.rate_mw = read_le<std::int32_t>(b, 16);
    record.estimated_time_s = read_le<std::uint32_t>(b, 20);
    return record;
}

HalResult<BatteryPower> battery_power(const BatteryStateRecord& record) {
    if (!record.battery_present) {
        return std::unexpected(
            HalError::unavailable("aucune batterie : la puissance secteur n'est pas exposée par Windows"));
    }
    BatteryPower power;
    power.watts = std::abs(static_cast<double>(record.rate_mw)) / 1000.0;
    if (power.watts <= std::numeric_limits<double>::epsilon()) {
        return std::unexpected(HalError::unavailable("batterie sur secteur : consommation non mesurée par Windows"));
    }
    if (record.max_capacity_mwh != 0) {
        double percent = static_cast<double>(record.remaining_capacity_mwh) * 100.0 / record.max_capacity_mwh;
        percent = std::clamp(std::round(std::min(percent, 100.0)), 0.0, 255.0);
        power.percent = static_cast<std::uint8_t>(percent);
    }
    // 0xFFFFFFFF is how Windows says the estimate is unknown: no time rather than 71582789 min.
    if (record.estimated_time_s != 0 && record.estimated_time_s != 0xFFFFFFFFu) {
        power.minutes = record.estimated_time_s / 60 + (record.estimated_time_s % 60 != 0 ? 1 : 0);
    }
    power.charging = record.charging;
    return power;
}

PowerStatus decode_power_status(const PowerStatusRecord& record) {
    PowerStatus status;
    switch (record.ac_line_status) {
        case 0:
            status.ac_line = AcLineStatus::Offline;
            break;
        case 1:
            status.ac_line = AcLineStatus::Online;
            break;
        default:
            status.ac_line = AcLineStatus::Unknown;
            break;
    }
    if (record.battery_flag == 255) {
        status.battery = BatteryPresence::Unknown;
    } else {
        status.battery = (record.battery_flag & 128) != 0 ? BatteryPresence::Absent : BatteryPresence::Present;
    }
    if (record.battery_life_percent != 255) status.percent = std::min<std::uint8_t>(record.battery_life_percent, 100);
    return status;
}

}  // namespace velarin::hal
