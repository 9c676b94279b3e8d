// Actions that run a little later on the user-interface thread, so that a working text is drawn
// before a slow step (the keyboard backlight write and read, the interface detection), and work
// that waits on a child program (a tool with its own time limit), run off the user-interface
// thread with its outcome brought back to it. The shell implements it with the toolkit's
// single-shot timers and worker threads; tests run the actions when they choose.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace velarin::ui {

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `action` once, `delay` from now, on the calling (user-interface) thread.
    virtual void after(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    // Runs `work` on a thread of its own, then `done` with its outcome on the calling
    // (user-interface) thread; `done` is dropped when the program ends first. `work` must own or
    // outlive everything it uses and touch no window.
    virtual void in_background(std::function<std::string()> work, std::function<void(std::string)> done) = 0;
};

}  // namespace velarin::ui
