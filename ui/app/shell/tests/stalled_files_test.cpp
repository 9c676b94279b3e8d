// The program over the sample machine's own files, with the monitoring threads reading them for
// real, and one of them (or two at once) made to hang as a hung driver does: the stalled-read
// library, loaded into a child process of this test program, makes the file's reads never return.
// In each row the window's thread goes on serving events, only the figures of the hung source go
// blank, each card saying how long it has had no reading, and every other figure is there; a hung
// processor temperature is filled in from the system report's thermal zones, the card saying so
// with the report's age.
//
// Each row runs in a child process (this test, started again with VELARIN_STALLED_FILES_ROW): a
// hung read is never released, so the child ends its process when it has checked its row. The
// rows run side by side; each waits for the state it checks, with a bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app.hpp"
#include "temp_dir.hpp"
#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/single_instance.hpp"
#include "velarin/ui/window/window_enums.hpp"

extern char** environ;

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path kSampleMachine = fs::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

// The figures a user reads: the Thermal page's three cards, then the Supervision page's four.
enum class Figure { Temperature, Frequency, Power, Processor, Memory, Graphics, Battery };
constexpr Figure kFigures[] = {Figure::Temperature, Figure::Frequency, Figure::Power,  Figure::Processor,
                               Figure::Memory,      Figure::Graphics,  Figure::Battery};
constexpr std::string_view kFigureNames[] = {"temperature", "frequency", "power",  "processor load",
                                             "memory",      "graphics",  "battery"};

// How a figure shows in a row.
enum class Shown {
    Present,   // not blanked by a stall: a value, or the card's own reason for none
    Blank,     // "—", the card's note saying how long it has had no reading
    FilledIn,  // a value, the note naming the thermal zones and their age
};

// A detail row of a page's section as it must read: the first row of `page` whose label is
// `label`, and its value.
struct SectionRow {
    PageIndex page;
    const char* label;
    const char* value;
};

struct Row {
    const char* name;
    const char* files;                                // the ends of the hung files' paths, separated by commas
    std::vector<std::pair<Figure, Shown>> differing;  // every other figure is present
    std::vector<SectionRow> sections = {};            // what the system report's parts say
    const char* wear_alert = nullptr;                 // the battery wear alert's explanation
};

constexpr const char* kNotRead = "not read: no answer within 10 s";

const Row kRows[] = {
    {"memory", "proc/meminfo", {{Figure::Memory, Shown::Blank}}},
    {"processor counters", "proc/stat", {{Figure::Processor, Shown::Blank}, {Figure::Frequency, Shown::Blank}}},
    {"processor clock",
     "cpu0/cpufreq/scaling_cur_freq",
     {{Figure::Processor, Shown::Blank}, {Figure::Frequency, Shown::Blank}}},
    {"battery power", "BAT0/power_now", {{Figure::Battery, Shown::Blank}}},
    {"mains", "AC/online", {}},
    {"graphics", "card0/device/gpu_busy_percent", {{Figure::Graphics, Shown::Blank}}},
    {"energy counter", "intel-rapl:0/energy_uj", {{Figure::Power, Shown::Blank}}},
    {"processor temperature", "hwmon3/temp1_input", {{Figure::Temperature, Shown::FilledIn}}},
    {"processor temperature and thermal zones",
     "hwmon3/temp1_input,thermal_zone0/temp",
     {{Figure::Temperature, Shown::Blank}}},
    {"processor temperature and energy counter",
     "hwmon3/temp1_input,intel-rapl:0/energy_uj",
     {{Figure::Temperature, Shown::FilledIn}, {Figure::Power, Shown::Blank}}},
    {"memory and graphics",
     "proc/meminfo,card0/device/gpu_busy_percent",
     {{Figure::Memory, Shown::Blank}, {Figure::Graphics, Shown::Blank}}},
    // The system report's sources: the one hung holds only its own part, which says it was not
    // read (never that the machine lacks it); the others are read.
    {"report: power plan",
     "acpi/platform_profile",
     {},
     {{kPerformancePage, "Power plan", kNotRead},
      {kBatteryPage, "Design capacity", "23.2 Wh"},
      {kThermalPage, "acpitz", "45.0 \u00b0C"}},
     "wear 7.6 % (< 30 %)"},
    // The live battery reading reads the full charge too.
    {"report: battery capacity",
     "BAT0/energy_full",
     {{Figure::Battery, Shown::Blank}},
     {{kBatteryPage, "Design capacity", kNotRead},
      {kBatteryPage, "Charge cycles", kNotRead},
      {kPerformancePage, "Power plan", "Balanced"}},
     "design and current capacities not read: no answer within 10 s"},
    {"report: thermal zone",
     "thermal_zone0/temp",
     {},
     {{kThermalPage, "Data", kNotRead}, {kPerformancePage, "Power plan", "Balanced"}}},
    {"report: power plan and battery capacity",
     "acpi/platform_profile,BAT0/energy_full",
     {{Figure::Battery, Shown::Blank}},
     {{kPerformancePage, "Power plan", kNotRead}, {kBatteryPage, "Full charge capacity", kNotRead}}},
};

Shown expected_for(const Row& row, Figure figure) {
    for (const auto& [which, shown] : row.differing) {
        if (which == figure) return shown;
    }
    return Shown::Present;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What the window shows of each figure, and whether each is as the row expects.
struct Reading {
    std::string value, note;
};

Reading reading_of(const App& app, Figure figure) {
    const int index = static_cast<int>(figure);
    const rows::StatCard card =
        index < 3 ? app.main_window().thermal_cards()->at(index) : app.main_window().monitor_cards()->at(index - 3);
    return {card.value.toStdString(), card.footnote.toStdString()};
}

bool starts_with(const std::string& text, std::string_view start) { return text.rfind(start, 0) == 0; }

bool as_expected(const Reading& reading, Shown shown) {
    switch (shown) {
        case Shown::Present:  // a value, or a blank for a reason of its own (a copy's counters do not move)
            return !reading.value.empty() && !starts_with(reading.note, "no reading for ") &&
                   !starts_with(reading.note, "slow reading ");
        case Shown::Blank:
            return reading.value == "\u2014" && starts_with(reading.note, "no reading for ");
        case Shown::FilledIn:
            return reading.value != "\u2014" && starts_with(reading.note, "ACPI thermal zone \u00b7 ") &&
                   reading.note.ends_with(" s ago");
    }
    return false;
}

// The figures of `page` (the Thermal page's or the Supervision page's) all as the row expects.
bool page_as_expected(const App& app, const Row& row, PageIndex page) {
    for (const Figure figure : kFigures) {
        const bool on_thermal_page = static_cast<int>(figure) < 3;
        if (on_thermal_page != (page == kThermalPage)) continue;
        if (!as_expected(reading_of(app, figure), expected_for(row, figure))) return false;
    }
    return true;
}

std::string figures_text(const App& app) {
    std::string text;
    for (const Figure figure : kFigures) {
        const Reading reading = reading_of(app, figure);
        text +=
            std::string(kFigureNames[static_cast<int>(figure)]) + ": " + reading.value + " (" + reading.note + ")\n";
    }
    return text;
}

// The section rows and the wear alert of `row` as it expects them.
bool sections_as_expected(const App& app, const Row& row) {
    for (const SectionRow& expected : row.sections) {
        DetailRowModel* rows = app.main_window().source_rows()->rows_of(expected.page);
        bool found = false;
        for (int i = 0; rows != nullptr && i < rows->count() && !found; ++i) {
            const rows::DetailRow shown = rows->at(i);
            if (shown.label.toStdString() != expected.label) continue;
            if (shown.value.toStdString() != expected.value) return false;
            found = true;
        }
        if (!found) return false;
    }
    return row.wear_alert == nullptr || app.main_window().alert_rows()->at(0).detail.toStdString() == row.wear_alert;
}

std::string sections_text(const App& app, const Row& row) {
    std::string text;
    for (const SectionRow& expected : row.sections) {
        DetailRowModel* rows = app.main_window().source_rows()->rows_of(expected.page);
        for (int i = 0; rows != nullptr && i < rows->count(); ++i)
            text += std::to_string(expected.page) + " " + rows->at(i).label.toStdString() + ": " +
                    rows->at(i).value.toStdString() + "\n";
    }
    return text + "wear alert: " + app.main_window().alert_rows()->at(0).detail.toStdString() + "\n";
}

// The child's side: the program's start-up and monitoring over the machine named by
// VELARIN_SYSFS_ROOT, the row's files hung by the library its parent loaded into it.
void check_row(const Row& row, const fs::path& folder) {
    const fs::path mark = folder / "stalled";
    AppServices services = platform_services();
    services.config_folder = folder / "config";
    SingleInstanceOptions instance;
    instance.folder = folder / "instance";
    instance.user = "tester";
    fs::create_directories(folder / "instance");
    InstanceCheck check = ensure_single_instance(instance);
    ASSERT_TRUE(check.guard);
    App app(std::move(services), std::move(check.guard));
    const auto started = app.start(std::vector<std::string>{"--lang", "en"});
    ASSERT_TRUE(started) << (started ? "" : started.error().toStdString());
    app.main_window().window()->show();
    app.window_sink().set(main_window::page_index, static_cast<std::int32_t>(kThermalPage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(mark); }, 60000)) << "no read of the row's files hung";

    // The window's thread answers while the read hangs: an event posted now is served. (The
    // strict figure, within a second 20 times of 20 on a busy processor, is bench/end-request.sh's.)
    QElapsedTimer posted;
    posted.start();
    bool served = false;
    QTimer::singleShot(0, &app.main_window().engine(), [&] { served = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return served; }, 20000));
    EXPECT_LT(posted.elapsed(), 5000);

    EXPECT_TRUE(QTest::qWaitFor([&] { return page_as_expected(app, row, kThermalPage); }, 30000)) << figures_text(app);
    app.window_sink().set(main_window::page_index, static_cast<std::int32_t>(kSupervisionPage));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page_as_expected(app, row, kSupervisionPage); }, 30000))
        << figures_text(app);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sections_as_expected(app, row); }, 30000)) << sections_text(app, row);
    std::printf("%s", figures_text(app).c_str());
}

// Starts this test again in a child process for row `index`, over its own copy of the machine in
// `folder`, its output in folder/output; the child's process id.
pid_t start_child(std::size_t index, const fs::path& folder) {
    fs::copy(kSampleMachine, folder / "machine", fs::copy_options::recursive);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    environment.push_back("VELARIN_STALLED_FILES_ROW=" + std::to_string(index));
    environment.push_back("VELARIN_STALLED_FILES_FOLDER=" + folder.string());
    environment.push_back("VELARIN_SYSFS_ROOT=" + (folder / "machine").string());
    environment.push_back("HOME=" + folder.string());
    environment.push_back("XDG_CONFIG_HOME=" + (folder / "config-home").string());
    environment.push_back("LD_PRELOAD=" VELARIN_STALLED_READ);
    environment.push_back(std::string("VELARIN_STALL_FILE=") + kRows[index].files);
    environment.push_back("VELARIN_STALL_MARK=" + (folder / "stalled").string());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=StalledFiles.EachHungReadBlanksOnlyItsOwnFiguresAndTheWindowAnswers";
    std::vector<char*> argv = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (folder / "output").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// The child's exit status, waited for a bounded time (killed past it): -1 when it did not end.
int wait_child(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(50ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(StalledFiles, EachHungReadBlanksOnlyItsOwnFiguresAndTheWindowAnswers) {
    if (const char* row = std::getenv("VELARIN_STALLED_FILES_ROW")) {
        check_row(kRows[std::strtoul(row, nullptr, 10)], std::getenv("VELARIN_STALLED_FILES_FOLDER"));
        std::fflush(stdout);
        std::fflush(stderr);
        // The hung reading threads are never released: the process ends here, its verdict in
        // its status.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    testing::TempDir root;
    std::vector<pid_t> children;
    for (std::size_t index = 0; index < std::size(kRows); ++index) {
        const fs::path folder = root.path() / std::to_string(index);
        fs::create_directories(folder);
        children.push_back(start_child(index, folder));
    }
    for (std::size_t index = 0; index < std::size(kRows); ++index) {
        SCOPED_TRACE(kRows[index].name);
        ASSERT_GT(children[index], 0);
        const int status = wait_child(children[index], 180s);
        EXPECT_EQ(status, 0) << read_text(root.path() / std::to_string(index) / "output");
    }
}

}  // namespace
}  // namespace velarin::ui
