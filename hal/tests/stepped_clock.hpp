// A measuring clock for tests: it stands still until the test moves it.
#pragma once

#include "velarin/hal/cpu_sensors.hpp"

struct SteppedClock final : velarin::hal::MeasureClock {
    std::chrono::steady_clock::time_point at{};
    std::chrono::steady_clock::time_point now() override { return at; }
};
