// The newest one-second readings, written by the monitoring timer and read by the overlay feed.
#pragma once

#include <optional>

namespace velarin::ui {

struct LatestReadings {
    std::optional<double> cpu_load_percent;
    std::optional<double> memory_load_percent;
    std::optional<double> gpu_load_percent;
    std::optional<double> battery_power_w;

    friend bool operator==(const LatestReadings&, const LatestReadings&) = default;
};

}  // namespace velarin::ui
