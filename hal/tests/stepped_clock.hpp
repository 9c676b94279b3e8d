// A measuring clock for tests: sleeping takes no time but moves the clock, and can let the
// measured counter advance meanwhile.
#pragma once

#include <functional>

#include "velarin/hal/cpu_sensors.hpp"

struct SteppedClock final : velarin::hal::MeasureClock {
    std::chrono::steady_clock::time_point at{};
    std::function<void()> on_sleep;
    std::chrono::steady_clock::time_point now() override { return at; }
    void sleep_for(std::chrono::nanoseconds duration) override {
        at += duration;
        if (on_sleep) on_sleep();
    }
};
