// A measuring clock for tests: it stands still until the test moves it; a sleep moves it by the
// time asked for (or by `slept` when set) and runs `during_sleep` first, as if the world went on
// meanwhile.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "velarin/hal/cpu_sensors.hpp"

struct SteppedClock final : velarin::hal::MeasureClock {
    std::chrono::steady_clock::time_point at{};
    std::optional<std::chrono::nanoseconds> slept;
    std::function<void()> during_sleep;
    std::vector<std::chrono::nanoseconds> sleeps;  // what was asked for

    std::chrono::steady_clock::time_point now() override { return at; }
    void sleep_for(std::chrono::nanoseconds duration) override {
        sleeps.push_back(duration);
        if (during_sleep) during_sleep();
        at += slept.value_or(duration);
    }
};
