// The App's parts of the program's end: what only the window's thread can do, which the end runs
// on this thread (velarin/ui/desktop/program_end.hpp).
#include "app.hpp"

#include <QCoreApplication>
#include <QQuickWindow>

namespace velarin::ui {

ProgramEnd::WindowParts App::end_parts() {
    return {.hide_windows = [this] { hide_windows(); },
            .stop_threads = [this] { stop_threads(); },
            .join_threads = [this] { stop_monitoring(); },
            .release_hold = [this] { guard_.reset(); }};
}

void App::shutdown() {
    if (stage_ == Stage::ShutDown) return;
    stage_ = Stage::ShutDown;
    end_->run(EndForm::WindowThread);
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

// The timers, the handlers (their later actions dropped), the later starts' watch and the
// monitoring threads, which end their waits at once and start no new step.
void App::stop_threads() {
    low_battery_timer_.stop();
    heartbeat_timer_.stop();
    handlers_.reset();
    later_starts_.reset();
    if (runtime_) runtime_->request_stop();
}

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
