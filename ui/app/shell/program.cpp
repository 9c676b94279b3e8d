#include "program.hpp"

#include "app.hpp"
#include "desktop_end.hpp"
#include "start_times.hpp"

#include "velarin/hal/process.hpp"
#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/components/surface.hpp"
#include "velarin/ui/storage/config.hpp"
#include "velarin/ui/end_requests.hpp"
#include "velarin/ui/storage/files.hpp"
#include "velarin/ui/storage/renderer_memory.hpp"
#include "velarin/ui/single_instance.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velarin::ui {

namespace {

// The renderer question's answer kept in the configuration folder for this machine and driver.
RendererMemory remembered_renderer() {
    const std::optional<std::filesystem::path> folder = config_dir();
    if (!folder) return {};
    const std::filesystem::path file = *folder / kRendererFileName;
    auto key = std::make_shared<const std::string>(graphics_driver_key());
    return {.recall = [file, key] { return recall_renderer(file, *key); },
            .remember =
                [folder = *folder, file, key](const std::string& renderer) {
                    // A start that cannot keep it asks again next time.
                    if (create_folders(folder)) (void)remember_renderer(file, *key, renderer);
                }};
}

// A window's redraw once it has asked for one, at once rather than after the toolkit's 5 ms of
// idle time: the once-a-second redraw then costs no wake-up of its own (the delay is a timer the
// event loop sleeps on). Animations are paced by their own timer either way. The toolkit reads
// QT_QPA_UPDATE_IDLE_TIME once, at the first redraw asked of any window; it is in the environment
// for that moment only, so that the programs this one starts (a file opened for the user, the
// system's tools) get the user's own environment. A value the user set stays as it is.
void redraw_without_idle_time() {
    static constexpr char kIdleTime[] = "QT_QPA_UPDATE_IDLE_TIME";
    if (qEnvironmentVariableIsSet(kIdleTime)) return;
    qputenv(kIdleTime, "0");
    {
        QWindow first;
        first.create();
        first.requestUpdate();
    }
    qunsetenv(kIdleTime);
}

// The toolkit as the program wants it, before its first window.
void prepare_toolkit() {
    redraw_without_idle_time();
    // The program lives on in the notification area while its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    // The faces themselves are registered with the first window or menu that shows.
    name_fonts();
    start_times_step("toolkit and fonts");
    // Multisampled windows where a graphics processor draws, the software scene graph where the
    // processor draws every pixel anyway; chosen before the first window is made.
    choose_scene_graph(remembered_renderer());
    start_times_step("renderer");
}

// A request from outside wakes the event loop, which then leaves (Linux: the requests' socket).
std::unique_ptr<QSocketNotifier> watch_end_requests(EndRequests& requests) {
    if (requests.wake_socket() < 0) return nullptr;
    auto watch = std::make_unique<QSocketNotifier>(requests.wake_socket(), QSocketNotifier::Read);
    QObject::connect(watch.get(), &QSocketNotifier::activated, watch.get(), [&requests] { requests.take_requests(); });
    return watch;
}

std::vector<std::string> program_arguments() {
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
    return arguments;
}

}  // namespace

int run_desktop_program(int argc, char** argv) {
    start_times_begin();
    // Whatever holds the window's thread, an end request ends the program within its time: the
    // end's watchdog serves it from a thread of its own when the window's thread has not.
    const std::shared_ptr<ProgramEnd> end = make_desktop_end();
    // From here a signal or the end of the session ends the program as Quit does. The children
    // are ended at once, from the requests' own thread: the start-up may be waiting for one (the
    // system report's). The start-up then stops at its next step and no window is shown; a
    // request that comes later ends the event loop.
    App* running = nullptr;
    EndRequests end_requests({.quit = [] { QCoreApplication::quit(); },
                              .end_now =
                                  [&running] {
                                      if (running != nullptr) running->end_now();
                                  },
                              .at_once =
                                  [&end, &end_requests] {
                                      hal::end_child_processes();
                                      end->request(
                                          end_requests.requested_at().value_or(std::chrono::steady_clock::now()));
                                  }});
    InstanceCheck instance = ensure_single_instance();
    if (!instance.proceed || end_requests.requested()) return 0;
    start_times_step("single instance");

    QApplication qt(argc, argv);
    close_display_elsewhere(*end);
    prepare_toolkit();
    const std::unique_ptr<QSocketNotifier> end_watch = watch_end_requests(end_requests);

    AppServices services = platform_services();
    services.end_requested = [&end_requests] { return end_requests.requested(); };
    services.end = end;
    App app(std::move(services), std::move(instance.guard));
    running = &app;
    // The first frame first: run() finishes the start-up once it is on screen.
    auto outcome = app.start_first_page(program_arguments());
    if (outcome) outcome = app.run();
    app.shutdown();  // after a start-up that failed; run() has done it otherwise
    if (!outcome) std::fprintf(stderr, "Error: %s\n", qPrintable(outcome.error()));
    end->finish(outcome ? 0 : 1, EndForm::WindowThread);
    return outcome ? 0 : 1;  // not reached: the end ends the process
}

}  // namespace velarin::ui
