// One power measurement by a reading thread: the counter under way from its first half to its
// second, the outcome kept whether the thread still has the turn or not, and a slow counter kept
// by the thread that read it once it lost the turn.
#include "velarin/ui/monitor/power.hpp"

#include <gtest/gtest.h>

#include "fakes.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::JumpingClock;
using testing::ScriptedSensors;

const MonitorTimePoint kStart{};

struct Kept {
    std::optional<hal::HalResult<double>> power;
    MonitorTimePoint began{}, ended{};
};

TEST(MeasurePower, TheCounterIsUnderWayAcrossTheWaitAndALateOutcomeIsStillKept) {
    struct Case {
        const char* name;
        std::chrono::milliseconds half;  // how long each half's read takes
        bool turn_moves;                 // the turn goes to reader 1 during the wait
        bool lost;
        std::optional<int> owner;  // who reads the counter alone afterwards
    } cases[] = {
        {"fast, turn kept", 5ms, false, false, std::nullopt},
        {"fast, turn lost", 5ms, true, true, std::nullopt},
        {"slow, turn kept", 150ms, false, false, std::nullopt},
        {"slow, turn lost", 150ms, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<JumpingClock>();
        StopSignal stop(clock);
        ScriptedSensors sensors;
        sensors.powers = {9.5};
        sensors.on_power = [&] { clock->at += c.half; };
        sensors.on_power_end = [&] { clock->at += c.half; };
        ReadingTurns turns;
        turns.add_reader();
        turns.add_reader();
        bool refused_meanwhile = false;
        clock->on_wait = [&] {
            // Reader 1 cannot begin the counter while reader 0 waits between the halves.
            refused_meanwhile = !turns.begin_read(1, ReadingSource::EnergyCounter, clock->at);
            if (c.turn_moves) {
                ASSERT_TRUE(turns.hand_over_if_stuck(clock->at + 1s, 100ms));
            }
        };
        Kept kept;
        const auto read =
            measure_power(sensors, turns, 0, stop,
                          [&](const hal::HalResult<double>& power, MonitorTimePoint began, MonitorTimePoint ended) {
                              kept = {power, began, ended};
                          });
        EXPECT_TRUE(refused_meanwhile);
        ASSERT_TRUE(read.result);
        EXPECT_EQ(*read.result, 9.5);
        EXPECT_EQ(read.lost, c.lost);
        ASSERT_TRUE(kept.power);
        EXPECT_EQ(*kept.power, 9.5);
        EXPECT_EQ(kept.began, kStart);
        EXPECT_EQ(kept.ended, kStart + 2 * c.half + hal::kPowerInterval);
        EXPECT_EQ(turns.timing(ReadingSource::EnergyCounter).last_read, std::chrono::nanoseconds(c.half))
            << "the reads' own time, the wait left out";
        EXPECT_EQ(turns.own_source(0), c.owner ? std::optional(ReadingSource::EnergyCounter) : std::nullopt);
    }
}

// Nothing is measured while the counter is under way on another reader; a stop during the wait
// keeps nothing.
TEST(MeasurePower, NothingWhileTheCounterIsElsewhereNorAfterAStop) {
    auto clock = std::make_shared<JumpingClock>();
    StopSignal stop(clock);
    ScriptedSensors sensors;
    sensors.powers = {9.5};
    ReadingTurns turns;
    turns.add_reader();
    turns.add_reader();
    int kept = 0;
    const auto keep = [&](const hal::HalResult<double>&, MonitorTimePoint, MonitorTimePoint) { ++kept; };

    ASSERT_TRUE(turns.begin_read(1, ReadingSource::EnergyCounter, kStart));
    const auto elsewhere = measure_power(sensors, turns, 0, stop, keep);
    EXPECT_FALSE(elsewhere.result);
    EXPECT_EQ(sensors.measurements.load(), 0);
    turns.end_read(1, ReadingSource::EnergyCounter, kStart + 1ms, 1ms);

    clock->on_wait = [&] { stop.request_stop(); };
    const auto stopped = measure_power(sensors, turns, 0, stop, keep);
    EXPECT_FALSE(stopped.result);
    EXPECT_EQ(kept, 0);
    EXPECT_FALSE(turns.timing(ReadingSource::EnergyCounter).under_way_since) << "the counter is free again";
}

}  // namespace
}  // namespace velarin::ui
