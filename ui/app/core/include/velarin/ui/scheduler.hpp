// Actions that run a little later on the user-interface thread, so that a working text is drawn
// before a slow step (the keyboard backlight write and read, the interface detection). The shell
// implements it with the toolkit's single-shot timers; tests run the actions when they choose.
// Work off that thread goes through the off-window service (threads/off_window.hpp).
#pragma once

#include <chrono>
#include <functional>

namespace velarin::ui {

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `action` once, `delay` from now, on the calling (user-interface) thread.
    virtual void after(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

}  // namespace velarin::ui
