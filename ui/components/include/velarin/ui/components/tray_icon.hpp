#pragma once
// The notification-area icon and its menu, a root of its own beside the main window (with its
// own globals, which nothing in it reads). The icon shows the logo with `tray_text` as its
// tooltip; a primary click raises show_main_window; its menu holds, in this order and without
// separators, the three power-plan entries (titles from the properties), "Open Velarin" and
// "Quit". The entries never mark the active plan. Needs a QApplication (the menu is a widget).

#include "velarin/ui/components/window_globals.hpp"

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QQmlEngine;
class QSystemTrayIcon;

namespace velarin::ui {

class TrayIcon : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool tray_visible READ tray_visible WRITE set_tray_visible NOTIFY tray_visible_changed)
    Q_PROPERTY(QString balanced_entry_text READ balanced_entry_text WRITE set_balanced_entry_text NOTIFY
                   balanced_entry_text_changed)
    Q_PROPERTY(QString high_performance_entry_text READ high_performance_entry_text WRITE
                   set_high_performance_entry_text NOTIFY high_performance_entry_text_changed)
    Q_PROPERTY(QString power_saver_entry_text READ power_saver_entry_text WRITE set_power_saver_entry_text NOTIFY
                   power_saver_entry_text_changed)
    Q_PROPERTY(QString tray_text READ tray_text WRITE set_tray_text NOTIFY tray_text_changed)

public:
    // The menu entries, in menu order.
    enum Entry { balanced_entry, high_performance_entry, power_saver_entry, open_entry, quit_entry };

    TrayIcon();
    ~TrayIcon() override;

    bool tray_visible() const { return visible_; }
    QString balanced_entry_text() const { return entry_text(balanced_entry); }
    QString high_performance_entry_text() const { return entry_text(high_performance_entry); }
    QString power_saver_entry_text() const { return entry_text(power_saver_entry); }
    QString tray_text() const { return tooltip_; }

    void set_tray_visible(bool visible);
    void set_balanced_entry_text(const QString& text);
    void set_high_performance_entry_text(const QString& text);
    void set_power_saver_entry_text(const QString& text);
    void set_tray_text(const QString& text);

    // Its own globals, made on first use.
    WindowGlobals globals() const;
    QSystemTrayIcon& item() const { return *item_; }
    QMenu& menu() const { return *menu_; }
    QAction& entry(Entry which) const;

signals:
    void tray_visible_changed();
    void balanced_entry_text_changed();
    void high_performance_entry_text_changed();
    void power_saver_entry_text_changed();
    void tray_text_changed();

    void apply_power_profile(int plan);  // 0 balanced, 1 high performance, 2 power saver
    void quit();
    void show_main_window();

private:
    QString entry_text(Entry which) const;
    bool set_entry_text(Entry which, const QString& text);

    mutable std::unique_ptr<QQmlEngine> engine_;
    mutable WindowGlobals globals_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> item_;
    bool visible_ = true;
    QString tooltip_;
};

}  // namespace velarin::ui
