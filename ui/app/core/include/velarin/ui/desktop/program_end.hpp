// The program's end: one sequence of steps, run exactly once whichever thread starts it (the
// window's thread after Quit or a request from outside, or the watchdog when the window's thread
// has not served a request in time, or the window's thread again inside the process's exit, when
// the toolkit ends the process because the display went away during the end). In order:
//
//   windows hidden         the main window, the overlay and the icon off the screen; from another
//                          thread, the display connection closed (the windows go with it)
//   threads asked to stop  the answers still to come dropped, the timers and the monitoring
//                          threads stopped (those on the window's thread only)
//   plan put back          the plan that quiet mode replaced switched back, in the plans' lane of
//                          the off-window service, within kPlanPutBackLimit, and journaled
//   children ended         with what they started
//   background work        the off-window work waited for, 250 ms at most and never past the
//                          watchdog's moment (window's thread only)
//   monitoring threads     waited for, a bounded time (window's thread only, and only where the
//                          process goes on after the end: the exit ends them with it)
//   hold released          the single-instance hold; from another thread, its socket removed
//
// Each step is taken by the first thread that comes to it and done by that thread alone. A
// thread that finds a step under way on the other does that step's other-thread form when it has
// one of its own (the windows), or, for the steps that must not be skipped (the plan, the
// children, the hold), waits, a bounded time, for the other to finish it; so does whoever ends
// the process. A step under way on the same thread (the exit inside a step) is left to that
// step. The process ends with the status given (0 after any end), never before the plan that was
// being put back is back or given up, and journaled.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/threads/off_window.hpp"

namespace velarin::ui {

// How a step is done: on the window's thread, or from another thread (or from inside the
// process's exit), which cannot use the window's toolkit.
enum class EndForm : std::uint8_t { WindowThread, Elsewhere };

// The switch that puts the replaced plan back, the same in every end.
inline constexpr std::chrono::milliseconds kPlanPutBackLimit{300};
// From the request, how long the window's thread has to end the program before the watchdog
// serves the end from its own thread; the process is gone within a second of the request.
inline constexpr std::chrono::milliseconds kEndServedWithin{400};

class ProgramEnd {
public:
    // What only the window's thread can do (the application's), run there and only there.
    struct WindowParts {
        std::function<void()> hide_windows;  // the main window, the overlay, the icon
        std::function<void()> stop_threads;  // the timers, and the monitoring threads asked to stop
        std::function<void()> join_threads;  // the monitoring threads waited for (bounded)
        std::function<void()> release_hold;  // the single-instance hold
    };
    struct Options {
        // Ends the process (the program's: std::_Exit); null: the end ends no process (an
        // application of the tests), and finish() returns.
        std::function<void(int status)> exit;
        // Whether a watchdog serves a request that the window's thread has not served within
        // kEndServedWithin (the program's end); none otherwise.
        bool watchdog = false;
        // Told once, on the thread that begins the end, before its first step.
        std::function<void()> begins;
        // Told of each step once done, on the thread that did it (VELARIN_END_TIMES), with the
        // request's moment; "process end" last.
        std::function<void(std::string_view step, EndForm form, std::chrono::steady_clock::time_point requested)>
            step_done;
        // Told when a thread begins to wait for a step under way on another.
        std::function<void(std::string_view step, EndForm form)> waits;
        // The limit of the plan's switch, whichever thread does it.
        std::chrono::milliseconds plan_limit = kPlanPutBackLimit;
    };

    explicit ProgramEnd(Options options);
    ProgramEnd() : ProgramEnd(Options{}) {}
    // Joins the watchdog's thread: after the end, or an end that never began.
    ~ProgramEnd();
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    // What the end needs, given as the program comes to have it; from any thread.
    void set_window_parts(WindowParts parts);
    // The windows off the screen from another thread (the display connection closed).
    void set_windows_elsewhere(std::function<void()> take_off);
    void set_plan(std::shared_ptr<PlanToPutBack> plan, std::shared_ptr<HandlerSystem> system,
                  std::optional<std::filesystem::path> config_folder, std::shared_ptr<OffWindow> off_window);
    // The single-instance socket, removed when the hold cannot be released.
    void set_socket_path(std::optional<std::filesystem::path> path);

    // An end was asked for at `at` (a signal, the session's end): the end counts from then (the
    // earliest moment given), and the watchdog serves it from kEndServedWithin later. From any
    // thread.
    void request(std::chrono::steady_clock::time_point at);
    // Runs the steps not yet done, in order, in `form` (see above); the first call begins the
    // end (a request now when none came: Quit).
    void run(EndForm form);
    // Waits for the steps under way elsewhere that must not be cut (bounded), then ends the
    // process with `status`. Returns only without an exit.
    void finish(int status, EndForm form);
    bool begun() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace velarin::ui
