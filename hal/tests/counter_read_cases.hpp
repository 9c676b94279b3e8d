// Two readings of the energy counter of a steady 10 W, each taking its own time: what the power
// measurement must make of them, on every platform's path.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "velarin/hal/cpu_sensors.hpp"

struct CounterReadCase {
    const char* name;
    std::chrono::milliseconds first;   // how long the first reading takes
    std::chrono::milliseconds second;  // and the second
    const char* refused = nullptr;     // the time the refusal gives, when a reading is refused
    bool waited = true;                // whether the 400 ms wait came before the answer
};

inline constexpr std::chrono::milliseconds kInstant{0};

inline const CounterReadCase kCounterReadCases[] = {
    {"both instant", kInstant, kInstant},
    {"both at the limit", velarin::hal::kCounterReadLimit, velarin::hal::kCounterReadLimit},
    {"first short", std::chrono::milliseconds(15), kInstant},
    {"second short", kInstant, std::chrono::milliseconds(15)},
    {"first just over the limit", velarin::hal::kCounterReadLimit + std::chrono::milliseconds(1), kInstant, "21.0",
     false},
    {"first slow", std::chrono::seconds(1), kInstant, "1000.0", false},
    {"second slow", kInstant, std::chrono::seconds(1), "1000.0"},
    {"both slow", std::chrono::seconds(1), std::chrono::seconds(1), "1000.0", false},
};

// The figure of a steady 10 W (within what a reading at the limit can shift its moment), or the
// refusal that names the slow reading; never a figure from a slow one.
inline void expect_counter_read_case(const CounterReadCase& c, const velarin::hal::HalResult<double>& watts,
                                     const std::vector<std::chrono::nanoseconds>& sleeps) {
    using namespace std::chrono_literals;
    if (c.refused) {
        if (watts) {
            ADD_FAILURE() << "a figure from a slow reading: " << *watts << " W";
        } else {
            EXPECT_EQ(watts.error(),
                      velarin::hal::HalError::invalid_data(std::string("compteur d'énergie lent (lecture de ") +
                                                           c.refused + " ms, au plus 20 ms)"));
        }
    } else {
        ASSERT_TRUE(watts.has_value()) << watts.error().message;
        EXPECT_NEAR(*watts, 10.0, 0.25);
    }
    EXPECT_EQ(sleeps,
              c.waited ? std::vector<std::chrono::nanoseconds>{400ms} : std::vector<std::chrono::nanoseconds>{});
}
