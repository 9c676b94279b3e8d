// The handlers' work on the machine's devices, off the window's thread: the power plans, the
// keyboard backlight and the processor temperature each have a queue of their own, whose
// operations run one after another, in the order asked, on the scheduler's background threads;
// each outcome is brought back to the window's thread, where the handler shows it. A device that
// hangs holds up its own queue alone; the window goes on answering, and the program's end waits
// for none of it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "velarin/hal/probe.hpp"
#include "velarin/ui/scheduler.hpp"

namespace velarin::ui {

class HandlerSystem;

// One device's operations, one at a time. Lives on the window's thread.
template <class Device>
class DeviceQueue {
public:
    DeviceQueue(Scheduler& scheduler, std::shared_ptr<Device> device)
        : scheduler_(scheduler), device_(std::move(device)) {}
    DeviceQueue(const DeviceQueue&) = delete;
    DeviceQueue& operator=(const DeviceQueue&) = delete;

    // Runs `work(device)` once the operations asked before have ended, off the window's thread,
    // then `done(outcome)` on the window's thread (dropped when the program ends first).
    template <class Work, class Done>
    void run(Work work, Done done) {
        using Outcome = std::invoke_result_t<Work&, Device&>;
        waiting_.push_back([this, work = std::move(work), done = std::move(done)]() mutable {
            auto outcome = std::make_shared<std::optional<Outcome>>();
            scheduler_.in_background(
                [work = std::move(work), device = device_, outcome]() mutable {
                    outcome->emplace(work(*device));
                    return std::string();
                },
                [this, done = std::move(done), outcome](std::string) mutable {
                    busy_ = false;
                    done(std::move(**outcome));
                    next();
                });
        });
        next();
    }

private:
    void next() {
        if (busy_ || waiting_.empty()) return;
        busy_ = true;
        auto start = std::move(waiting_.front());
        waiting_.pop_front();
        start();
    }

    Scheduler& scheduler_;
    std::shared_ptr<Device> device_;  // shared with the threads, which may outlive the handlers
    std::deque<std::function<void()>> waiting_;
    bool busy_ = false;
};

// The three devices the handlers reach.
struct DeviceQueues {
    DeviceQueues(Scheduler& scheduler, std::shared_ptr<hal::SystemProbe> probe, std::shared_ptr<HandlerSystem> system)
        : plans(scheduler, system), keyboard(scheduler, std::move(probe)), temperature(scheduler, std::move(system)) {}

    DeviceQueue<HandlerSystem> plans;        // active_power_plan, set_power_plan
    DeviceQueue<hal::SystemProbe> keyboard;  // keyboard_read, keyboard_write
    DeviceQueue<HandlerSystem> temperature;  // read_cpu_temperature
};

}  // namespace velarin::ui
