#include "velarin/hal/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velarin::hal;

namespace {

std::expected<ProcessOutput, ProcessError> shell(const std::string& script, std::vector<std::string> extra = {},
                                                 const ProcessOptions& options = {}) {
    std::vector<std::string> args = {"-c", script, "sh"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_process("/bin/sh", args, options);
}

}  // namespace

TEST(PosixProcess, ArgumentsArriveUnchangedWithoutAShell) {
    const std::vector<std::string> extra = {"", "two words", "$HOME", "a\"b", "*", "ünï"};
    auto result = shell("for a in \"$@\"; do printf '[%s]' \"$a\"; done", extra);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->standard_output, "[][two words][$HOME][a\"b][*][ünï]");
    EXPECT_EQ(result->exit_code, 0u);
}

TEST(PosixProcess, ExitCodesAndSignals) {
    EXPECT_EQ(shell("exit 3")->exit_code, 3u);
    EXPECT_EQ(shell("kill -9 $$")->exit_code, 128u + 9u);
}

TEST(PosixProcess, BothStreamsDrainedConcurrently) {
    // Each stream carries far more than a pipe holds; reading one after the other would block.
    auto result = shell("i=0; while [ $i -lt 40 ]; do head -c 65536 /dev/zero; head -c 65536 /dev/zero >&2; "
                        "i=$((i+1)); done");
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->standard_output.size(), 40u * 65536u);
    EXPECT_EQ(result->standard_error.size(), 40u * 65536u);
}

TEST(PosixProcess, StandardInputIsClosedOrFed) {
    auto closed = shell("wc -c");
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(std::stoi(closed->standard_output), 0);

    ProcessOptions options;
    options.input = std::string(300000, 'x');  // more than a pipe holds
    auto fed = shell("wc -c", {}, options);
    ASSERT_TRUE(fed.has_value());
    EXPECT_EQ(std::stoi(fed->standard_output), 300000);

    // A child that never reads its input must not make the run fail or hang.
    auto ignored = shell("exit 0", {}, options);
    ASSERT_TRUE(ignored.has_value());
    EXPECT_EQ(ignored->exit_code, 0u);
}

TEST(PosixProcess, TimeLimitEndsTheChildAndItsChildren) {
    ProcessOptions options;
    options.time_limit = std::chrono::milliseconds(200);
    auto result = shell("sleep 30 & sleep 30", {}, options);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, ProcessError::TimedOut);
    EXPECT_EQ(result.error().message, "délai de 200 ms dépassé : processus arrêté");
}

TEST(PosixProcess, StartFailureCarriesTheSystemText) {
    for (const char* program : {"/nonexistent/velarin-child", "velarin-no-such-program-anywhere"}) {
        auto result = run_process(program, {});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, ProcessError::StartFailed);
        EXPECT_EQ(result.error().message, "No such file or directory");
    }
}
