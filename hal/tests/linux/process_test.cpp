#include "velarin/hal/process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <string>
#include <vector>

#include "processes.hpp"

using namespace velarin::hal;
using namespace velarin::hal::testing;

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
    auto result = shell(
        "i=0; while [ $i -lt 40 ]; do head -c 65536 /dev/zero; head -c 65536 /dev/zero >&2; "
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

TEST(PosixProcess, OutputIsCappedOrDiscarded) {
    ProcessOptions capped;
    capped.max_output_bytes = 1 << 20;
    auto flood = shell("head -c 2000000 /dev/zero; sleep 30", {}, capped);
    ASSERT_FALSE(flood.has_value());
    EXPECT_EQ(flood.error(),
              (ProcessError{ProcessError::OutputTooLarge, "sortie de plus de 1 Mio : processus arrêté"}));
    auto endless = shell("exec yes");  // the default cap ends it
    ASSERT_FALSE(endless.has_value());
    EXPECT_EQ(endless.error().message, "sortie de plus de 16 Mio : processus arrêté");

    auto exact = shell("head -c 1048576 /dev/zero >&2", {}, capped);
    ASSERT_TRUE(exact.has_value()) << exact.error().message;
    EXPECT_EQ(exact->standard_error.size(), 1048576u);

    ProcessOptions discarded;
    discarded.capture_output = false;
    discarded.input = "fed";
    auto quiet = shell("cat; echo err >&2", {}, discarded);
    ASSERT_TRUE(quiet.has_value()) << quiet.error().message;
    EXPECT_EQ(quiet->standard_output, "");
    EXPECT_EQ(quiet->standard_error, "");
    EXPECT_EQ(quiet->exit_code, 0u);
}

TEST(PosixProcess, OnlyTheStandardDescriptorsAreInherited) {
    const int leaked = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC
    ASSERT_GE(leaked, 3);
    auto listing = shell("ls /proc/$$/fd");
    ::close(leaked);
    ASSERT_TRUE(listing.has_value()) << listing.error().message;
    EXPECT_EQ(listing->standard_output, "0\n1\n2\n");
}

namespace {

// A folder of its own with a FIFO in it, on which a child tells what it started, in one line.
class Announcements {
public:
    Announcements() {
        char pattern[] = "/tmp/velarin-children-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        fifo_ = folder_ + "/started";
        if (::mkfifo(fifo_.c_str(), 0600) == 0) reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~Announcements() {
        if (reader_ >= 0) ::close(reader_);
        std::filesystem::remove_all(folder_);
    }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;

    const std::string& fifo() const { return fifo_; }
    // The first line told, waited for a bounded time; empty when none came.
    std::string line() {
        std::string told;
        while (reader_ >= 0 && told.find('\n') == std::string::npos) {
            pollfd ready{reader_, POLLIN, 0};
            if (::poll(&ready, 1, 20000) != 1) return {};
            char buffer[64];
            const ssize_t got = ::read(reader_, buffer, sizeof buffer);
            if (got <= 0) return {};
            told.append(buffer, static_cast<std::size_t>(got));
        }
        return told;
    }

private:
    std::string folder_;
    std::string fifo_;
    int reader_ = -1;
};

}  // namespace

TEST(PosixProcess, TheEndOfTheProgramEndsRunningChildrenWithTheirGroupAndRefusesNewOnes) {
    // Whatever happens here, the tests after this one may start children.
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    Announcements announcements;

    // A child that started one of its own, both sleeping far past the test.
    ProcessOptions options;
    options.time_limit = std::chrono::minutes(5);
    auto run = std::async(std::launch::async,
                          [&] { return shell("sleep 300 & echo $! > \"$1\"; wait", {announcements.fifo()}, options); });
    const std::string started = announcements.line();
    ASSERT_FALSE(started.empty());
    const pid_t grandchild = std::stoi(started);

    end_child_processes();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto ended = run.get();
    ASSERT_FALSE(ended.has_value());
    EXPECT_EQ(ended.error(), (ProcessError{ProcessError::Ended, "programme en cours d'arrêt : processus arrêté"}));
    const bool gone = eventually([&] { return process_gone(grandchild); });
    EXPECT_TRUE(gone) << "the child's own child outlived it";

    // Nothing new starts until children are allowed again.
    const auto refused = shell("exit 0");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ProcessError::Ended);
    allow_child_processes();
    const auto allowed = shell("exit 4");
    ASSERT_TRUE(allowed.has_value());
    EXPECT_EQ(allowed->exit_code, 4u);
}

// A child that has ended while what it started still holds its output: the run drains that
// output for a grace period. The end of the program ends that group too, at once, and the run
// returns without waiting for the grace to pass.
TEST(PosixProcess, TheEndOfTheProgramEndsTheGroupOfAChildWhoseOutputIsDrained) {
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    Announcements announcements;
    // A grace far beyond the test's time, so that only the end can cut it short.
    auto run = std::async(std::launch::async, [&] {
        return shell("sleep 300 & echo $$ $! > \"$1\"", {announcements.fifo()},
                     {.drain_after_exit = std::chrono::minutes(10)});
    });
    pid_t child = 0, grandchild = 0;
    std::istringstream(announcements.line()) >> child >> grandchild;
    ASSERT_GT(grandchild, 0);
    // The child has ended: its output is being drained.
    ASSERT_TRUE(eventually([&] { return process_gone(child); }));

    end_child_processes();
    const bool gone = eventually([&] { return process_gone(grandchild); });
    EXPECT_TRUE(gone) << "what the child started outlived the end of the program";
    ASSERT_EQ(run.wait_for(std::chrono::minutes(2)), std::future_status::ready) << "the run waited out the grace";
    const auto drained = run.get();
    ASSERT_TRUE(drained.has_value()) << "the child ended on its own: its answer stands";
    EXPECT_EQ(drained->exit_code, 0u);
    if (!gone) ::kill(grandchild, SIGKILL);
}

// A child that ended while what it started held its output past the grace: the run returns
// without the rest, and what is left of its group runs on until it ends by itself or the program
// ends. A child whose output is not captured may leave a server behind (a clipboard's), which
// outlives the program.
TEST(PosixProcess, WhatAChildLeftHoldingItsOutputEndsWithTheProgram) {
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    const ProcessOptions short_grace{.drain_after_exit = std::chrono::milliseconds(100)};
    const std::string script = "sleep 300 & echo $$ $! > \"$1\"";
    Announcements left_alone, held, served;

    // Left to end by itself: its group is forgotten then, its leader reaped at a later run.
    const auto first = shell(script, {left_alone.fifo()}, short_grace);
    ASSERT_TRUE(first.has_value()) << first.error().message;
    pid_t child = 0, grandchild = 0;
    std::istringstream(left_alone.line()) >> child >> grandchild;
    ASSERT_GT(grandchild, 0);
    ASSERT_TRUE(group_running(child));
    ::kill(grandchild, SIGKILL);
    EXPECT_TRUE(eventually([&] {
        return shell("exit 0").has_value() && !std::filesystem::exists("/proc/" + std::to_string(child));
    })) << "the child of a finished group was never reaped";

    // Still holding the output when the program ends.
    const auto second = shell(script, {held.fifo()}, short_grace);
    ASSERT_TRUE(second.has_value()) << second.error().message;
    EXPECT_EQ(second->exit_code, 0u);
    std::istringstream(held.line()) >> child >> grandchild;
    ASSERT_GT(grandchild, 0);
    ASSERT_TRUE(group_running(child));

    ProcessOptions discarded = short_grace;
    discarded.capture_output = false;
    ASSERT_TRUE(shell(script, {served.fifo()}, discarded).has_value());
    pid_t server_child = 0, server = 0;
    std::istringstream(served.line()) >> server_child >> server;
    ASSERT_GT(server, 0);

    end_child_processes();
    const bool gone = eventually([&] { return !group_running(child); });
    EXPECT_TRUE(gone) << "what the child left running outlived the end of the program";
    EXPECT_FALSE(process_gone(server)) << "a server the child left, its output not captured, was ended";
    ::kill(server, SIGKILL);
    if (!gone) ::kill(-child, SIGKILL);
}

TEST(PosixProcess, DetachedStartOutlivesTheCallerInASessionOfItsOwn) {
    char folder_pattern[] = "/tmp/velarin-detached-XXXXXX";
    const std::string folder = ::mkdtemp(folder_pattern);
    const std::string fifo = folder + "/report";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int leaked = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC

    // It reports its descriptors (listed before it opens anything), its session and its parent.
    const std::vector<std::string> args = {
        "-c", "ls /proc/$$/fd > \"$2\"; { cut -d' ' -f6 /proc/$$/stat; echo \"$PPID\"; tr '\\n' , < \"$2\"; } > \"$1\"",
        "sh", fifo, folder + "/fds"};
    ASSERT_TRUE(start_detached_process("sh", args).has_value());
    std::string report;
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        char buffer[256];
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        if (got <= 0) break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(reader);
    int session = 0, parent = 0;
    char fds[128] = {};
    ASSERT_EQ(std::sscanf(report.c_str(), "%d %d %127s", &session, &parent, fds), 3) << report;
    EXPECT_NE(session, ::getsid(0));
    EXPECT_NE(parent, ::getpid());
    // The standard three, and none of ours (the shell may keep some of its own from 10 up).
    const std::string listed = std::string(",") + fds;
    EXPECT_EQ(listed.rfind(",0,1,", 0), 0u) << listed;
    EXPECT_NE(listed.find(",2,"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("," + std::to_string(leaked) + ","), std::string::npos) << listed;
    ::close(leaked);
    std::filesystem::remove_all(folder);

    const auto missing = start_detached_process("velarin-no-such-program-anywhere", std::vector<std::string>{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), (ProcessError{ProcessError::StartFailed, "No such file or directory", true}));
    // A failed exec is reported back from the detached side.
    const auto refused = start_detached_process("/dev/null", std::vector<std::string>{});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), (ProcessError{ProcessError::StartFailed, "Permission denied", false}));
}

TEST(PosixProcess, DetachedStartIsNotConcernedByTheEndOfTheProgram) {
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    end_child_processes();
    const auto started = start_detached_process("true", std::vector<std::string>{});
    EXPECT_TRUE(started.has_value()) << started.error().message;
}

// What a tool starts may put itself in a session of its own (so in a process group of its own),
// as a daemon does, and go on holding the tool's output or not: it is still ended with the tool
// at its time limit, and with the program while the run waits or after the run left it running.
TEST(PosixProcess, WhatAToolStartsInASessionOfItsOwnIsEndedWithIt) {
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    // "$1": where the descendant writes its number.
    const std::string holding = "setsid sh -c 'echo $$ > \"$1\"; exec sleep 300' sh \"$1\" &";
    const std::string letting_go = "setsid sh -c 'echo $$ > \"$1\"; exec sleep 300 >/dev/null 2>&1' sh \"$1\" &";
    char pattern[] = "/tmp/velarin-sessions-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const auto ended = [](pid_t descendant, const char* name) {
        const bool gone = eventually([&] { return process_gone(descendant); });
        EXPECT_TRUE(gone) << name << ": it outlived the end";
        if (!gone) ::kill(descendant, SIGKILL);
    };

    // At the time limit. The limit must fall after the descendant has written its number, which
    // a busy machine may delay past a short limit: the run is repeated with twice the limit until
    // the number was there.
    const std::string limited = folder + "/limited";
    pid_t descendant = 0;
    for (auto limit = std::chrono::seconds(1); descendant == 0 && limit <= std::chrono::seconds(32); limit *= 2) {
        std::filesystem::remove(limited);
        const auto answer = shell(holding + " wait", {limited}, {.time_limit = limit});
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error().kind, ProcessError::TimedOut);
        descendant = pid_in(limited);
    }
    ASSERT_GT(descendant, 0) << "the descendant never wrote its number";
    ended(descendant, "at the time limit");

    // At the end of the program.
    struct Case {
        const char* name;
        std::string script;
        bool while_the_run_waits;  // else after the run, which left it running
    };
    const Case cases[] = {
        {"while the run waits", holding + " wait", true},
        {"holding the output after the run", holding, false},
        {"its output let go after the run", letting_go, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string file = folder + "/" + std::to_string(++number);
        auto run = std::async(std::launch::async, [&] {
            return shell(c.script, {file}, {.drain_after_exit = std::chrono::milliseconds(100)});
        });
        descendant = pid_written_to(file);
        ASSERT_GT(descendant, 0) << c.name;
        EXPECT_EQ(session_of(descendant), descendant) << c.name << ": not in a session of its own";

        if (c.while_the_run_waits) end_child_processes();
        ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.name;
        const auto answer = run.get();
        if (c.while_the_run_waits) {
            ASSERT_FALSE(answer.has_value()) << c.name;
            EXPECT_EQ(answer.error().kind, ProcessError::Ended) << c.name;
        } else {
            ASSERT_TRUE(answer.has_value()) << c.name;
            EXPECT_FALSE(process_gone(descendant)) << c.name << ": it was ended with the run";
            end_child_processes();
        }
        ended(descendant, c.name);
        allow_child_processes();
    }
    std::filesystem::remove_all(folder);
}

TEST(PosixProcess, ExitCodesWhenTheProgramIgnoresItsChildren) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    const ProcessOptions bounded{.time_limit = std::chrono::seconds(20)};
    const auto exited = shell("exit 3", {}, bounded);
    const auto killed = shell("kill -9 $$", {}, bounded);
    ::sigaction(SIGCHLD, &previous, nullptr);
    ASSERT_TRUE(exited.has_value()) << exited.error().message;
    EXPECT_EQ(exited->exit_code, 3u);
    ASSERT_TRUE(killed.has_value()) << killed.error().message;
    EXPECT_EQ(killed->exit_code, 128u + 9u);
}
