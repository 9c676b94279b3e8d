// Library-internal: one run of a child process, split as the toolkit's own process class is. The
// rules of a run are the same on every platform and live here and in src/process.cpp: when its
// time limit passes, how long the output of an ended child is still read, how long one round of
// waiting lasts, the cap on its output, the feeding of its input, the order of its answer, and
// the registry through which the end of the program ends every child. Each platform's
// process.cpp provides only a ChildProcess: the child's handles, its start, one round of waiting
// for it, its end, and what happens to it when the run lets it go.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velarin/hal/process.hpp"

namespace velarin::hal {

using RunClock = std::chrono::steady_clock;

// When the time limit of a run passes: counted from the moment its child has started. None
// without a limit.
std::optional<RunClock::time_point> run_deadline(const ProcessOptions& options, RunClock::time_point started);

// Until when the output of a child that ended on its own is still read: the grace after its end
// (what it started may still hold its streams), or the deadline when that comes first.
RunClock::time_point drain_end(const ProcessOptions& options, std::optional<RunClock::time_point> deadline,
                               RunClock::time_point exited);

// The longest one round of waiting lasts when it has a time to wake at (about 24 days, what a
// signed 32-bit count of milliseconds holds).
inline constexpr std::chrono::milliseconds kLongestWait{0x7fffffff};

// How long one round of waiting may last to wake at `until`: without bound when there is none;
// nothing once it has come; else the time left rounded up to the millisecond (so that the round
// never wakes just before it), at most kLongestWait.
std::optional<std::chrono::milliseconds> wait_timeout(std::optional<RunClock::time_point> until,
                                                      RunClock::time_point now);

// The bytes written to the child's standard input, and how far the writing has come. The input is
// closed once nothing is left to write (at once when there is nothing at all).
class InputFeed {
public:
    explicit InputFeed(const ProcessOptions& options);
    // What is still to be written.
    std::string_view rest() const { return input_.substr(written_); }
    // `count` more bytes of rest() were written.
    void wrote(std::size_t count) { written_ += std::min(count, input_.size() - written_); }

private:
    std::string_view input_;
    std::size_t written_ = 0;
};

enum class OutputStream : std::uint8_t { Output, Error };

// What the child wrote on its captured streams, under the cap: once either stream would pass it,
// nothing is kept.
class CapturedOutput {
public:
    explicit CapturedOutput(std::size_t cap) : cap_(cap) {}
    // Keeps `bytes` read from `stream`; false, and everything dropped, when they pass the cap.
    bool add(OutputStream stream, std::string_view bytes);
    ProcessOutput take(std::uint32_t exit_code);
    // The standard output kept so far.
    std::string take_standard_output() { return std::move(output_.standard_output); }

private:
    std::size_t cap_;
    ProcessOutput output_;
};

// A child known to the end of the program.
class RunningChild {
public:
    // Ends it with everything it started, at once. Called from any thread, under the registry's
    // lock: it only signals, never waits.
    virtual void end_now() = 0;

protected:
    ~RunningChild() = default;
};

// The children that runs wait for, so that the end of the program can end them all at once; from
// then on every new run is refused, until children are allowed again. A platform that leaves
// something running after a run ends it too, through `end_left` (called under the lock).
class RunningChildren {
public:
    explicit RunningChildren(std::function<void()> end_left = {}) : end_left_(std::move(end_left)) {}

    // ProcessError::Ended while the program is ending; none otherwise.
    std::optional<ProcessError> refusal() const;
    bool ending() const;
    // `child` is known from now on; ended at once when the program is ending.
    void add(RunningChild& child);
    // `child` is no longer known. `then(ending)` runs before the lock is let go, told whether the
    // program is ending.
    void remove(RunningChild& child, const std::function<void(bool ending)>& then = {});
    // The end of the program: every known child ended, what was left running too, and new runs
    // refused.
    void end_all();
    void allow();

private:
    mutable std::mutex mutex_;
    std::vector<RunningChild*> children_;
    bool ending_ = false;
    std::function<void()> end_left_;
};

// The one registry of the library's runs (never destroyed: workers may outlive exit).
RunningChildren& running_children();

// Platform: ends, with everything it started, what earlier runs left running (called under the
// registry's lock when the program ends).
void end_left_children();

class ChildRun;

// What a platform does with the child of a run. One object per run, used by that run's thread,
// except end_now (RunningChild), which the end of the program calls from any thread while the
// child is known to it.
class ChildProcess : public RunningChild {
public:
    virtual ~ChildProcess() = default;

    // Starts `program` with `arguments` and its streams as the options say, and makes it known to
    // running_children() (before it runs where the platform can).
    virtual std::optional<ProcessError> spawn(std::string_view program, std::span<const std::string> arguments) = 0;
    // One round: waits until something happens on the child's streams, it ends, or `until` comes,
    // and hands what happened to `run` (input written, output read, a failure).
    virtual void wait_round(std::optional<RunClock::time_point> until, ChildRun& run) = 0;
    virtual bool exited() const = 0;
    // Whether one of its captured streams is still open.
    virtual bool reading() const = 0;
    // Ends the child and everything it started, and returns at once without waiting for them to
    // be gone (on every platform): the run sees the child's end in a later round, or in release().
    virtual void end() = 0;
    // The run no longer waits. Called once the child has exited or was ended: its ends of the
    // streams are closed, a child that was ended is waited for until it is gone, and it is no
    // longer known to the end of the program; what it left running is ended or handed to the end
    // of the program, as the platform does. Safe to call twice.
    virtual void release() = 0;
    // Whether the child ended by itself, rather than by an end of ours (its run's or the
    // program's) that found it still running. Asked once it was seen to end.
    virtual bool ended_on_its_own() const = 0;
    // Its exit code, once it has exited.
    virtual std::expected<std::uint32_t, ProcessError> exit_code() = 0;
};

// Platform: the child of one run, not started yet.
std::unique_ptr<ChildProcess> make_child_process(const ProcessOptions& options);

// One run: start (the child started and known to the end of the program, then the deadline set),
// read (its input fed and its output read until it ends, a limit passes or reading fails), drain
// (once it ended on its own, what it started may still hold its output: read until that closes
// or the drain ends; only the reading stops then), release (the child let go), answer. A limit
// passed or a failure ends the child and everything it started at once.
//
// The end of the program ended the child when it had come by the time the run saw the child end
// and the child had not ended on its own: the run then answers ProcessError::Ended, whatever its
// failure or exit code; a child that ended on its own keeps its answer.
class ChildRun {
public:
    ChildRun(const ProcessOptions& options, ChildProcess& child);
    ~ChildRun();
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    std::expected<ProcessOutput, ProcessError> run(std::string_view program, std::span<const std::string> arguments);

    // For the child's rounds.
    std::string_view input_left() const { return input_.rest(); }
    void input_written(std::size_t count) { input_.wrote(count); }
    // Keeps what was read; past the cap the run fails with ProcessError::OutputTooLarge.
    void output_read(OutputStream stream, std::string_view bytes);
    // Fails the run and ends the child with everything it started.
    void fail(ProcessError error);
    bool failed() const { return failure_.has_value(); }

private:
    std::optional<ProcessError> start(std::string_view program, std::span<const std::string> arguments);
    void read();
    void drain();
    void release();
    std::expected<ProcessOutput, ProcessError> answer();
    void see_end();

    const ProcessOptions& options_;
    ChildProcess& child_;
    InputFeed input_;
    CapturedOutput output_;
    std::optional<RunClock::time_point> deadline_;
    std::optional<ProcessError> failure_;
    bool started_ = false;
    bool released_ = false;
    // Once the child was seen to end: whether the end of the program had come by then.
    std::optional<bool> seen_ended_while_ending_;
};

}  // namespace velarin::hal
