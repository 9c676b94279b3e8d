// The rules of a run of a child, without a child: each rule on its own, then whole runs of a
// scripted child whose rounds of waiting bring what each case says.
#include "child_run.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <thread>
#include <string>
#include <vector>

using namespace velarin::hal;
using namespace std::chrono_literals;

TEST(RunRules, DeadlineAndDrainEnd) {
    const RunClock::time_point t0{};
    EXPECT_EQ(run_deadline({}, t0), std::nullopt);
    EXPECT_EQ(run_deadline({.time_limit = 250ms}, t0), t0 + 250ms);

    struct Case {
        const char* name;
        std::optional<RunClock::time_point> deadline;
        RunClock::time_point drain_until;
    };
    // The child ended at t0 + 1 s, with a grace of 2 s.
    const Case cases[] = {
        {"no time limit: the grace", std::nullopt, t0 + 3s},
        {"the limit after the grace: the grace", t0 + 10s, t0 + 3s},
        {"the limit within the grace: the limit", t0 + 2s, t0 + 2s},
        {"the limit passed already: the limit", t0 + 500ms, t0 + 500ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drain_end({.drain_after_exit = 2s}, c.deadline, t0 + 1s), c.drain_until) << c.name;
    }
}

TEST(RunRules, WaitTimeoutFromATimePoint) {
    const RunClock::time_point now = RunClock::time_point{} + 1h;
    struct Case {
        const char* name;
        std::optional<RunClock::time_point> until;
        std::optional<std::chrono::milliseconds> timeout;
    };
    const Case cases[] = {
        {"no time point: no bound", std::nullopt, std::nullopt},
        {"passed", now - 1ms, 0ms},
        {"now", now, 0ms},
        {"a nanosecond left: rounded up", now + 1ns, 1ms},
        {"1.5 ms left: rounded up", now + 1500us, 2ms},
        {"whole milliseconds", now + 10ms, 10ms},
        {"beyond what a round waits", now + 30 * 24h, kLongestWait},
    };
    for (const Case& c : cases) EXPECT_EQ(wait_timeout(c.until, now), c.timeout) << c.name;
}

TEST(RunRules, InputCursor) {
    InputFeed none({});
    EXPECT_EQ(none.rest(), "");
    const ProcessOptions options{.input = "hello"};  // the feed reads the options' input in place
    InputFeed feed(options);
    EXPECT_EQ(feed.rest(), "hello");
    feed.wrote(2);
    EXPECT_EQ(feed.rest(), "llo");
    feed.wrote(0);
    EXPECT_EQ(feed.rest(), "llo");
    feed.wrote(5);  // never past the end
    EXPECT_EQ(feed.rest(), "");
}

TEST(RunRules, OutputCap) {
    struct Write {
        OutputStream stream;
        std::string bytes;
        bool kept;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        std::string output, error;  // what is kept at the end
    };
    const auto out = OutputStream::Output, err = OutputStream::Error;
    const Case cases[] = {
        {"each stream up to the cap", {{out, "ab", true}, {err, "abcd", true}, {out, "cd", true}}, "abcd", "abcd"},
        {"one byte past it on one stream: nothing kept",
         {{out, "abc", true}, {err, "x", true}, {out, "de", false}},
         "",
         ""},
        {"one write past it", {{err, "abcde", false}}, "", ""},
    };
    for (const Case& c : cases) {
        CapturedOutput captured(4);
        for (const Write& w : c.writes) EXPECT_EQ(captured.add(w.stream, w.bytes), w.kept) << c.name << ": " << w.bytes;
        const ProcessOutput kept = captured.take(7);
        EXPECT_EQ(kept.standard_output, c.output) << c.name;
        EXPECT_EQ(kept.standard_error, c.error) << c.name;
        EXPECT_EQ(kept.exit_code, 7u) << c.name;
    }
}

namespace {

struct CountedChild final : RunningChild {
    int ends = 0;
    void end_now() override { ++ends; }
};

}  // namespace

TEST(RunRules, RegistryOfRunningChildren) {
    int left_ended = 0;
    RunningChildren registry([&] { ++left_ended; });
    CountedChild first, second, late;

    EXPECT_EQ(registry.refusal(), std::nullopt);
    registry.add(first);
    registry.add(second);
    bool told_ending = true;
    registry.remove(second, [&](bool ending) { told_ending = ending; });
    EXPECT_FALSE(told_ending);

    registry.end_all();
    EXPECT_EQ(first.ends, 1);
    EXPECT_EQ(second.ends, 0) << "no longer known";
    EXPECT_EQ(left_ended, 1) << "what runs left running ended too";
    EXPECT_EQ(registry.refusal(), (ProcessError{ProcessError::Ended, ended_message()}));
    registry.add(late);
    EXPECT_EQ(late.ends, 1) << "known while the program ends: ended at once";
    registry.remove(first, [&](bool ending) { told_ending = ending; });
    EXPECT_TRUE(told_ending);
    registry.remove(late);
    registry.end_all();
    EXPECT_EQ(first.ends + late.ends, 2) << "no longer known: not ended again";

    registry.allow();
    EXPECT_EQ(registry.refusal(), std::nullopt);
    EXPECT_FALSE(registry.ending());
}

namespace {

// What one round of waiting brings.
struct Round {
    enum Kind : std::uint8_t {
        Output,                // `bytes` read from standard output
        Error,                 // `bytes` read from standard error
        Input,                 // `count` bytes of the input written
        Exit,                  // the child ended
        Closed,                // both captured streams closed
        UntilCame,             // nothing happens before the time waited for
        Fails,                 // waiting failed
        ProgramEnds,           // the end of the program comes; the child it ends is seen to end in the next round
        ExitAsTheProgramEnds,  // the child ends on its own, then the end of the program comes, in one round
    };
    Kind kind;
    std::string bytes = {};
    std::size_t count = 0;
};

// A child whose rounds follow a script; once the script is done, the child has ended and its
// streams are closed. Known to the end of the program from its start to its release.
class ScriptedChild final : public ChildProcess {
public:
    ScriptedChild(std::vector<Round> rounds, std::uint32_t code) : rounds_(rounds.begin(), rounds.end()), code_(code) {}

    std::optional<ProcessError> spawn(std::string_view, std::span<const std::string>) override {
        spawned = true;
        running_children().add(*this);
        return std::nullopt;
    }
    void wait_round(std::optional<RunClock::time_point> until, ChildRun& run) override {
        ++rounds_waited;
        if (rounds_.empty()) {
            exited_ = true;
            reading_ = false;
            return;
        }
        const Round round = rounds_.front();
        rounds_.pop_front();
        switch (round.kind) {
            case Round::Output:
                run.output_read(OutputStream::Output, round.bytes);
                break;
            case Round::Error:
                run.output_read(OutputStream::Error, round.bytes);
                break;
            case Round::Input:
                received += run.input_left().substr(0, round.count);
                run.input_written(round.count);
                break;
            case Round::Exit:
                exited_ = true;
                break;
            case Round::Closed:
                reading_ = false;
                break;
            case Round::UntilCame:
                if (!until) ADD_FAILURE() << "a round that waits for nothing never returns";
                while (until && RunClock::now() < *until) std::this_thread::sleep_until(*until);
                break;
            case Round::Fails:
                run.fail(ProcessError{ProcessError::IoFailed, "lecture impossible"});
                break;
            case Round::ProgramEnds:
                end_child_processes();
                break;
            case Round::ExitAsTheProgramEnds:
                exited_ = true;
                end_child_processes();
                break;
        }
        if (end_pending_ && round.kind != Round::ProgramEnds) {
            exited_ = true;
            reading_ = false;
        }
    }
    bool exited() const override { return exited_; }
    bool reading() const override { return reading_; }
    // By the run: the child is gone at once.
    void end() override {
        ended = true;
        if (!exited_) ended_running_ = true;
        exited_ = true;
        reading_ = false;
    }
    // By the end of the program: the child is gone by the next round.
    void end_now() override {
        if (!exited_) ended_running_ = true;
        end_pending_ = true;
    }
    void release() override {
        if (releases++ == 0) running_children().remove(*this);
    }
    bool ended_on_its_own() const override { return !ended_running_; }
    std::expected<std::uint32_t, ProcessError> exit_code() override {
        if (code_ == kUnreadable) return std::unexpected(ProcessError{ProcessError::IoFailed, "code illisible"});
        return code_;
    }

    static constexpr std::uint32_t kUnreadable = 0xffffffff;
    bool spawned = false;
    bool ended = false;  // by the run
    int releases = 0;
    int rounds_waited = 0;
    std::string received;  // what was written to its input

private:
    std::deque<Round> rounds_;
    std::uint32_t code_;
    bool exited_ = false;
    bool reading_ = true;
    bool ended_running_ = false;
    bool end_pending_ = false;
};

}  // namespace

TEST(RunRules, WholeRunsInOrder) {
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    using R = Round;
    const ProcessError timed_out{ProcessError::TimedOut, time_limit_message(20ms)};
    const ProcessError too_large{ProcessError::OutputTooLarge, output_limit_message(4)};
    const ProcessError io_failed{ProcessError::IoFailed, "lecture impossible"};
    const ProcessError ended{ProcessError::Ended, ended_message()};
    struct Case {
        const char* name;
        ProcessOptions options;
        std::vector<Round> rounds;
        std::uint32_t code = 0;
        std::expected<ProcessOutput, ProcessError> answer;
        bool child_ended = false;  // by the run itself
    };
    const Case cases[] = {
        {"output, exit, streams closed",
         {},
         {{R::Output, "ab"}, {R::Error, "c"}, {R::Exit}, {R::Closed}},
         3,
         ProcessOutput{3, "ab", "c"}},
        {"output after the exit, until both streams close",
         {},
         {{R::Exit}, {R::Output, "late"}, {R::Closed}},
         0,
         ProcessOutput{0, "late", ""}},
        {"the time limit passes while it runs: what it wrote by then goes with the failure",
         {.time_limit = 20ms},
         {{R::Output, "x"}, {R::UntilCame}},
         0,
         std::unexpected(ProcessError{ProcessError::TimedOut, time_limit_message(20ms), false, "x"}),
         true},
        {"the drain ends: only the reading stops",
         {.drain_after_exit = 20ms},
         {{R::Exit}, {R::Output, "x"}, {R::UntilCame}, {R::Output, "too late"}},
         5,
         ProcessOutput{5, "x", ""}},
        {"exactly the cap",
         {.max_output_bytes = 4},
         {{R::Output, "abcd"}, {R::Error, "efgh"}, {R::Exit}, {R::Closed}},
         0,
         ProcessOutput{0, "abcd", "efgh"}},
        {"past the cap: nothing kept",
         {.max_output_bytes = 4},
         {{R::Output, "abc"}, {R::Output, "de"}, {R::Exit}},
         0,
         std::unexpected(too_large),
         true},
        {"the time limit passes while output keeps coming",
         {.time_limit = 0ms},
         {{R::Output, "x"}, {R::Output, "y"}, {R::Exit}, {R::Closed}},
         0,
         std::unexpected(ProcessError{ProcessError::TimedOut, time_limit_message(0ms)}),
         true},
        {"the drain ends while output keeps coming",
         {.drain_after_exit = 0ms},
         {{R::Exit}, {R::Output, "x"}, {R::Closed}},
         0,
         ProcessOutput{0, "", ""}},
        {"waiting fails", {}, {{R::Output, "a"}, {R::Fails}}, 0, std::unexpected(io_failed), true},
        {"ended by the end of the program: Ended over its code", {}, {{R::ProgramEnds}}, 137, std::unexpected(ended)},
        {"ended by the end of the program: Ended over a failure",
         {},
         {{R::ProgramEnds}, {R::Fails}},
         0,
         std::unexpected(ended),
         true},
        {"ended on its own, seen before the end of the program: its answer stands",
         {},
         {{R::Output, "a"}, {R::Exit}, {R::ProgramEnds}, {R::Closed}},
         2,
         ProcessOutput{2, "a", ""}},
        {"ended on its own, seen after the end of the program: its answer stands",
         {},
         {{R::Output, "a"}, {R::ExitAsTheProgramEnds}, {R::Closed}},
         2,
         ProcessOutput{2, "a", ""}},
        {"its code unreadable",
         {},
         {{R::Exit}, {R::Closed}},
         ScriptedChild::kUnreadable,
         std::unexpected(ProcessError{ProcessError::IoFailed, "code illisible"})},
    };
    for (const Case& c : cases) {
        ScriptedChild child(c.rounds, c.code);
        const auto answer = ChildRun(c.options, child).run("p", {});
        allow_child_processes();
        EXPECT_EQ(answer.has_value(), c.answer.has_value()) << c.name;
        if (answer && c.answer) {
            EXPECT_EQ(answer->exit_code, c.answer->exit_code) << c.name;
            EXPECT_EQ(answer->standard_output, c.answer->standard_output) << c.name;
            EXPECT_EQ(answer->standard_error, c.answer->standard_error) << c.name;
        } else if (!answer && !c.answer) {
            EXPECT_EQ(answer.error(), c.answer.error()) << c.name;
        }
        EXPECT_EQ(child.ended, c.child_ended) << c.name;
        EXPECT_EQ(child.releases, 1) << c.name;
    }
}

TEST(RunRules, InputFedThenClosed) {
    struct Case {
        const char* name;
        std::optional<std::string> input;
        std::vector<Round> rounds;
    };
    using R = Round;
    const Case cases[] = {
        {"in pieces", "hello", {{R::Input, "", 2}, {R::Input, "", 3}, {R::Exit}, {R::Closed}}},
        {"nothing to write", "", {{R::Exit}, {R::Closed}}},
        {"the child ends before taking it all", "hello", {{R::Input, "", 1}, {R::Exit}, {R::Closed}}},
    };
    for (const Case& c : cases) {
        ScriptedChild child(c.rounds, 0);
        ProcessOptions options;
        options.input = c.input;
        ASSERT_TRUE(ChildRun(options, child).run("p", {}).has_value()) << c.name;
        EXPECT_TRUE(c.input->starts_with(child.received)) << c.name;
    }
}

TEST(RunRules, NoRunStartsWhileTheProgramEnds) {
    struct AllowAgain {
        ~AllowAgain() { allow_child_processes(); }
    } allow_again;
    end_child_processes();
    ScriptedChild child({{Round::Exit}, {Round::Closed}}, 0);
    const auto refused = ChildRun({}, child).run("p", {});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), (ProcessError{ProcessError::Ended, ended_message()}));
    EXPECT_FALSE(child.spawned);
    EXPECT_EQ(child.releases, 0);

    allow_child_processes();
    EXPECT_TRUE(ChildRun({}, child).run("p", {}).has_value());
    EXPECT_TRUE(child.spawned);
}
