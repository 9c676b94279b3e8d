#pragma once
// Filling the windows' fixed texts in the chosen language at start: the main window's Texts
// global, its label properties and its navigation entries, the overlay's labels, and the
// power-plan entries of the notification-area menu.

#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/window/window_sink.hpp"

#include <QStringList>

namespace velarin::ui {

class MainWindow;
class OverlayWindow;
class TrayIcon;

// Writes every text of the main window and its twelve navigation entries, the component texts in
// the table's language (English for the compiled-in English table, else French). Answers the names
// of the properties that the window or its Texts global lacks (none when the two agree); those
// texts are skipped.
QStringList apply_texts(MainWindow& window, const TextTable& table);
// The same through the window's sink and its Texts global's (the kept ones while the window
// comes and goes).
QStringList apply_texts(MainWindowSink& window, WindowSink<TextsSurface>& texts, const TextTable& table);

// The seven labels of the overlay's own Texts global. Answers the names it lacks.
QStringList fill_overlay_texts(OverlayWindow& overlay, const TextTable& table);

// The three power-plan entries of the menu, in the table's language.
void apply_tray_texts(TrayIcon& tray, const TextTable& table);

}  // namespace velarin::ui
