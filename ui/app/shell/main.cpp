// velarin-ui: the desktop program. Creates the main window with its texts in the chosen language and
// in the saved appearance, the notification-area icon with its menu, and runs the event loop until
// Quit in the menu or, when the program does not run in the background, until the main window is
// closed.
#include "saved_appearance.hpp"
#include "title_bar_drag.hpp"
#include "window_handlers.hpp"
#include "window_texts.hpp"

#include "velarin/ui/command_line.hpp"
#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/config.hpp"
#include "velarin/ui/language.hpp"
#include "velarin/ui/preferences.hpp"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program lives on in the notification area while its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    velarin::ui::register_fonts();

    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        args.push_back(arg.toStdString());
    }
    const std::filesystem::path executable = QCoreApplication::applicationFilePath().toStdString();
    const velarin::ui::StartOptions options = velarin::ui::read_start_options(args, executable);
    const velarin::ui::TextTable& table = velarin::ui::text_table(options.english);
    const auto config_folder = velarin::ui::config_dir();

    auto created = velarin::ui::MainWindow::create();
    if (!created) {
        std::fprintf(stderr, "erreur : fenêtre principale : %s\n", qPrintable(created.error()));
        return 1;
    }
    velarin::ui::MainWindow& window = **created;
    const QStringList missing = velarin::ui::apply_texts(window, table);
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "avertissement : textes sans propriété : %s\n", qPrintable(missing.join(", ")));
    }
    window.set("read_only", options.read_only);
    window.set("notice_acknowledged", velarin::ui::read_notice_accepted(config_folder));
    velarin::ui::apply_saved_appearance(window, config_folder);
    velarin::ui::wire_title_bar_drag(window);

    velarin::ui::TrayIcon tray;
    velarin::ui::apply_tray_texts(tray, table);
    tray.set_tray_text(QStringLiteral("Velarin"));
    velarin::ui::wire_window_handlers(window, tray, config_folder);
    tray.set_tray_visible(true);

    window.run();
    tray.set_tray_visible(false);
    return 0;
}
