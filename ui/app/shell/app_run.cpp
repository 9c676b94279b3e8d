// The App's run: the event loop, the rest of the start-up once the main window's first frame is
// on screen, and the end, whose parts that only the window's thread can do the App gives the
// program's end (velarin/ui/desktop/program_end.hpp).
#include "app.hpp"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

namespace velarin::ui {

std::expected<void, QString> App::run() {
    // Asked to end while starting: no window is shown, and the end is the orderly one.
    if (stage_ == Stage::Stopped || end_requested()) {
        shutdown();
        return {};
    }
    if (start_hidden_) {
        // Without a window on screen the icon is the program's presence: all of it at once.
        if (auto finished = finish_start(); !finished) return finished;
        if (stage_ == Stage::Stopped) {
            shutdown();
            return {};
        }
    } else {
        QQuickWindow* window = life_.window().window();
        report_first_frame(*window, FirstFrameClock::start);
        finish_after_first_frame();
        window->show();
    }
    QCoreApplication::exec();
    shutdown();
    if (late_failure_) return std::unexpected(*late_failure_);
    return {};
}

// The rest of the start-up once the main window's first frame is on screen, or first_frame_wait
// after it was shown should no frame come. A failure ends the event loop; run() then reports it.
void App::finish_after_first_frame() {
    if (stage_ != Stage::FirstPage) return;
    const auto finish = [this] {
        if (stage_ != Stage::FirstPage) return;
        if (auto finished = finish_start(); !finished) {
            late_failure_ = finished.error();
            QCoreApplication::exit(1);
        } else if (stage_ == Stage::Stopped) {
            QCoreApplication::quit();  // asked to end while finishing: the end is Quit's
        }
    };
    QObject::connect(life_.window().window(), &QQuickWindow::frameSwapped, &timers_owner_, finish,
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(first_frame_wait, &timers_owner_, finish);
}

// --- The end -----------------------------------------------------------------------------------------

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
    life_.hide();
    overlay_.hide();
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
    overlay_.close();
    tray_sink_.reset();
    tray_.reset();
    life_.release_all();
}

}  // namespace velarin::ui
