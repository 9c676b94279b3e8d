#include "velarin/hal/process.hpp"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "../temp_folder.hpp"
#include "fake_paths.hpp"
#include "velarin/hal/text.hpp"

using namespace velarin::hal;

namespace {

std::expected<ProcessOutput, ProcessError> child(std::vector<std::string> args, const ProcessOptions& options = {}) {
    return run_process(fake_program("velarin-test-child.exe"), args, options);
}

const std::vector<std::string> kAwkwardArguments = {
    "",       "plain",    "two words",           "say \"hi\"",  "\"",       "C:\\Program Files\\", "a\\\\\"b",
    "a\\b c", "tab\tend", "\\\\server\\share\\", "héllo wörld", "-Command", "{ $x = 'y' }"};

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

namespace {

// The identifier of its own child that the test child wrote to `file`, once it is there whole.
std::optional<DWORD> written_id(const std::filesystem::path& file) {
    std::ifstream in(file);
    DWORD id = 0;
    if (!(in >> id) || id == 0) return std::nullopt;
    return id;
}

// Whether the process `id` has ended, waiting for it at most 20 s.
bool process_ended(DWORD id) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return true;  // gone already
    const bool ended = WaitForSingleObject(process, 20000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Whether the process whose identifier the test child wrote to `file` has ended.
bool grandchild_ended(const std::filesystem::path& file) {
    const auto id = written_id(file);
    return id && process_ended(*id);
}

}  // namespace

TEST(WindowsProcess, WhatTheChildStartedEndsWithIt) {
    const std::filesystem::path folder = velarin::hal::testing::make_temp_folder("velarin-grandchild");
    const std::string id_file = (folder / "id").string();
    // At the time limit: the child and its own child. The limit must fall after the child has
    // started its own and written that one's identifier, which a busy machine may delay past a
    // short limit: the run is repeated with twice the limit until the identifier was there.
    std::optional<DWORD> grandchild;
    for (auto limit = std::chrono::milliseconds(1000); !grandchild && limit <= std::chrono::seconds(64); limit *= 2) {
        std::filesystem::remove(id_file);
        ProcessOptions options;
        options.time_limit = limit;
        auto limited = child({"spawn", id_file, "hang"}, options);
        ASSERT_FALSE(limited.has_value());
        EXPECT_EQ(limited.error().kind, ProcessError::TimedOut);
        grandchild = written_id(id_file);
    }
    ASSERT_TRUE(grandchild.has_value()) << "the child never wrote its own child's identifier";
    EXPECT_TRUE(process_ended(*grandchild));
    // A child that left one behind and exited: what it left ends when the run returns.
    std::filesystem::remove(id_file);
    auto left = child({"spawn", id_file, "exit"});
    ASSERT_TRUE(left.has_value()) << left.error().message;
    EXPECT_EQ(left->exit_code, 0u);
    EXPECT_TRUE(grandchild_ended(id_file));
    // The same when what it left holds its output past the grace: the run returns without the
    // rest, and ends it.
    std::filesystem::remove(id_file);
    ProcessOptions short_grace;
    short_grace.drain_after_exit = std::chrono::milliseconds(200);
    auto held = child({"spawn", id_file, "hold"}, short_grace);
    ASSERT_TRUE(held.has_value()) << held.error().message;
    EXPECT_EQ(held->exit_code, 0u);
    EXPECT_TRUE(grandchild_ended(id_file));
    std::filesystem::remove_all(folder);
}

TEST(WindowsProcess, TheEndOfTheProgramEndsRunningChildrenAndRefusesNewOnes) {
    // Whatever happens here, the tests after this one may start children.
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    const std::filesystem::path folder = velarin::hal::testing::make_temp_folder("velarin-ending");
    const std::filesystem::path id_file = folder / "id";
    ProcessOptions options;
    options.time_limit = std::chrono::minutes(5);
    auto run = std::async(std::launch::async, [&] { return child({"spawn", id_file.string(), "hang"}, options); });
    // The child has started its own once it has written that one's identifier.
    const ULONGLONG deadline = GetTickCount64() + 20000;
    DWORD id = 0;
    while (id == 0 && GetTickCount64() < deadline) {
        std::ifstream in(id_file);
        if (!(in >> id)) Sleep(20);
    }
    ASSERT_NE(id, 0u);

    end_child_processes();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto ended = run.get();
    ASSERT_FALSE(ended.has_value());
    EXPECT_EQ(ended.error(), (ProcessError{ProcessError::Ended, "programme en cours d'arrêt : processus arrêté"}));
    EXPECT_TRUE(grandchild_ended(id_file));

    const auto refused = child({"exit", "0"});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ProcessError::Ended);
    allow_child_processes();
    EXPECT_TRUE(child({"exit", "0"}).has_value());
    std::filesystem::remove_all(folder);
}

TEST(WindowsProcess, OutputIsCappedOrDiscarded) {
    ProcessOptions capped;
    capped.max_output_bytes = 1 << 20;
    auto flood = child({"flood", "40"}, capped);
    ASSERT_FALSE(flood.has_value());
    EXPECT_EQ(flood.error(),
              (ProcessError{ProcessError::OutputTooLarge, "sortie de plus de 1 Mio : processus arrêté"}));

    capped.max_output_bytes = 40 * 65536;  // exactly what it writes on each stream
    EXPECT_TRUE(child({"flood", "40"}, capped).has_value());

    ProcessOptions discarded;
    discarded.capture_output = false;
    auto quiet = child({"flood", "40"}, discarded);
    ASSERT_TRUE(quiet.has_value()) << quiet.error().message;
    EXPECT_EQ(quiet->standard_output, "");
    EXPECT_EQ(quiet->standard_error, "");
}

TEST(WindowsProcess, DetachedStart) {
    EXPECT_TRUE(start_detached_process(fake_program("velarin-test-child.exe"), std::vector<std::string>{"exit", "0"}));
    const auto missing = start_detached_process(fake_program("no-such-program.exe"), std::vector<std::string>{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().not_found);
    EXPECT_FALSE(missing.error().message.empty());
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
