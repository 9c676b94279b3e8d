#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "velarin/hal/keyboard_client.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "velarin/hal/text.hpp"

namespace {

using namespace velarin::hal;

std::string asset(const char* name) {
    std::ifstream in(std::string(VELARIN_TESTDATA) + "/../assets/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Scripts, EmbeddedByteForByte) {
    const std::string report = asset("system-report.ps1");
    const std::string keyboard = asset("keyboard-backlight.ps1");
    ASSERT_FALSE(report.empty());
    ASSERT_FALSE(keyboard.empty());
    EXPECT_EQ(system_report_script(), report);
    EXPECT_EQ(keyboard_backlight_script(), keyboard);
}

TEST(Scripts, SystemReportScriptPassesAsOneCommandLineArgument) {
    const std::string_view script = system_report_script();
    EXPECT_EQ(script.find('"'), std::string_view::npos);
    EXPECT_EQ(script.find('\r'), std::string_view::npos);
    EXPECT_TRUE(is_valid_utf8(script));
    // The longest plausible full path of powershell.exe; CreateProcess takes 32767 UTF-16 units.
    const std::string program = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
    const std::vector<std::string> arguments = {"-NoProfile", "-NonInteractive", "-Command", std::string(script)};
    const auto line = windows_command_line(program, arguments);
    ASSERT_TRUE(line);
    EXPECT_LT(widen(*line).size(), 32767u);
    // Quoting leaves the script as it is, between two quotes.
    EXPECT_NE(line->find("\"" + std::string(script) + "\""), std::string::npos);
}

// Windows PowerShell 5.1 reads a script file without byte-order mark in the ANSI code page.
TEST(Scripts, KeyboardScriptIsPlainAscii) {
    const std::string_view script = keyboard_backlight_script();
    for (std::size_t i = 0; i < script.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(script[i]), 0x80u) << "at byte " << i;
    }
    EXPECT_EQ(script.find('\r'), std::string_view::npos);
}

}  // namespace
