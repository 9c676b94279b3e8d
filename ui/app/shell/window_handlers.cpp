#include "window_handlers.hpp"

#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/storage/preferences.hpp"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>

namespace velarin::ui {

void show_and_raise(QQuickWindow& window) {
    if (window.windowStates() & Qt::WindowMinimized) {
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    }
    // Not show(): it shows the window in its normal state, a maximised one no longer maximised.
    window.setVisible(true);
    window.raise();
    window.requestActivate();
}

void wire_window_handlers(const WindowHandlerTargets& targets) {
    const std::function<MainWindowSink*()> main_sink = targets.window_sink;
    TrayTarget* tray = &targets.tray;
    const WeakWindow weak = targets.window.as_weak();
    QObject& window = *targets.window.window();

    install_callback(
        window, main_window::acknowledge_notice, std::function<void()>([main_sink, folder = targets.config_folder] {
            const IoResult<void> written = write_notice_accepted(folder);
            if (!written) {
                std::fprintf(stderr, "avertissement : acquittement non enregistré : %s\n", written.error().c_str());
            }
            if (MainWindowSink* sink = main_sink()) sink->set(main_window::notice_acknowledged, true);
        }));

    install_callback(window, main_window::hide_now, std::function<void()>([weak] {
                         if (QQuickWindow* w = weak.upgrade()) w->hide();
                     }));

    targets.window.set_close_hook([weak, main_sink, tray] {
        MainWindowSink* sink = main_sink();
        if (QQuickWindow* w = weak.upgrade(); w && sink && sink->get(main_window::run_in_background)) {
            w->hide();
            return CloseAnswer::keep_shown;
        }
        if (auto* icon = tray->live()) icon->set(tray_icon::tray_visible, false);
        QCoreApplication::quit();
        return CloseAnswer::hide;
    });
}

void wire_tray_handlers(TrayIcon& tray, QtTraySink& tray_sink, std::function<void()> show_main_window) {
    install_callback(tray, tray_icon::show_main_window, std::move(show_main_window));
    install_callback(tray, tray_icon::quit, std::function<void()>([tray_sink = &tray_sink] {
                         if (auto* icon = tray_sink->live()) icon->set(tray_icon::tray_visible, false);
                         QCoreApplication::quit();
                     }));
}

}  // namespace velarin::ui
