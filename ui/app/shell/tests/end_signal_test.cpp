// The real desktop program, started in a process of its own on a copy of the sample machine
// (offscreen, with its own home, configuration and runtime folders), ended by a signal as a
// session's end or `kill` ends it: it ends as Quit does.
#include "desktop_program.hpp"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velarin::ui {
namespace {

using namespace program_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// On battery at 20 % with the low-battery option on, the program has put the power saver on; a
// TERM puts the performance plan back and journals it, as Quit does.
TEST(EndSignal, TermPutsThePlanBackJournalsItAndReleasesTheHold) {
    DesktopProgram program;
    write_text(program.machine() / "sys/firmware/acpi/platform_profile", "performance\n");
    const fs::path battery = program.machine() / "sys/class/power_supply/BAT0";
    write_text(battery / "capacity", "20\n");
    write_text(battery / "energy_now", "4288000\n");
    write_text(battery / "status", "Discharging\n");
    write_text(program.machine() / "sys/class/power_supply/AC/online", "0\n");
    write_text(program.config() / "preferences", "auto_quiet=true\n");

    ASSERT_TRUE(program.start());
    // The first low-battery check comes 15 s after the start.
    ASSERT_TRUE(eventually([&] { return program.plan() == "low-power"; }, 90s)) << program.errors();
    ASSERT_TRUE(program.socket_present());

    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
    EXPECT_EQ(program.plan(), "performance");
    std::istringstream journal(read_text(program.config() / "journal.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(journal, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << read_text(program.config() / "journal.log");
    EXPECT_NE(lines[0].find("économie d'énergie (batterie faible)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("plan d'alimentation"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("économie d'énergie (batterie faible)"), std::string::npos) << lines[1];
    EXPECT_FALSE(program.socket_present()) << "the single-instance socket is removed";
}

// The other signals that end a session or a terminal's program end it the same orderly way.
TEST(EndSignal, InterruptAndHangUpEndTheProgramInOrder) {
    for (const int number : {SIGINT, SIGHUP}) {
        DesktopProgram program;
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(eventually([&] { return program.socket_present(); }, 60s)) << program.errors();
        program.signal(number);
        EXPECT_EQ(program.wait_end(30s), 0) << "signal " << number << ": " << program.errors();
        EXPECT_FALSE(program.socket_present()) << "signal " << number;
    }
}

// With the energy counter stalled (its reads never return, or take 3 s each), a TERM comes while
// the reading thread is blocked in its read: the end gives that thread a short bounded wait and the
// process ends in its orderly way with the thread still blocked, well within the two seconds that
// the end used to wait for that thread alone.
TEST(EndSignal, TermEndsTheProgramAtOnceWhileTheEnergyCounterIsStalled) {
    for (const std::string read_time : {"never", "3000"}) {
        SCOPED_TRACE("reads taking " + read_time);
        DesktopProgram program;
        const fs::path stalled = program.runtime() / "stalled";
        ASSERT_TRUE(program.start({"LD_PRELOAD=" VELARIN_STALLED_READ, "VELARIN_STALL_MS=" + read_time,
                                   "VELARIN_STALL_MARK=" + stalled.string()}));
        ASSERT_TRUE(eventually([&] { return program.socket_present() && fs::exists(stalled); }, 60s))
            << program.errors();

        const auto sent = std::chrono::steady_clock::now();
        program.signal(SIGTERM);
        EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s) << "the end waited for the stalled read";
        EXPECT_FALSE(program.socket_present()) << "the single-instance socket is removed";
    }
}

// The milliseconds from the end request to the step `step` of the end, as the program times them
// (VELARIN_END_TIMES): "fin : <step> <ms> ms (+<ms> ms)"; nothing when the end has no such line.
std::optional<double> end_step_ms(const std::string& errors, const std::string& step) {
    const std::string prefix = "fin : " + step + " ";
    const auto at = errors.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(errors.c_str() + at + prefix.size(), nullptr);
}

// Each of the program's reads made to hang in turn (its reads never return; where a page's
// selection makes the read, the window opens on that page): the window's thread goes on serving
// events, so that the end request is served by it (the windows hidden soon after the request, not
// by the watchdog), and SIGTERM ends the program, with status 0 and its hold released. The
// strict count (20 of 20 within a second, on a busy processor) is bench/end-request.sh's.
TEST(EndSignal, TermEndsTheProgramWhicheverReadHangs) {
    const struct Row {
        const char* read;
        const char* file;
        const char* page;  // the page the window opens on, or none
    } rows[] = {
        {"memory", "proc/meminfo", nullptr},
        {"processor counters", "proc/stat", nullptr},
        {"processor clock", "cpu0/cpufreq/scaling_cur_freq", nullptr},
        {"battery power", "BAT0/power_now", nullptr},
        {"mains", "AC/online", nullptr},
        {"graphics", "card0/device/gpu_busy_percent", nullptr},
        {"processor temperature", "hwmon3/temp1_input", nullptr},
        {"processor temperature, Thermal page", "hwmon3/temp1_input", "4"},
        {"energy counter", "intel-rapl:0/energy_uj", nullptr},
        {"thermal zones", "thermal_zone0/temp", nullptr},
        {"platform profile, Performance page", "acpi/platform_profile", "3"},
        {"keyboard backlight, Devices page", "kbd_backlight/brightness", "6"},
        {"interface probes, Diagnostics page", "acpi/platform_profile", "11"},
        {"start-up report", "proc/cpuinfo", nullptr},
        {"firmware table", "dmi/tables/DMI", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        DesktopProgram program;
        const fs::path stalled = program.runtime() / "stalled";
        std::vector<std::string> environment = {"LD_PRELOAD=" VELARIN_STALLED_READ,
                                                std::string("VELARIN_STALL_FILE=") + row.file,
                                                "VELARIN_STALL_MARK=" + stalled.string(), "VELARIN_END_TIMES=1"};
        if (row.page != nullptr) environment.push_back(std::string("VELARIN_OPEN_PAGE=") + row.page);
        ASSERT_TRUE(program.start(environment));
        ASSERT_TRUE(eventually([&] { return program.socket_present() && fs::exists(stalled); }, 60s))
            << program.errors();

        program.signal(SIGTERM);
        EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
        const std::string errors = program.errors();
        const auto hidden = end_step_ms(errors, "windows hidden");
        ASSERT_TRUE(hidden) << "served by the window's thread: " << errors;
        EXPECT_LT(*hidden, 3000.0) << errors;
        EXPECT_EQ(errors.find("windows hidden (elsewhere)"), std::string::npos) << errors;
        EXPECT_FALSE(program.socket_present()) << "the single-instance socket is removed";
    }
}

// The window's thread itself stuck (here in the read of the preferences at start, which hangs): the
// end request is served from another thread within its time, the plan put back and the hold
// released there, and the program ends with status 0.
TEST(EndSignal, TermEndsTheProgramWhenTheWindowsThreadIsStuck) {
    DesktopProgram program;
    write_text(program.config() / "preferences", "auto_quiet=true\n");
    const fs::path stalled = program.runtime() / "stalled";
    ASSERT_TRUE(program.start({"LD_PRELOAD=" VELARIN_STALLED_READ, "VELARIN_STALL_FILE=Velarin/preferences",
                               "VELARIN_STALL_MARK=" + stalled.string(), "VELARIN_END_TIMES=1"}));
    ASSERT_TRUE(eventually([&] { return fs::exists(stalled); }, 60s)) << program.errors();
    const auto sent = std::chrono::steady_clock::now();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s) << program.errors();
    const auto served = end_step_ms(program.errors(), "process end (elsewhere)");
    ASSERT_TRUE(served) << program.errors();
    EXPECT_LT(*served, 1000.0);
    EXPECT_FALSE(program.socket_present()) << "the single-instance socket is removed";
}

// Alive, zombies aside (a child's zombie belongs to its parent until reaped).
bool process_alive(pid_t pid) {
    const std::string stat = read_text(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto state = stat.rfind(')');
    return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
}

// A TERM while the start-up waits for the system report (its journal reader hangs, with a child
// of its own): the reader and its child are ended at once, no window is shown, and the program
// ends in its orderly way long before the report's own time limit, with nothing changed.
TEST(EndSignal, TermDuringTheStartUpReportEndsItsChildrenAndTheProgram) {
    DesktopProgram program;
    fs::create_directories(program.machine() / "var/log/journal");
    const fs::path reader = program.machine() / "usr/bin/journalctl";
    const fs::path pids = program.machine() / "reader.pids";
    write_text(reader, "#!/bin/sh\nsleep 600 &\necho \"$$ $!\" > '" + pids.string() + "'\nwait\n");
    fs::permissions(reader, fs::perms::owner_all);
    const std::string plan = program.plan();

    ASSERT_TRUE(program.start());
    pid_t shell = 0, sleeper = 0;
    ASSERT_TRUE(eventually(
        [&] {
            std::istringstream(read_text(pids)) >> shell >> sleeper;
            return sleeper > 0;
        },
        60s))
        << program.errors();
    program.signal(SIGTERM);
    // The report's own limit is 60 s and the reader's child sleeps for 600: ending sooner shows
    // that neither was waited for.
    EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
    EXPECT_TRUE(eventually([&] { return !process_alive(shell) && !process_alive(sleeper); }, 10s))
        << "the reader and its child are ended";
    EXPECT_FALSE(program.socket_present()) << "the single-instance socket is removed";
    EXPECT_EQ(program.plan(), plan);
    EXPECT_FALSE(fs::exists(program.config() / "journal.log"));
    EXPECT_FALSE(fs::exists(program.config() / "preferences"));
    EXPECT_EQ(program.errors().find("Error"), std::string::npos) << program.errors();
}

// The program's keeper killed from outside (the out-of-memory killer, a user's kill) while the
// start-up waits for the system report (its journal reader, with a child of its own): the reader
// and its child end with the keeper, and nothing of them outlives the program's end.
TEST(EndSignal, TheKeeperKilledFromOutsideTakesTheRunInProgressWithIt) {
    DesktopProgram program;
    fs::create_directories(program.machine() / "var/log/journal");
    const fs::path reader = program.machine() / "usr/bin/journalctl";
    const fs::path pids = program.machine() / "reader.pids";
    // The reader's own number, its child's and its keeper's (its run keeper's parent).
    write_text(reader, "#!/bin/sh\nsleep 600 &\necho \"$$ $! $(cut -d' ' -f4 /proc/$PPID/stat)\" > '" + pids.string() +
                           ".part'\nmv '" + pids.string() + ".part' '" + pids.string() + "'\nwait\n");
    fs::permissions(reader, fs::perms::owner_all);

    ASSERT_TRUE(program.start());
    pid_t shell = 0, sleeper = 0, keeper = 0;
    ASSERT_TRUE(eventually(
        [&] {
            std::istringstream(read_text(pids)) >> shell >> sleeper >> keeper;
            return keeper > 0;
        },
        60s))
        << program.errors();
    ASSERT_EQ(::kill(keeper, SIGKILL), 0);
    EXPECT_TRUE(eventually([&] { return !process_alive(shell) && !process_alive(sleeper); }, 10s))
        << "the reader and its child outlived their keeper";
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
    EXPECT_FALSE(process_alive(shell) || process_alive(sleeper)) << "the reader or its child outlived the end";
}

// The toolkit's redraw setting that the program chooses for itself is not passed on: the
// programs it starts (here the system report's journal reader) get the user's environment.
TEST(EndSignal, ChildrenDoNotInheritTheProgramsOwnRedrawSetting) {
    DesktopProgram program;
    fs::create_directories(program.machine() / "var/log/journal");
    const fs::path reader = program.machine() / "usr/bin/journalctl";
    const fs::path seen = program.machine() / "reader.env";
    write_text(reader, "#!/bin/sh\nenv > '" + seen.string() + ".part'\nmv '" + seen.string() + ".part' '" +
                           seen.string() + "'\n");
    fs::permissions(reader, fs::perms::owner_all);

    ASSERT_TRUE(program.start());
    ASSERT_TRUE(eventually([&] { return fs::exists(seen); }, 60s)) << program.errors();
    const std::string environment = read_text(seen);
    EXPECT_NE(environment.find("VELARIN_SYSFS_ROOT="), std::string::npos) << environment;
    EXPECT_EQ(environment.find("QT_QPA_UPDATE_IDLE_TIME"), std::string::npos) << environment;
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
}

}  // namespace
}  // namespace velarin::ui
