#include "window_texts.hpp"

#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/texts.hpp"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

namespace velarin::ui {

namespace {

QString qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The menu's power-plan entries: balanced, high performance, power saver.
constexpr std::size_t kBalancedEntry = 252;
constexpr std::size_t kHighPerformanceEntry = 253;
constexpr std::size_t kPowerSaverEntry = 254;

} // namespace

QStringList apply_texts(MainWindow& window, const TextTable& table) {
    // The language of the few names the components give themselves (the caption buttons').
    window.engine().setUiLanguage(&table == &english_texts() ? QStringLiteral("en") : QStringLiteral("fr"));
    QStringList missing;
    QObject* texts = window.globals().texts;
    for (const TextValue& value : main_window_text_values(table)) {
        const QByteArray name(value.property.data(), static_cast<qsizetype>(value.property.size()));
        QObject* target = value.target == TextTarget::Texts ? texts : window.window();
        if (target->metaObject()->indexOfProperty(name.constData()) < 0) {
            missing.append(QString::fromLatin1(name));
            continue;
        }
        target->setProperty(name.constData(), qstring(value.text));
    }

    std::vector<rows::NavEntry> entries;
    for (const NavEntry& entry : nav_entries(table)) {
        entries.push_back({qstring(entry.icon), qstring(entry.label), entry.ready});
    }
    window.nav_items()->set_rows(entries);
    return missing;
}

void apply_tray_texts(TrayIcon& tray, const TextTable& table) {
    tray.set_balanced_entry_text(qstring(table[kBalancedEntry]));
    tray.set_high_performance_entry_text(qstring(table[kHighPerformanceEntry]));
    tray.set_power_saver_entry_text(qstring(table[kPowerSaverEntry]));
}

} // namespace velarin::ui
