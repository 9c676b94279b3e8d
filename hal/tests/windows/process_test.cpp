#include "velarin/hal/process.hpp"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_paths.hpp"
#include "velarin/hal/text.hpp"

using namespace velarin::hal;

namespace {

std::expected<ProcessOutput, ProcessError> child(std::vector<std::string> args, const ProcessOptions& options = {}) {
    return run_process(fake_program("velarin-test-child.exe"), args, options);
}

const std::vector<std::string> kAwkwardArguments = {
    "", "plain", "two words", "say \"hi\"", "\"", "C:\\Program Files\\", "a\\\\\"b", "a\\b c", "tab\tend",
    "\\\\server\\share\\", "héllo wörld", "-Command", "{ $x = 'y' }"};

}  // namespace

TEST(WindowsQuoting, RoundTripsThroughCommandLineToArgvW) {
    auto line = windows_command_line("C:\\Program Files\\prog.exe", kAwkwardArguments);
    ASSERT_TRUE(line.has_value());
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(widen(*line).c_str(), &count);
    ASSERT_NE(argv, nullptr);
    ASSERT_EQ(static_cast<std::size_t>(count), kAwkwardArguments.size() + 1);
    EXPECT_EQ(narrow(argv[0]), "C:\\Program Files\\prog.exe");
    for (std::size_t i = 0; i < kAwkwardArguments.size(); ++i) {
        EXPECT_EQ(narrow(argv[i + 1]), kAwkwardArguments[i]) << i;
    }
    LocalFree(argv);
}

TEST(WindowsProcess, ChildReceivesEachArgumentUnchanged) {
    std::vector<std::string> args = {"args"};
    args.insert(args.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
    auto result = child(args);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    std::string expected;
    for (const auto& a : kAwkwardArguments) expected += a + '\0';
    EXPECT_EQ(result->standard_output, expected);
    EXPECT_EQ(result->exit_code, 0u);
}

TEST(WindowsProcess, ExitCodes) {
    EXPECT_EQ(child({"exit", "7"})->exit_code, 7u);
    EXPECT_EQ(child({"exit", "0xC0000005"})->exit_code, 0xC0000005u);
}

TEST(WindowsProcess, BothStreamsDrainedConcurrently) {
    auto result = child({"flood", "40"});
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->standard_output.size(), 40u * 65536u);
    EXPECT_EQ(result->standard_error.size(), 40u * 65536u);
}

TEST(WindowsProcess, StandardInputIsClosedOrFed) {
    auto closed = child({"stdin"});
    ASSERT_TRUE(closed.has_value()) << closed.error().message;
    EXPECT_EQ(closed->standard_output, "0");

    ProcessOptions options;
    options.input = std::string(300000, 'x');
    auto fed = child({"stdin"}, options);
    ASSERT_TRUE(fed.has_value()) << fed.error().message;
    EXPECT_EQ(fed->standard_output, "300000");

    auto ignored = child({"exit", "0"}, options);
    ASSERT_TRUE(ignored.has_value()) << ignored.error().message;
    EXPECT_EQ(ignored->exit_code, 0u);
}

TEST(WindowsProcess, TimeLimitEndsTheChild) {
    ProcessOptions options;
    options.time_limit = std::chrono::milliseconds(300);
    auto result = child({"hang"}, options);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, ProcessError::TimedOut);
    EXPECT_EQ(result.error().message, "délai de 300 ms dépassé : processus arrêté");
}

TEST(WindowsProcess, StartFailureCarriesTheSystemText) {
    auto result = run_process(fake_program("no-such-program.exe"), {});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, ProcessError::StartFailed);
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_EQ(result.error().message.find("erreur Windows"), std::string::npos) << result.error().message;
}

TEST(WindowsProcess, SystemFolder) {
    auto folder = system_directory();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(equals_ignore_ascii_case(folder->substr(1), ":\\windows\\system32")) << *folder;
    auto path = system_program_path("powercfg.exe");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, *folder + "\\powercfg.exe");
}
