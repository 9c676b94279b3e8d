// The Linux stand-in of the Windows counters, on the sample ThinkPad tree and small fixtures.
#include "velarin/hal/platform_probe.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "fixture_tree.hpp"

using namespace velarin::hal;

TEST(LinuxProbe, ReadsTheSampleMachine) {
    LinuxProbe probe(kSampleMachine);
    EXPECT_EQ(probe.memory_status().value(), (MemoryStatus{16255584ull * 1024, 10734592ull * 1024}));

    const std::uint64_t unit = 10'000'000u / static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    const auto times = probe.cpu_times().value();
    EXPECT_EQ(times.idle, (25918340ull + 40231) * unit);
    EXPECT_EQ(times.kernel, (611027ull + 12873 + 25918340 + 40231) * unit);
    EXPECT_EQ(times.user, (1843512ull + 2218) * unit);

    const auto cores = probe.per_core_counters().value();
    ASSERT_EQ(cores.size(), 4u);
    EXPECT_EQ(cores[0], (CoreCounters{2400, (6452108ull + 10844) * unit, (158922ull + 9120 + 6452108 + 10844) * unit,
                                      (472013ull + 561) * unit}));
    EXPECT_EQ(cores[1].mhz, 2500u);
    EXPECT_EQ(cores[2].mhz, 800u);
    EXPECT_EQ(cores[3].mhz, 2893u);

    EXPECT_EQ(probe.gpu_utilisation().value(), 7.0);
    // 15.23 Wh left of 21.44 at 6.84 W: 71 %, 8015 s, so 134 minutes.
    EXPECT_EQ(probe.battery_state().value(), (BatteryPower{6.84, 71, 134, false}));
    EXPECT_EQ(probe.power_status().value(), (PowerStatus{AcLineStatus::Offline, BatteryPresence::Present, 71}));
}

TEST(LinuxProbe, ReportAndKeyboardReadBelowItsRoot) {
    LinuxProbe probe(kSampleMachine);
    const auto report = probe.run_system_report();
    ASSERT_TRUE(report) << report.error().message;
    ASSERT_TRUE(report->cpu);
    EXPECT_EQ(report->cpu->name, "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz");
    // No service listens in the test: the client falls back to the tree's keyboard LED.
    const auto keyboard = probe.keyboard_read();
    ASSERT_TRUE(keyboard) << keyboard.error().message;
    EXPECT_EQ(*keyboard, (KeyboardState{true, KeyboardSource::ThinkPadPm, 1, 2}));
}

TEST(LinuxProbe, RootComesFromTheEnvironment) {
    ::setenv("VELARIN_SYSFS_ROOT", kSampleMachine.c_str(), 1);
    EXPECT_EQ(LinuxProbe().root(), kSampleMachine);
    ::setenv("VELARIN_SYSFS_ROOT", "", 1);
    EXPECT_EQ(LinuxProbe().root(), "/");
    ::unsetenv("VELARIN_SYSFS_ROOT");
    EXPECT_EQ(LinuxProbe().root(), "/");
}

TEST(LinuxProbe, MissingSourcesGiveTheWindowsErrors) {
    FixtureTree empty;
    LinuxProbe probe(empty.root());
    EXPECT_EQ(probe.memory_status().error().kind, HalError::Unavailable);
    EXPECT_EQ(probe.cpu_times().error().kind, HalError::Unavailable);
    EXPECT_EQ(probe.gpu_utilisation().error(), HalError::unavailable("aucun moteur GPU actif"));
    EXPECT_EQ(probe.battery_state().error(),
              HalError::unavailable("aucune batterie : la puissance secteur n'est pas exposée par Windows"));
    EXPECT_EQ(probe.power_status().value(), (PowerStatus{AcLineStatus::Unknown, BatteryPresence::Unknown, std::nullopt}));

    empty.write("proc/meminfo", "MemTotal: 100 kB\n");
    EXPECT_EQ(probe.memory_status().error(),
              HalError::invalid_data("/proc/meminfo : MemTotal ou MemAvailable absent"));
    empty.write("proc/stat", "intr 1 2 3\n");
    EXPECT_EQ(probe.cpu_times().error(), HalError::invalid_data("/proc/stat : ligne cpu absente"));
    empty.write("proc/stat", "cpu  1 2 3 4\n");
    EXPECT_EQ(probe.per_core_counters().error(), HalError::unavailable("aucun cœur logique rapporté"));
}

TEST(LinuxProbe, PowerSupplyVariants) {
    FixtureTree tree;
    LinuxProbe probe(tree.root());
    // A desktop: mains only, and a mouse battery that is not the system's.
    tree.write("sys/class/power_supply/ACAD/type", "Mains\n");
    tree.write("sys/class/power_supply/ACAD/online", "1\n");
    tree.write("sys/class/power_supply/hidpp_battery_0/type", "Battery\n");
    tree.write("sys/class/power_supply/hidpp_battery_0/scope", "Device\n");
    tree.write("sys/class/power_supply/hidpp_battery_0/capacity", "40\n");
    EXPECT_EQ(probe.power_status().value(), (PowerStatus{AcLineStatus::Online, BatteryPresence::Absent, std::nullopt}));
    EXPECT_FALSE(probe.battery_state().has_value());

    // A battery reporting charge (µAh) and current (µA) instead of energy and power, charging.
    tree.write("sys/class/power_supply/BAT1/type", "Battery\n");
    tree.write("sys/class/power_supply/BAT1/status", "Charging\n");
    tree.write("sys/class/power_supply/BAT1/voltage_now", "12000000\n");
    tree.write("sys/class/power_supply/BAT1/charge_full", "4000000\n");
    tree.write("sys/class/power_supply/BAT1/charge_now", "1000000\n");
    tree.write("sys/class/power_supply/BAT1/current_now", "1500000\n");
    tree.write("sys/class/power_supply/BAT1/capacity", "25\n");
    EXPECT_EQ(probe.battery_state().value(), (BatteryPower{18.0, 25, std::nullopt, true}));
    EXPECT_EQ(probe.power_status().value(), (PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 25}));

    // Full on mains: no measurable rate, as on Windows.
    tree.write("sys/class/power_supply/BAT1/status", "Full\n");
    tree.write("sys/class/power_supply/BAT1/current_now", "0\n");
    EXPECT_EQ(probe.battery_state().error(),
              HalError::unavailable("batterie sur secteur : consommation non mesurée par Windows"));
}
