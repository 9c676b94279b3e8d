// The keepers of the child runs (hal/src/linux/keeper_protocol.hpp) as a hostile or careless tool
// meets them: what runs leave behind is held by the program's one keeper, a run keeper stopped or
// killed by its tool loses nothing and lifts no time limit, and a run costs no copy of the caller.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_folder.hpp"
#include "processes.hpp"
#include "velarin/hal/process.hpp"

using namespace velarin::hal;
using namespace velarin::hal::testing;
using namespace std::chrono_literals;

namespace {

std::string command_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The processes whose parent is `parent`, but zombies.
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> found;
    for (const pid_t pid : running_processes()) {
        const auto stat = stat_of(pid);
        if (stat && stat->parent == parent) found.push_back(pid);
    }
    return found;
}

// This program's keepers: the children named velarin-keeper of its own (their guards).
std::vector<pid_t> program_keepers() {
    std::vector<pid_t> found;
    for (const pid_t guard : children_of(::getpid())) {
        if (command_name(guard) != "velarin-keeper") continue;
        for (const pid_t pid : children_of(guard)) {
            if (command_name(pid) == "velarin-keeper") found.push_back(pid);
        }
    }
    return found;
}

std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// A field of /proc/PID/status in KiB (VmRSS …); -1 when it cannot be read.
long status_kib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// What a process holds of its own: its private pages, in KiB.
long private_kib(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    long total = 0;
    while (std::getline(rollup, line)) {
        if (line.rfind("Private_", 0) == 0) total += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
    }
    return total;
}

// A folder of the test's own, removed with it.
struct ScratchFolder {
    std::filesystem::path path = make_temp_folder("velarin-keepers");
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

struct ChildrenAllowedAgain {
    ~ChildrenAllowedAgain() { allow_child_processes(); }
};

}  // namespace

// 20 runs, each leaving a process behind that holds nothing of its output: all 20 are held by the
// program's one keeper, which neither this program's descriptors nor the keeper's memory grow
// with; the end of the program ends them, and the keeper stays for the runs after it.
TEST(Keepers, WhatRunsLeaveIsHeldByTheProgramsOneKeeper) {
    ChildrenAllowedAgain allow_again;
    const std::string leave = "sleep 300 >/dev/null 2>&1 & echo $!";
    const auto run_leaving = [&]() -> pid_t {
        const auto run = shell(leave);
        return run ? std::atoi(run->standard_output.c_str()) : 0;
    };
    std::vector<pid_t> left{run_leaving()};
    ASSERT_GT(left.front(), 0);
    const auto keepers = program_keepers();
    ASSERT_EQ(keepers.size(), 1u);
    const pid_t keeper = keepers.front();
    const std::size_t descriptors = open_descriptors();
    const long keeper_memory = private_kib(keeper);

    for (int i = 1; i < 20; ++i) left.push_back(run_leaving());
    for (const pid_t pid : left) {
        ASSERT_GT(pid, 0);
        const auto stat = stat_of(pid);
        ASSERT_TRUE(stat.has_value()) << pid << " ended";
        EXPECT_EQ(stat->parent, keeper) << pid << " is not held by the program's keeper";
    }
    EXPECT_EQ(program_keepers(), keepers);
    EXPECT_TRUE(eventually([&] { return children_of(keeper).size() == left.size(); }))
        << "a run keeper stayed: " << children_of(keeper).size() << " processes below the keeper";
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_LE(private_kib(keeper), keeper_memory + 128) << "before the 19 runs: " << keeper_memory << " KiB";

    end_child_processes();
    for (const pid_t pid : left) EXPECT_TRUE(eventually([&] { return process_gone(pid); })) << pid;
    allow_child_processes();
    const auto after = shell("exit 5");
    ASSERT_TRUE(after.has_value()) << after.error().message;
    EXPECT_EQ(after->exit_code, 5u);
    EXPECT_EQ(program_keepers(), keepers);
}

// A tool that stops or kills its run keeper (its parent). Each run starts, in the tool's process
// group, a process that holds nothing, and one in a session of its own; the limit holds all the
// same, the tool's group is ended with the run, and nothing outlives the end of the program.
TEST(Keepers, ARunKeeperStoppedOrKilledByItsToolLosesNothing) {
    ChildrenAllowedAgain allow_again;
    // "$1", "$2": where the tool writes the numbers of the one in its group and of the one in a
    // session of its own.
    const std::string start_both =
        "sleep 300 >/dev/null 2>&1 & echo $! > \"$1\"; "
        "setsid sh -c 'echo $$ > \"$1\"; exec sleep 300 >/dev/null 2>&1' sh \"$2\" & ";
    struct Case {
        const char* name;
        std::string script;
        bool limited;  // the run ends at its time limit, else at once, its run keeper gone
    };
    const Case cases[] = {
        {"stopped once", "kill -STOP $PPID; " + start_both + "wait", true},
        // A descendant in a session of its own stops it again as soon as it is woken, until it is
        // gone: the program gives it up (kills it) once it has not answered in time, and ends the
        // tool's group itself.
        {"stopped again and again",
         "keeper=$PPID; setsid sh -c 'while kill -STOP $0 2>/dev/null; do :; done' $keeper & "
         "kill -STOP $keeper; " +
             start_both + "wait",
         true},
        // Once both have written their numbers: the tool's group is ended as soon as its run keeper
        // is gone.
        {"killed", start_both + "until [ -s \"$2\" ]; do sleep 0.01; done; kill -KILL $PPID; wait", false},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string in_group = folder.file("group"), in_session = folder.file("session");
        // A limit that falls after the tool has written both numbers, which a busy machine may
        // delay past a short limit: the run is repeated with twice the limit until they were there.
        pid_t grouped = 0, alone = 0;
        std::expected<ProcessOutput, ProcessError> answer;
        for (auto limit = 1s; (grouped == 0 || alone == 0) && limit <= 32s; limit *= 2) {
            std::filesystem::remove(in_group);
            std::filesystem::remove(in_session);
            const ProcessOptions options{.time_limit = c.limited ? limit : std::chrono::seconds(300)};
            auto run = std::async(std::launch::async, [&] { return shell(c.script, {in_group, in_session}, options); });
            ASSERT_EQ(run.wait_for(c.limited ? limit + 60s : 60s), std::future_status::ready)
                << c.name << ": the run outlived its limit";
            answer = run.get();
            grouped = pid_in(in_group);
            alone = pid_written_to(in_session);
            if (!c.limited) break;
        }
        ASSERT_GT(grouped, 0) << c.name;
        ASSERT_GT(alone, 0) << c.name;
        ASSERT_FALSE(answer.has_value()) << c.name;
        EXPECT_EQ(answer.error().kind, c.limited ? ProcessError::TimedOut : ProcessError::IoFailed) << c.name;
        EXPECT_TRUE(eventually([&] { return process_gone(grouped); }))
            << c.name << ": the tool's group outlived the run";

        end_child_processes();
        const bool gone = eventually([&] { return process_gone(alone); });
        EXPECT_TRUE(gone) << c.name << ": what the tool started outlived the end of the program";
        if (!gone) ::kill(alone, SIGKILL);
        allow_child_processes();
    }
}

// A tool that stops or kills the program's keeper (its grandparent): the stopped keeper is woken
// and the run goes on; the killed one takes its run with it. The next run starts all the same, with
// a new keeper after the killed one.
TEST(Keepers, TheProgramsKeeperStoppedOrKilledByATool) {
    for (const char* signal_name : {"STOP", "KILL"}) {
        const std::string script =
            std::string("kill -") + signal_name + " $(cut -d' ' -f4 /proc/$PPID/stat) && echo done";
        const auto hostile = shell(script, {}, {.time_limit = 60s});
        if (std::string_view(signal_name) == "STOP") {
            ASSERT_TRUE(hostile.has_value()) << signal_name << ": " << hostile.error().message;
            EXPECT_EQ(hostile->standard_output, "done\n") << signal_name;
        }
        const auto next = shell("echo next", {}, {.time_limit = 60s});
        ASSERT_TRUE(next.has_value()) << signal_name << ": " << next.error().message;
        EXPECT_EQ(next->standard_output, "next\n") << signal_name;
        EXPECT_EQ(program_keepers().size(), 1u) << signal_name;
    }
}

// The program's keeper killed from outside (SIGKILL: the out-of-memory killer, a user's kill),
// between runs and during a run that left a process: what it held and the run in progress end with
// it, what a run let go stays, and a new keeper takes the next run. Nothing is left after the end.
TEST(Keepers, WhatTheKeeperHeldEndsWhenItIsKilledFromOutside) {
    ChildrenAllowedAgain allow_again;
    ScratchFolder folder;
    const std::string let_go_file = folder.file("let-go");
    const std::string in_group = folder.file("group"), in_session = folder.file("session");
    const auto keeper_killed = [](pid_t keeper) {
        ASSERT_EQ(::kill(keeper, SIGKILL), 0);
        EXPECT_TRUE(eventually([&] { return process_gone(keeper); }));
    };

    // Between runs: one run left a process, which the keeper holds; another let one go.
    const auto left = shell("sleep 300 >/dev/null 2>&1 & echo $!");
    ASSERT_TRUE(left.has_value()) << left.error().message;
    const pid_t held = std::atoi(left->standard_output.c_str());
    const auto let_go_run = shell("sleep 300 & echo $! > \"$1\"", {let_go_file}, {.capture_output = false});
    ASSERT_TRUE(let_go_run.has_value()) << let_go_run.error().message;
    const pid_t let_go = pid_in(let_go_file);
    ASSERT_GT(held, 0);
    ASSERT_GT(let_go, 0);
    auto keepers = program_keepers();
    ASSERT_EQ(keepers.size(), 1u);
    keeper_killed(keepers.front());
    EXPECT_TRUE(eventually([&] { return process_gone(held); })) << "what the killed keeper held outlived it";
    EXPECT_FALSE(process_gone(let_go)) << "what a run let go was ended";

    // During a run: its tool started a process in its own group and one in a session of its own.
    const std::string start_both =
        "sleep 300 >/dev/null 2>&1 & echo $! > \"$1\"; "
        "setsid sh -c 'echo $$ > \"$1\"; exec sleep 300 >/dev/null 2>&1' sh \"$2\" & wait";
    auto run = std::async(std::launch::async, [&] {
        return shell(start_both, {in_group, in_session}, {.time_limit = 300s});
    });
    const pid_t grouped = pid_written_to(in_group), alone = pid_written_to(in_session);
    ASSERT_GT(grouped, 0);
    ASSERT_GT(alone, 0);
    keepers = program_keepers();
    ASSERT_EQ(keepers.size(), 1u) << "a new keeper takes the next run";
    keeper_killed(keepers.front());
    const bool run_ended = run.wait_for(60s) == std::future_status::ready;
    EXPECT_TRUE(run_ended) << "the run outlived its keeper";
    if (!run_ended) end_child_processes();
    EXPECT_FALSE(run.get().has_value());
    EXPECT_TRUE(eventually([&] { return process_gone(grouped) && process_gone(alone); }))
        << "what the run in progress started outlived its keeper";

    end_child_processes();
    for (const pid_t pid : {held, grouped, alone}) EXPECT_TRUE(process_gone(pid)) << pid << " outlived the end";
    EXPECT_FALSE(process_gone(let_go)) << "what a run let go was ended";
    ::kill(let_go, SIGKILL);
    allow_child_processes();
    const auto next = shell("echo next");
    ASSERT_TRUE(next.has_value()) << next.error().message;
    EXPECT_EQ(next->standard_output, "next\n");
}

// The run keeper is forked from the program's keeper, never from the caller: from a program that
// holds 256 MiB, none of the keepers (the run's, the program's and its guard) holds more than a few
// MiB.
TEST(Keepers, ARunFromAProgramHolding256MiBCopiesNothingOfIt) {
    constexpr std::size_t kHeld = std::size_t{256} << 20;
    const auto held = std::make_unique_for_overwrite<char[]>(kHeld);
    std::memset(held.get(), 1, kHeld);
    ASSERT_GT(status_kib(::getpid(), "VmRSS"), 256 * 1024);

    // The resident memory of the run keeper, the program's keeper and its guard, in KiB, as the
    // tool sees them.
    const auto run = shell(
        "keeper=$(cut -d' ' -f4 /proc/$PPID/stat); guard=$(cut -d' ' -f4 /proc/$keeper/stat); "
        "for pid in $PPID $keeper $guard; do awk '/^VmRSS:/ { print $2 }' /proc/$pid/status; done",
        {}, {.time_limit = 60s});
    ASSERT_TRUE(run.has_value()) << run.error().message;
    long kib[3] = {};
    std::istringstream(run->standard_output) >> kib[0] >> kib[1] >> kib[2];
    const char* names[3] = {"the run keeper", "the program's keeper", "its guard"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(kib[i], 0) << names[i] << ": " << run->standard_output;
        EXPECT_LT(kib[i], 16 * 1024) << names[i] << " holds what the program holds";
    }
    EXPECT_EQ(held[kHeld - 1], 1);
}
