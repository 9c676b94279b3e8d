// The system report runner against the fake powershell.exe.
#include "velarin/hal/system_report_runner.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "../temp_folder.hpp"
#include "fake_powershell.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

namespace {

// A private folder for the fake's files.
struct Folder {
    fs::path path = velarin::hal::testing::make_temp_folder("velarin-report-test");
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

SystemReportOptions fake_options() { return {.powershell = FakePowerShell::program()}; }

}  // namespace

TEST(WindowsSystemReport, RunsTheScriptWholeAsTheCommandArgument) {
    // PowerShell writes CRLF and, on some systems, text that is not UTF-8.
    Folder folder;
    FakePowerShell fake(
        folder.path,
        "{\"power_plan\":\"\xC9quilibr\xE9\",\"gpus\":[{\"name\":\"Intel(R) UHD\",\"vram_bytes\":null}]}\r\n", 0,
        false);
    const auto report = run_system_report(fake_options());
    ASSERT_TRUE(report) << report.error().message;
    EXPECT_EQ(*report->power_plan, "\xEF\xBF\xBDquilibr\xEF\xBF\xBD");
    ASSERT_EQ(report->gpus->size(), 1u);

    const std::vector<std::string> expected = {"-NoProfile", "-NonInteractive", "-Command",
                                               std::string(system_report_script())};
    EXPECT_EQ(fake.log(), expected);
}

TEST(WindowsSystemReport, Failures) {
    struct Case {
        const char* what;
        std::string reply;
        int exit_code;
        bool hang;
        HalError error;
    };
    const Case cases[] = {
        {"refused", "{}", 1, false, HalError::unavailable("requête système en échec")},
        {"time limit", "{}", 0, true, HalError::unavailable("requête système en échec")},
        {"empty", "", 0, false,
         HalError::invalid_data("rapport système : EOF while parsing a value at line 1 column 0")},
        {"null", "null\r\n", 0, false,
         HalError::invalid_data(
             "rapport système : invalid type: null, expected struct SystemReport at line 1 column 4")},
    };
    for (const Case& c : cases) {
        Folder folder;
        FakePowerShell fake(folder.path, c.reply, c.exit_code, c.hang);
        SystemReportOptions options = fake_options();
        if (c.hang) options.time_limit = std::chrono::milliseconds(300);
        const auto report = run_system_report(options);
        ASSERT_FALSE(report) << c.what;
        EXPECT_EQ(report.error().kind, c.error.kind) << c.what;
        EXPECT_EQ(report.error().message, c.error.message) << c.what;
    }

    const auto absent = run_system_report({.powershell = "C:\\velarin-absent\\powershell.exe"});
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().message.rfind("PowerShell indisponible : ", 0), 0u) << absent.error().message;
}

// Ended at its limit after some blocks: what they wrote is the report, the blocks not written (the
// last line, cut short, among them) are not read within the run's limit.
TEST(WindowsSystemReport, ARunEndedAtItsLimitKeepsTheBlocksItWrote) {
    Folder folder;
    FakePowerShell fake(folder.path,
                        "{\"cpu\":null}\r\n{\"not_read\":[{\"section\":\"logical_processors\",\"limit_s\":10}]}\r\n"
                        "{\"power_plan\":\"Balanced\"}\r\n{\"thermal_zones\":[{\"na",
                        0, true);
    SystemReportOptions options = fake_options();
    options.time_limit = std::chrono::milliseconds(1500);
    const auto report = run_system_report(options);
    ASSERT_TRUE(report) << report.error().message;
    EXPECT_EQ(report->power_plan, "Balanced");
    EXPECT_FALSE(report->cpu);
    EXPECT_FALSE(section_not_read(*report, "cpu")) << "written as none: the machine has none";
    EXPECT_EQ(section_not_read(*report, "logical_processors"), 10u);
    EXPECT_EQ(section_not_read(*report, "thermal_zones"), 2u);
    EXPECT_EQ(section_not_read(*report, "baseboard"), 2u);
}
