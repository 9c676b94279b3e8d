// The program's orderly end: one list of steps, each timed as the start-up's are.
#include "app.hpp"

#include "start_times.hpp"

#include "velarin/hal/process.hpp"

#include <QCoreApplication>
#include <QQuickWindow>

#include <chrono>

namespace velarin::ui {

namespace {

// How long the end waits for background work (its tools are ended first).
constexpr std::chrono::milliseconds kBackgroundStopLimit{250};
// How long it waits for the replaced plan to be put back.
constexpr std::chrono::milliseconds kPlanPutBackLimit{300};

}  // namespace

// The end, in order: each step's name is its line in the end times. The windows leave the screen
// before anything is waited for, and the threads are asked to stop before the plan is put back,
// so that they end meanwhile; the waits that follow are bounded.
std::span<const App::EndStep> App::end_steps() {
    static constexpr EndStep steps[] = {
        {"windows hidden", &App::hide_windows},                // nothing waited for yet
        {"threads asked to stop", &App::ask_threads_to_stop},  // they end while the plan is put back
        {"plan put back", &App::put_plan_back},
        {"children ended", &App::end_children},
        {"background work", &App::stop_background_work},  // bounded
        {"monitoring threads", &App::join_monitoring},    // bounded (MonitorTiming)
        {"hold released", &App::release_hold},
    };
    return steps;
}

void App::shutdown() {
    if (stage_ == Stage::ShutDown) return;
    stage_ = Stage::ShutDown;
    if (services_.end_begins) services_.end_begins();
    for (const EndStep& step : end_steps()) {
        (this->*step.run)();
        end_times_step(step.name);
    }
}

void App::end_now() {
    shutdown();
    QCoreApplication::quit();
}

// Off the screen at once, whatever the end waits for next: the main window, the overlay and the
// icon. Their objects stay until the destructor.
void App::hide_windows() {
    if (main_window_) main_window_->window()->hide();
    if (overlay_) overlay_->window()->hide();
    if (tray_sink_) tray_sink_->set(tray_icon::tray_visible, false);
}

// The timers and the monitoring threads, which end their waits at once and start no new step.
void App::ask_threads_to_stop() {
    low_battery_timer_.stop();
    heartbeat_timer_.stop();
    off_window_->close();  // the answers still to come dropped, the beat's wake too
    if (runtime_) runtime_->request_stop();
}

// An end request ended the children at once and refused new ones; putting the replaced plan
// back may need one (powercfg). The children are ended again next. The switch runs off this
// thread and is waited for a bounded time: a device that hangs does not hold the end.
void App::put_plan_back() {
    hal::allow_child_processes();
    const bool ours = !services_.claim_plan_put_back || services_.claim_plan_put_back();
    if (handlers_ && ours) {
        if (const auto guid = handlers_->plan_to_put_back()) {
            const auto switched = off_window_->wait_for(
                Lane::Plans, kPlanPutBackLimit,
                [system = services_.system, guid = *guid] { return system->set_power_plan(guid); });
            handlers_->put_back_done(*guid, switched);
        }
    }
    handlers_.reset();
    later_starts_.reset();
}

// The children that worker threads wait for (a report's journalctl, a clipboard tool), ended
// with what they started: none outlives the program.
void App::end_children() { hal::end_child_processes(); }

void App::stop_background_work() { off_window_->stop(kBackgroundStopLimit); }

void App::join_monitoring() { stop_monitoring(); }

void App::release_hold() { guard_.reset(); }

MonitorRuntime::StopOutcome App::stop_monitoring() {
    return runtime_ ? runtime_->stop() : MonitorRuntime::StopOutcome{};
}

// The sinks before the windows they write to.
void App::release_windows() {
    close_overlay();
    tray_sink_.reset();
    tray_.reset();
    kept_.detach();
    main_window_.reset();
    main_window_maker_.reset();
    title_watch_.reset();
    title_holder_.reset();
}

}  // namespace velarin::ui
