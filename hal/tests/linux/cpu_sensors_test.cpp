// The Linux stand-in of the processor readings, on the sample ThinkPad tree and small fixtures.
#include "velarin/hal/cpu_sensors.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fixture_tree.hpp"

using namespace velarin::hal;

namespace {

struct SteppedClock final : MeasureClock {
    std::chrono::steady_clock::time_point at{};
    std::function<void()> on_sleep;
    std::chrono::steady_clock::time_point now() override { return at; }
    void sleep_for(std::chrono::nanoseconds duration) override {
        at += duration;
        if (on_sleep) on_sleep();
    }
};

}  // namespace

TEST(SysfsSensors, SampleMachine) {
    SteppedClock clock;
    EXPECT_EQ(SysfsSensors(kSampleMachine, clock).read_cpu_temperature().value(), 52.0);  // coretemp package

    // The package counter moves by 2.736 J during the 400 ms wait: 6.84 W.
    FixtureTree tree;
    tree.copy_from(kSampleMachine);
    clock.on_sleep = [&] { tree.write("sys/class/powercap/intel-rapl:0/energy_uj", "26846281600\n"); };
    const auto watts = SysfsSensors(tree.root(), clock).read_package_power();
    ASSERT_TRUE(watts.has_value()) << watts.error().message;
    EXPECT_DOUBLE_EQ(*watts, 6.84);

    // The untouched sample counter does not move.
    clock.on_sleep = nullptr;
    EXPECT_EQ(SysfsSensors(kSampleMachine, clock).read_package_power().error(),
              HalError::invalid_data("compteur d'énergie figé entre deux lectures"));
}

TEST(SysfsSensors, OtherSensorLayouts) {
    SteppedClock clock;
    FixtureTree tree;
    SysfsSensors sensors(tree.root(), clock);
    EXPECT_EQ(sensors.read_cpu_temperature().error(),
              HalError::unavailable("aucune sonde de température processeur (coretemp, k10temp)"));
    EXPECT_EQ(sensors.read_package_power().error().kind, HalError::Unavailable);

    // AMD: Tdie is preferred over Tctl, which carries an offset on some models.
    tree.write("sys/class/hwmon/hwmon2/name", "k10temp\n");
    tree.write("sys/class/hwmon/hwmon2/temp1_label", "Tctl\n");
    tree.write("sys/class/hwmon/hwmon2/temp1_input", "71250\n");
    tree.write("sys/class/hwmon/hwmon2/temp2_label", "Tdie\n");
    tree.write("sys/class/hwmon/hwmon2/temp2_input", "61250\n");
    EXPECT_EQ(sensors.read_cpu_temperature().value(), 61.25);

    tree.write("sys/class/hwmon/hwmon2/temp2_input", "-40000\n");
    EXPECT_EQ(sensors.read_cpu_temperature().error(),
              HalError::invalid_data("sonde k10temp hors plage plausible : -40.0 °C"));
}
