#include "window_texts.hpp"

#include "window_binding.hpp"

#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/texts/texts.hpp"

#include <QString>

#include <string_view>
#include <vector>

namespace velarin::ui {

namespace {

QString qstring(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Writes the values meant for a Texts global; answers the names it lacks.
QStringList fill_texts_global(WindowSink<TextsSurface>& sink, const std::vector<TextValue>& values) {
    QStringList missing;
    for (const TextValue& value : values) {
        if (value.target != TextTarget::Texts) continue;
        if (const auto key = texts_global_key(value.property)) {
            sink.set(*key, value.text);
        } else {
            missing.append(QString::fromUtf8(value.property.data(), static_cast<qsizetype>(value.property.size())));
        }
    }
    return missing;
}

}  // namespace

QStringList apply_texts(MainWindow& window, const TextTable& table) {
    QtMainWindowSink sink(*window.window());
    QtTextsSink texts(*window.globals().texts);
    return apply_texts(sink, texts, table);
}

QStringList apply_texts(MainWindowSink& sink, WindowSink<TextsSurface>& texts, const TextTable& table) {
    const std::vector<TextValue> values = main_window_text_values(table);
    QStringList missing = fill_texts_global(texts, values);
    for (const TextValue& value : values) {
        if (value.target != TextTarget::Window) continue;
        if (const auto key = main_window_text_key(value.property)) {
            sink.set(*key, value.text);
        } else {
            missing.append(QString::fromUtf8(value.property.data(), static_cast<qsizetype>(value.property.size())));
        }
    }
    sink.set(main_window::nav_items, nav_entries(table));
    return missing;
}

QStringList fill_overlay_texts(OverlayWindow& overlay, const TextTable& table) {
    QtTextsSink texts(*overlay.globals().texts);
    return fill_texts_global(texts, overlay_text_values(table));
}

void apply_tray_texts(TrayIcon& tray, const TextTable& table) {
    tray.set_balanced_entry_text(qstring(table[TextEntry::BalancedPlan]));
    tray.set_high_performance_entry_text(qstring(table[TextEntry::HighPerformancePlan]));
    tray.set_power_saver_entry_text(qstring(table[TextEntry::PowerSaverPlan]));
}

}  // namespace velarin::ui
