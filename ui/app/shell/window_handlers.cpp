#include "window_handlers.hpp"

#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/preferences.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>

#include <cstdio>

namespace velarin::ui {

namespace {

// A receiver for the main window's notice callback (a QML signal, reached by name).
class NoticeHandler : public QObject {
    Q_OBJECT
public:
    NoticeHandler(QQuickWindow* window, std::optional<std::filesystem::path> folder)
        : QObject(window), window_(window), folder_(std::move(folder)) {}

public slots:
    void acknowledge() {
        const IoResult<void> written = write_notice_accepted(folder_);
        if (!written) {
            std::fprintf(stderr, "avertissement : acquittement non enregistré : %s\n", written.error().c_str());
        }
        if (QQuickWindow* window = window_.upgrade()) {
            window->setProperty("notice_acknowledged", true);
        }
    }

private:
    WeakWindow window_;
    std::optional<std::filesystem::path> folder_;
};

} // namespace

void wire_window_handlers(MainWindow& window, TrayIcon& tray,
                          const std::optional<std::filesystem::path>& config_folder) {
    auto* notice = new NoticeHandler(window.window(), config_folder);
    QObject::connect(window.window(), SIGNAL(acknowledge_notice()), notice, SLOT(acknowledge()));

    const WeakWindow weak = window.as_weak();
    const QPointer<TrayIcon> weak_tray(&tray);
    window.set_close_hook([weak, weak_tray] {
        QQuickWindow* w = weak.upgrade();
        if (w && w->property("run_in_background").toBool()) {
            w->hide();
            return CloseAnswer::keep_shown;
        }
        if (weak_tray) {
            weak_tray->set_tray_visible(false);
        }
        QCoreApplication::quit();
        return CloseAnswer::hide;
    });

    QObject::connect(&tray, &TrayIcon::show_main_window, &tray, [weak] {
        if (QQuickWindow* w = weak.upgrade()) {
            w->show();
        }
    });
    QObject::connect(&tray, &TrayIcon::quit, &tray, [weak_tray] {
        if (weak_tray) {
            weak_tray->set_tray_visible(false);
        }
        QCoreApplication::quit();
    });
}

} // namespace velarin::ui

#include "window_handlers.moc"
