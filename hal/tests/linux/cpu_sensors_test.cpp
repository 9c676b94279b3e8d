// The Linux stand-in of the processor readings, on the sample ThinkPad tree and small fixtures.
#include "velarin/hal/cpu_sensors.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixture_tree.hpp"
#include "../stepped_clock.hpp"

using namespace velarin::hal;

using namespace std::chrono_literals;

TEST(SysfsSensors, SampleMachine) {
    SteppedClock clock;
    EXPECT_EQ(SysfsSensors(kSampleMachine, clock).read_cpu_temperature().value(), 52.0);  // coretemp package

    // The first reading takes the counter; the package counter then moves by 2.736 J in the
    // 400 ms until the next one: 6.84 W.
    FixtureTree tree;
    tree.copy_from(kSampleMachine);
    SysfsSensors sensors(tree.root(), clock);
    EXPECT_EQ(sensors.read_package_power().value(), std::nullopt);
    clock.at += 400ms;
    tree.write("sys/class/powercap/intel-rapl:0/energy_uj", "26846281600\n");
    const auto watts = sensors.read_package_power();
    ASSERT_TRUE(watts.has_value()) << watts.error().message;
    ASSERT_TRUE(watts->has_value());
    EXPECT_DOUBLE_EQ(**watts, 6.84);

    // A counter that did not move since the last reading.
    clock.at += 1s;
    EXPECT_EQ(sensors.read_package_power().error(),
              HalError::invalid_data("compteur d'énergie figé entre deux lectures"));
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

    // The energy counter: gone, then back; the reading after its return only takes it again.
    const std::string energy = "sys/class/powercap/intel-rapl:0/energy_uj";
    ASSERT_EQ(sensors.read_package_power().value(), std::nullopt);
    std::filesystem::remove(tree.root() / energy);
    clock.at += 1s;
    EXPECT_EQ(sensors.read_package_power().error().kind, HalError::Unavailable);
    tree.write(energy, "1000000\n");
    clock.at += 1s;
    EXPECT_EQ(sensors.read_package_power().value(), std::nullopt);
    tree.write(energy, "3000000\n");
    clock.at += 1s;
    EXPECT_EQ(sensors.read_package_power().value(), 2.0);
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
