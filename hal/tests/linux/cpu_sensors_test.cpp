// The Linux stand-in of the processor readings, on the sample ThinkPad tree and small fixtures.
#include "velarin/hal/cpu_sensors.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../counter_read_cases.hpp"
#include "../stepped_clock.hpp"
#include "fixture_tree.hpp"

using namespace velarin::hal;

using namespace std::chrono_literals;

TEST(SysfsSensors, SampleMachine) {
    SteppedClock clock;
    EXPECT_EQ(SysfsSensors(kSampleMachine, clock).read_cpu_temperature().value(), 52.0);  // coretemp package

    // The package counter moves by 2.736 J during the 400 ms wait: 6.84 W.
    FixtureTree tree;
    tree.copy_from(kSampleMachine);
    const std::string energy = "sys/class/powercap/intel-rapl:0/energy_uj";
    SysfsSensors sensors(tree.root(), clock);
    clock.during_sleep = [&] { tree.write(energy, "26846281600\n"); };
    const auto watts = sensors.read_package_power();
    ASSERT_TRUE(watts.has_value()) << watts.error().message;
    EXPECT_DOUBLE_EQ(*watts, 6.84);
    EXPECT_EQ(clock.sleeps, std::vector<std::chrono::nanoseconds>{400ms});

    // A counter that does not move during the wait.
    EXPECT_EQ(sensors.read_package_power().error(),
              HalError::invalid_data("compteur d'énergie figé entre deux lectures"));

    // One that wraps at its range during the wait: 262143.32885 J, then 1.27115 J.
    tree.write(energy, "262143000000\n");
    clock.during_sleep = [&] { tree.write(energy, "1271150\n"); };
    EXPECT_DOUBLE_EQ(sensors.read_package_power().value(), 4.0);
}

// A steady 10 W counter whose file takes its time to read, the first or the second time: time
// passes around each reading as it does during the wait, and the counter moves with it.
TEST(SysfsSensors, SlowCounterReadingsAreRefused) {
    struct SlowClock final : MeasureClock {
        FixtureTree* tree = nullptr;
        std::chrono::steady_clock::time_point at{};
        std::vector<std::chrono::milliseconds> readings;  // how long each reading takes
        std::size_t calls = 0;
        std::vector<std::chrono::nanoseconds> sleeps;
        void advance(std::chrono::nanoseconds by) {
            at += by;
            const auto microjoules = (at.time_since_epoch() / 1us) * 10;  // 10 W
            tree->write("sys/class/powercap/intel-rapl:0/energy_uj", std::to_string(microjoules) + "\n");
        }
        std::chrono::steady_clock::time_point now() override {
            // Asked before and after each reading: the second asking ends that reading.
            if (calls++ % 2 == 1) advance(readings.at(calls / 2 - 1));
            return at;
        }
        void sleep_for(std::chrono::nanoseconds duration) override {
            sleeps.push_back(duration);
            advance(duration);
        }
    };
    for (const auto& c : kCounterReadCases) {
        SCOPED_TRACE(c.name);
        FixtureTree tree;
        tree.copy_from(kSampleMachine);
        SlowClock clock;
        clock.tree = &tree;
        clock.readings = {c.first, c.second};
        clock.advance(0ms);
        SysfsSensors sensors(tree.root(), clock);
        expect_counter_read_case(c, sensors.read_package_power(), clock.sleeps);
    }
}

// The kept files follow sensors that go away and come back.
TEST(SysfsSensors, SensorsThatComeAndGo) {
    SteppedClock clock;
    FixtureTree tree;
    tree.copy_from(kSampleMachine);
    SysfsSensors sensors(tree.root(), clock);
    ASSERT_EQ(sensors.read_cpu_temperature().value(), 52.0);
    tree.write("sys/class/hwmon/hwmon3/temp1_input", "57000\n");
    EXPECT_EQ(sensors.read_cpu_temperature().value(), 57.0);  // read again, not remembered

    for (const char* hwmon : {"hwmon0", "hwmon1", "hwmon3"})
        std::filesystem::remove_all(tree.root() / "sys/class/hwmon" / hwmon);
    EXPECT_EQ(sensors.read_cpu_temperature().error(),
              HalError::unavailable("aucune sonde de température processeur (coretemp, k10temp)"));
    tree.write("sys/class/hwmon/hwmon4/name", "k10temp\n");
    tree.write("sys/class/hwmon/hwmon4/temp1_input", "48500\n");
    EXPECT_EQ(sensors.read_cpu_temperature().value(), 48.5);

    // The energy counter: gone, gone during the wait, back; text that is not a count.
    const std::string energy = "sys/class/powercap/intel-rapl:0/energy_uj";
    std::filesystem::remove(tree.root() / energy);
    EXPECT_EQ(sensors.read_package_power().error().kind, HalError::Unavailable);
    EXPECT_TRUE(clock.sleeps.empty()) << "no wait after a failed first reading";
    tree.write(energy, "1000000\n");
    clock.during_sleep = [&] { std::filesystem::remove(tree.root() / energy); };
    EXPECT_EQ(sensors.read_package_power().error().kind, HalError::Unavailable);
    clock.during_sleep = [&] { tree.write(energy, "1800000\n"); };
    tree.write(energy, "1000000\n");
    EXPECT_EQ(sensors.read_package_power().value(), 2.0);
    tree.write(energy, "12 joules\n");
    EXPECT_EQ(sensors.read_package_power().error().kind, HalError::InvalidData);
}

// The platform's operation and the platform's kept sensors, on the tree that VELARIN_SYSFS_ROOT
// names: the sample counter stands still across the real wait; a tree without a RAPL zone has no
// power.
TEST(SysfsSensors, PlatformPackagePowerReadsTheEnergyFile) {
    const char* saved = std::getenv("VELARIN_SYSFS_ROOT");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("VELARIN_SYSFS_ROOT", kSampleMachine.c_str(), 1);
    const auto still = read_package_power();
    PlatformCpuSensors kept;  // the same file, kept between readings
    const auto kept_still = kept.read_package_power();
    FixtureTree empty;
    ::setenv("VELARIN_SYSFS_ROOT", empty.root().c_str(), 1);
    const auto absent = read_package_power();
    if (previous) {
        ::setenv("VELARIN_SYSFS_ROOT", previous->c_str(), 1);
    } else {
        ::unsetenv("VELARIN_SYSFS_ROOT");
    }
    EXPECT_EQ(still.error(), HalError::invalid_data("compteur d'énergie figé entre deux lectures"));
    EXPECT_EQ(kept_still, still);
    ASSERT_FALSE(absent.has_value());
    EXPECT_EQ(absent.error().kind, HalError::Unavailable);
}
