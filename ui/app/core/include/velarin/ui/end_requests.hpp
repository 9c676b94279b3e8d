// Requests from outside the program to end it, turned into the same orderly end as Quit (the
// replaced power plan put back and journaled, the monitoring threads stopped with their bounded
// wait, the single-instance hold released).
//
// Linux: SIGTERM, SIGINT and SIGHUP (a session ending, `kill`, Ctrl+C) are caught and written to
// a pipe that the event loop watches (wake_socket); take_requests() then asks the event loop to
// end. A thread of its own watches the same pipe, so that the first request is acted on at once
// (`at_once`) while the event loop's thread is still busy starting. SIGPIPE is ignored, so that a
// write to a closed pipe or socket fails with an error instead of ending the program.
//
// Windows: the end of the session, through a hidden top-level window of the creating thread:
// WM_QUERYENDSESSION is answered yes, and WM_ENDSESSION ends the program at once (the system
// ends the process as soon as the message is answered). The closing of a console, sign-out and
// shutdown as a console sees them (the console control handler, on a thread of its own) are
// handed to that window's thread and waited for, a bounded time. Ctrl+C and Ctrl+Break ask the
// event loop to end. The console control handler calls `at_once` first, on its own thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velarin::ui {

class EndRequests {
public:
    struct Actions {
        // An orderly end is asked for: leave the event loop; the program's shutdown follows it.
        std::function<void()> quit;
        // The process is ended as soon as this returns: do the whole shutdown now.
        std::function<void()> end_now;
        // The first request has come: called once, at once, on a thread that is not the event
        // loop's (which may be busy, waiting for a child while starting). Must be safe from any
        // thread; ends what the program waits for, such as the children it runs.
        std::function<void()> at_once;
    };

    // Starts listening; one at a time in a program. Nothing is caught when the system refuses
    // (the program then ends as before on these requests).
    explicit EndRequests(Actions actions);
    // Stops listening. On Linux the handlers stay until the process ends (it is about to): a
    // request that comes then is caught and ends nothing by itself.
    ~EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // Linux: readable when a request has come (the event loop watches it, then calls
    // take_requests); -1 on Windows, where the thread's message loop delivers them.
    int wake_socket() const;
    // Linux: takes the signals that have come, without waiting, and calls `quit` once when there
    // was at least one; answers their numbers, oldest first. Nothing on Windows.
    std::vector<int> take_requests();
    // A request has come (seen from any thread, from the moment it came: on Linux the signal
    // handler marks it): start-up stops at its next step.
    bool requested() const;
    // The moment the first request came, on the steady clock (Linux: taken by the signal
    // handler); nothing before one came.
    std::optional<std::chrono::steady_clock::time_point> requested_at() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velarin::ui
