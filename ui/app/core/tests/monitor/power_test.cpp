#include "velarin/ui/monitor/power.hpp"

#include <gtest/gtest.h>

#include "fakes.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;

const hal::HalError kNoCounter = hal::HalError::unavailable("compteur d'énergie absent");

// A step takes the newest measurement that began before it, while that one ended at most 2 s
// before the step began; otherwise the sample has no power, and the seconds since the last one
// (or since the readings began, before any) stand for the reason; before any could have come,
// nothing at all.
TEST(PowerForStep, TheNewestMeasurementBeforeTheStepWhileItIsCurrent) {
    const MonitorTimePoint began{10s};
    const MonitorTimePoint step = began + 30s;
    const auto measured = [](hal::HalResult<double> power, MonitorTimePoint from, MonitorTimePoint to) {
        return std::optional(PowerMeasurement{std::move(power), from, to});
    };
    struct Case {
        const char* name;
        PowerMeasurements measurements;
        std::optional<hal::HalResult<double>> power;
        std::optional<std::uint64_t> overdue_s;
    } cases[] = {
        {"the second before's",
         {measured(7.0, step - 1s, step - 600ms), measured(6.0, step - 2s, step - 1600ms)},
         7.0,
         std::nullopt},
        {"not the step's own, under way or done",
         {measured(8.0, step, step + 400ms), measured(7.0, step - 1s, step - 600ms)},
         7.0,
         std::nullopt},
        {"a refusal is current too",
         {measured(std::unexpected(kNoCounter), step - 1s, step - 1s), std::nullopt},
         std::unexpected(kNoCounter),
         std::nullopt},
        {"ended 2 s before", {measured(7.0, step - 3s, step - 2s), std::nullopt}, 7.0, std::nullopt},
        {"ended just over 2 s before", {measured(7.0, step - 3s, step - 2001ms), std::nullopt}, std::nullopt, 3},
        {"ended 12 s before", {measured(7.0, step - 13s, step - 12s), std::nullopt}, std::nullopt, 12},
        {"none yet", {}, std::nullopt, 30},
        {"only the step's own", {measured(8.0, step, step + 400ms), std::nullopt}, std::nullopt, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StepPower got = power_for_step(c.measurements, step, began);
        EXPECT_EQ(got.overdue_s, c.overdue_s);
        EXPECT_EQ(got.measured, c.power);
    }
    // The first steps: none could have come yet, and nothing is overdue, until 2 s have passed.
    for (const std::chrono::milliseconds after : {0ms, 1000ms, 2000ms}) {
        const StepPower first = power_for_step({}, began + after, began);
        EXPECT_FALSE(first.measured) << after.count();
        EXPECT_FALSE(first.overdue_s) << after.count();
    }
    EXPECT_EQ(power_for_step({}, began + 2001ms, began).overdue_s, 3u);
}

TEST(KeepMeasurement, TheNewestAndTheOneBefore) {
    LatestPower latest;
    for (const double watts : {1.0, 2.0, 3.0})
        keep_measurement(latest, {watts, MonitorTimePoint{}, MonitorTimePoint{}});
    const auto slot = latest.with([](PowerMeasurements& s) { return s; }).value();
    EXPECT_EQ(slot.newest->power, 3.0);
    EXPECT_EQ(slot.before->power, 2.0);
}

}  // namespace
}  // namespace velarin::ui
