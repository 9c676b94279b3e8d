// The Linux stand-in of the Windows counters, on the sample ThinkPad tree and small fixtures.
#include "velarin/hal/platform_probe.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixture_tree.hpp"

using namespace velarin::hal;

TEST(LinuxProbe, ReadsTheSampleMachine) {
    LinuxProbe probe(kSampleMachine);
    EXPECT_EQ(probe.memory_status().value(), (MemoryStatus{16255584ull * 1024, 10734592ull * 1024}));

    // Counters are in ten-millionths of a second, while /proc/stat counts clock ticks. At 100
    // ticks per second, one tick is 100,000 units. The rate is asked of the machine running the
    // test, so the expected values follow it.
    const std::uint64_t unit = 10'000'000u / static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    const auto times = probe.cpu_times().value();
    // Idle time is the idle column plus the iowait column.
    EXPECT_EQ(times.idle, (25918340ull + 40231) * unit);
    // Kernel time includes idle time, as the Windows counters do, so the two idle columns are
    // added again. A caller working out the load has to subtract idle from kernel plus user.
    EXPECT_EQ(times.kernel, (611027ull + 12873 + 25918340 + 40231) * unit);
    EXPECT_EQ(times.user, (1843512ull + 2218) * unit);

    const auto cores = probe.per_core_counters().value();
    ASSERT_EQ(cores.size(), 4u);
    // Each core follows the same rules as the totals: the idle sum 6452108 + 10844 appears once
    // alone and once more within kernel time.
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
    // The variable is read when a probe is built without a root, so each check builds a new one.
    // An empty value counts as unset and gives the real root.
    EXPECT_EQ(LinuxProbe().root(), kSampleMachine);
    ::setenv("VELARIN_SYSFS_ROOT", "", 1);
    EXPECT_EQ(LinuxProbe().root(), "/");
    ::unsetenv("VELARIN_SYSFS_ROOT");
    EXPECT_EQ(LinuxProbe().root(), "/");
}

TEST(LinuxProbe, MissingSourcesGiveTheWindowsErrors) {
    FixtureTree empty;
    // One probe serves the whole test, so the files written further down also show that a source
    // missing at first is found once it appears.
    LinuxProbe probe(empty.root());
    EXPECT_EQ(probe.memory_status().error().kind, HalError::Unavailable);
    EXPECT_EQ(probe.cpu_times().error().kind, HalError::Unavailable);
    EXPECT_EQ(probe.gpu_utilisation().error(), HalError::unavailable("aucun moteur GPU actif"));
    EXPECT_EQ(probe.battery_state().error(),
              HalError::unavailable("aucune batterie : la puissance secteur n'est pas exposée par Windows"));
    // A tree without power supplies is not an error for this call: it returns a status whose
    // fields are unknown.
    EXPECT_EQ(probe.power_status().value(),
              (PowerStatus{AcLineStatus::Unknown, BatteryPresence::Unknown, std::nullopt}));

    empty.write("proc/meminfo", "MemTotal: 100 kB\n");
    // A file that exists but lacks a needed line is invalid data, whereas a missing file is
    // unavailable.
    EXPECT_EQ(probe.memory_status().error(), HalError::invalid_data("/proc/meminfo : MemTotal ou MemAvailable absent"));
    empty.write("proc/stat", "intr 1 2 3\n");
    EXPECT_EQ(probe.cpu_times().error(), HalError::invalid_data("/proc/stat : ligne cpu absente"));
    // The summary line alone is enough for total times but names no processor, so the per-core
    // call has nothing to report.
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
    // The mouse battery is left out because of its Device scope; otherwise its 40 % would show
    // here. With a mains supply known, the battery is absent and no longer unknown.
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
    // 12 V times 1.5 A gives 18 W, and 1,000,000 of 4,000,000 µAh is 25 %. No remaining time is
    // given while the battery charges.
    EXPECT_EQ(probe.battery_state().value(), (BatteryPower{18.0, 25, std::nullopt, true}));
    EXPECT_EQ(probe.power_status().value(), (PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 25}));

    // Full on mains: no measurable rate, as on Windows.
    tree.write("sys/class/power_supply/BAT1/status", "Full\n");
    tree.write("sys/class/power_supply/BAT1/current_now", "0\n");
    EXPECT_EQ(probe.battery_state().error(),
              HalError::unavailable("batterie sur secteur : consommation non mesurée par Windows"));
}

// The files stay open between readings; a battery that goes away, reports itself absent or
// comes back is still seen.
TEST(LinuxProbe, BatteryThatComesAndGoes) {
    FixtureTree tree;
    tree.copy_from(kSampleMachine);
    LinuxProbe probe(tree.root());
    const auto battery = tree.root() / "sys/class/power_supply/BAT0";
    ASSERT_EQ(probe.battery_state().value(), (BatteryPower{6.84, 71, 134, false}));
    tree.write("sys/class/power_supply/BAT0/capacity", "70\n");
    // Only the capacity file changed, and the status follows it to 70. The 71 % of battery_state
    // above is worked out from the energy left and the full energy.
    EXPECT_EQ(probe.power_status().value(), (PowerStatus{AcLineStatus::Offline, BatteryPresence::Present, 70}));

    std::filesystem::remove_all(battery);
    EXPECT_EQ(probe.battery_state().error(),
              HalError::unavailable("aucune batterie : la puissance secteur n'est pas exposée par Windows"));
    // The mains supply is still in the tree, so the line stays offline and the battery is absent,
    // not unknown.
    EXPECT_EQ(probe.power_status().value(),
              (PowerStatus{AcLineStatus::Offline, BatteryPresence::Absent, std::nullopt}));

    std::filesystem::copy(kSampleMachine / "sys/class/power_supply/BAT0", battery,
                          std::filesystem::copy_options::recursive);
    EXPECT_EQ(probe.battery_state().value(), (BatteryPower{6.84, 71, 134, false}));

    // The folder and its other files remain, but a battery that reports itself not present is
    // treated like one that is gone.
    tree.write("sys/class/power_supply/BAT0/present", "0\n");
    EXPECT_FALSE(probe.battery_state().has_value());
    EXPECT_EQ(probe.power_status().value().battery, BatteryPresence::Absent);
    tree.write("sys/class/power_supply/BAT0/present", "1\n");
    EXPECT_EQ(probe.power_status().value().battery, BatteryPresence::Present);
}

// /proc/stat is read once for the processor times and the per-core counters of one step.
TEST(LinuxProbe, OneReadOfProcStatPerStep) {
    FixtureTree tree;
    LinuxProbe probe(tree.root());
    const std::uint64_t unit = 10'000'000u / static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    tree.write("proc/stat", "cpu  10 0 10 80 0 0 0 0\ncpu0 10 0 10 80 0 0 0 0\n");
    // Asking for the processor times reads the file and leaves that reading for the next per-core
    // call, which uses it up. This is why the first per-core call below still gives 10 after the
    // file says 20, and the second gives 20.
    ASSERT_EQ(probe.cpu_times().value().user, 10 * unit);
    tree.write("proc/stat", "cpu  20 0 10 80 0 0 0 0\ncpu0 20 0 10 80 0 0 0 0\n");
    EXPECT_EQ(probe.per_core_counters().value().at(0).user, 10 * unit);  // the step's reading
    EXPECT_EQ(probe.per_core_counters().value().at(0).user, 20 * unit);  // a new step reads again
    EXPECT_EQ(probe.cpu_times().value().user, 20 * unit);
}

// A machine with many processors: /proc/stat longer than one page, a clock per processor, and
// processors that go offline and come back.
TEST(LinuxProbe, ManyProcessorsAndTheirClocks) {
    FixtureTree tree;
    LinuxProbe probe(tree.root());
    // Writes a /proc/stat for `processors` processors, leaving out the one numbered `skipped`; -1
    // leaves out none.
    const auto write_stat = [&](int processors, int skipped) {
        std::string stat = "cpu  1 2 3 4 5 6 7 8 0 0\n";
        for (int i = 0; i < processors; ++i) {
            if (i == skipped) continue;
            stat += "cpu" + std::to_string(i) + " 1 2 3 4 5 6 7 8 0 0\n";
        }
        // The run of spaces makes this one line longer than a usual 4096-byte page, so the file
        // cannot be taken in with a single read of that size.
        stat += "intr 1" + std::string(20000, ' ') + "2\nctxt 3\n";
        tree.write("proc/stat", stat);
    };
    for (int i = 0; i < 64; ++i) {
        // The file is in kHz: processor 63 gets 1,063,000, which is reported as 1063 MHz. Every
        // processor has its own clock, so a mix-up between them would show.
        tree.write("sys/devices/system/cpu/cpu" + std::to_string(i) + "/cpufreq/scaling_cur_freq",
                   std::to_string(1'000'000 + i * 1000) + "\n");
    }
    write_stat(64, -1);
    auto cores = probe.per_core_counters().value();
    ASSERT_EQ(cores.size(), 64u);
    EXPECT_EQ(cores[63].mhz, 1063u);

    write_stat(64, 3);  // cpu3 offline
    cores = probe.per_core_counters().value();
    ASSERT_EQ(cores.size(), 63u);
    // Results are listed in the order of the file, not by processor number: with cpu3 gone, index
    // 3 is cpu4, at 1004 MHz.
    EXPECT_EQ(cores[3].mhz, 1004u);

    // A clock that appears for a processor that had none is found once the processors change.
    std::filesystem::remove(tree.root() / "sys/devices/system/cpu/cpu3/cpufreq/scaling_cur_freq");
    write_stat(64, -1);
    EXPECT_EQ(probe.per_core_counters().value()[3].mhz, std::nullopt);
    tree.write("sys/devices/system/cpu/cpu3/cpufreq/scaling_cur_freq", "2000000\n");
    // Both files are written with no reading in between, so the probe never sees cpu7 missing and
    // finds the same processors as before. Only the later write, which is followed by a reading,
    // makes it look for the new clock of cpu3.
    write_stat(64, 7);
    write_stat(64, -1);
    (void)probe.per_core_counters();
    EXPECT_EQ(probe.per_core_counters().value()[3].mhz, std::nullopt);  // same processors: not tried again
    write_stat(64, 7);
    EXPECT_EQ(probe.per_core_counters().value()[3].mhz, 2000u);
}

// Up to 32 processors every clock is read at each call; beyond, 32 a call in turn, the others
// keeping their last reading, every clock read within count / 32 calls (the first call reads all).
TEST(LinuxProbe, ClocksOfManyProcessorsAreReadInTurn) {
    // 32 is the largest count for which every clock is read each time, and 40 is beyond it.
    for (const int processors : {32, 40}) {
        FixtureTree tree;
        LinuxProbe probe(tree.root());
        std::string stat = "cpu  1 2 3 4 5 6 7 8 0 0\n";
        for (int i = 0; i < processors; ++i) stat += "cpu" + std::to_string(i) + " 1 2 3 4 5 6 7 8 0 0\n";
        tree.write("proc/stat", stat);
        const auto set_clocks = [&](int base_mhz) {
            for (int i = 0; i < processors; ++i) {
                tree.write("sys/devices/system/cpu/cpu" + std::to_string(i) + "/cpufreq/scaling_cur_freq",
                           std::to_string((base_mhz + i) * 1000) + "\n");
            }
        };
        // Which processors show the clocks of `base_mhz`.
        const auto showing = [&](int base_mhz) {
            std::vector<int> found;
            const auto cores = probe.per_core_counters().value();
            for (int i = 0; i < processors; ++i) {
                if (cores[static_cast<std::size_t>(i)].mhz == static_cast<std::uint32_t>(base_mhz + i))
                    found.push_back(i);
            }
            return found;
        };
        const auto range = [](int from, int to) {
            std::vector<int> r;
            for (int i = from; i < to; ++i) r.push_back(i);
            return r;
        };
        set_clocks(1000);
        EXPECT_EQ(showing(1000), range(0, processors)) << processors;
        set_clocks(2000);
        if (processors == 32) {
            EXPECT_EQ(showing(2000), range(0, 32));
            continue;
        }
        // 32..39 and 0..23 this call; 24..31 next.
        std::vector<int> second = range(0, 24);
        std::vector<int> rest = range(32, 40);
        second.insert(second.end(), rest.begin(), rest.end());
        EXPECT_EQ(showing(2000), second);
        // This call goes on from 24, and the processors it does not reach keep the new clocks they
        // got from the call before.
        EXPECT_EQ(showing(2000), range(0, 40));
    }
}

TEST(LinuxProbe, GraphicsCardThatGoesAway) {
    FixtureTree tree;
    LinuxProbe probe(tree.root());
    tree.write("sys/class/drm/card0/device/gpu_busy_percent", "12\n");
    tree.write("sys/class/drm/card1/device/gpu_busy_percent", "30\n");
    // With several cards the busiest one counts: 30 out of 12 and 30, then 45 once card0 rises
    // above card1.
    EXPECT_EQ(probe.gpu_utilisation().value(), 30.0);
    tree.write("sys/class/drm/card0/device/gpu_busy_percent", "45\n");
    EXPECT_EQ(probe.gpu_utilisation().value(), 45.0);
    std::filesystem::remove_all(tree.root() / "sys/class/drm/card0");
    EXPECT_EQ(probe.gpu_utilisation().value(), 30.0);
    std::filesystem::remove_all(tree.root() / "sys/class/drm/card1");
    EXPECT_EQ(probe.gpu_utilisation().error(), HalError::unavailable("aucun moteur GPU actif"));
    tree.write("sys/class/drm/card2/device/gpu_busy_percent", "5\n");
    // Losing every card is not final: a card that appears under a new name is found by the next
    // call.
    EXPECT_EQ(probe.gpu_utilisation().value(), 5.0);
}
