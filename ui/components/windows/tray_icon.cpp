#include "velarin/ui/components/tray_icon.hpp"

#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/components/main_window.hpp"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QQmlEngine>
#include <QSystemTrayIcon>

#include <functional>

namespace velarin::ui {

TrayIcon::TrayIcon()
    : menu_(std::make_unique<QMenu>()),
      item_(std::make_unique<QSystemTrayIcon>()),
      tooltip_(QStringLiteral("Velarin")) {
    // The menu reaches the icon only through a weak reference: an entry chosen after the icon
    // is gone does nothing.
    const QPointer<TrayIcon> self(this);
    const auto add = [this, self](const QString& title, std::function<void(TrayIcon&)> raise) {
        QAction* action = menu_->addAction(title);
        connect(action, &QAction::triggered, menu_.get(), [self, raise = std::move(raise)] {
            if (self) {
                raise(*self);
            }
        });
    };
    add(QString(), [](TrayIcon& icon) { emit icon.apply_power_profile(0); });
    add(QString(), [](TrayIcon& icon) { emit icon.apply_power_profile(1); });
    add(QString(), [](TrayIcon& icon) { emit icon.apply_power_profile(2); });
    add(QStringLiteral("Open Velarin"), [](TrayIcon& icon) { emit icon.show_main_window(); });
    add(QStringLiteral("Quit"), [](TrayIcon& icon) { emit icon.quit(); });

    // The menu is drawn in the program's fonts, registered when it first opens.
    connect(menu_.get(), &QMenu::aboutToShow, menu_.get(), [] { register_fonts(); });
    item_->setIcon(small_logo_icon());
    item_->setToolTip(tooltip_);
    item_->setContextMenu(menu_.get());
    connect(item_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            emit show_main_window();
        }
    });
    item_->setVisible(visible_);
}

TrayIcon::~TrayIcon() { item_->setVisible(false); }

// Nothing in the icon reads its globals: the engine that holds them (a QML engine of its own,
// with its script heap) is made only when they are asked for, not for every program that shows
// the icon.
WindowGlobals TrayIcon::globals() const {
    if (!engine_) {
        engine_ = std::make_unique<QQmlEngine>();
        globals_ = window_globals(*engine_);
    }
    return globals_;
}

QAction& TrayIcon::entry(Entry which) const { return *menu_->actions().at(static_cast<int>(which)); }

QString TrayIcon::entry_text(Entry which) const { return entry(which).text(); }

bool TrayIcon::set_entry_text(Entry which, const QString& text) {
    if (entry(which).text() == text) {
        return false;
    }
    entry(which).setText(text);
    return true;
}

void TrayIcon::set_tray_visible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    item_->setVisible(visible);
    emit tray_visible_changed();
}

void TrayIcon::set_balanced_entry_text(const QString& text) {
    if (set_entry_text(balanced_entry, text)) {
        emit balanced_entry_text_changed();
    }
}

void TrayIcon::set_high_performance_entry_text(const QString& text) {
    if (set_entry_text(high_performance_entry, text)) {
        emit high_performance_entry_text_changed();
    }
}

void TrayIcon::set_power_saver_entry_text(const QString& text) {
    if (set_entry_text(power_saver_entry, text)) {
        emit power_saver_entry_text_changed();
    }
}

void TrayIcon::set_tray_text(const QString& text) {
    if (tooltip_ == text) {
        return;
    }
    tooltip_ = text;
    item_->setToolTip(text);
    emit tray_text_changed();
}

}  // namespace velarin::ui
