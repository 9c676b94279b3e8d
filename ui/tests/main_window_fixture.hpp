#pragma once
// A main window for the tests: created as the program creates it (its own engine and globals),
// with English sample texts (the component texts among them) and twelve navigation entries,
// shown offscreen at its preferred size.
// Helpers find items by objectName, click and type through the window as a user would, and tell
// which page the page area holds.

#include "quick_harness.hpp"

#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/texts/texts.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

namespace velarin::ui::test {

// The English labels of the twelve entries, in page order.
inline const QStringList kNavLabels = {
    QStringLiteral("System"),    QStringLiteral("BIOS"),    QStringLiteral("Monitoring"), QStringLiteral("Performance"),
    QStringLiteral("Thermal"),   QStringLiteral("Battery"), QStringLiteral("Devices"),    QStringLiteral("Profiles"),
    QStringLiteral("Stability"), QStringLiteral("About"),   QStringLiteral("Settings"),   QStringLiteral("Diagnostics"),
};

inline std::vector<rows::NavEntry> sample_nav_entries() {
    std::vector<rows::NavEntry> entries;
    for (int i = 0; i < kNavLabels.size(); ++i) {
        // Distinct icons, so that a test can tell which row the title bar shows.
        entries.push_back({QStringLiteral("M2 2h%1v20H2z").arg(i + 2), kNavLabels.at(i), true});
    }
    return entries;
}

class MainWindowTest : public QuickTest {
protected:
    void SetUp() override {
        QuickTest::SetUp();
        auto created = MainWindow::create();
        ASSERT_TRUE(created) << created.error().toStdString();
        main_ = std::move(*created);
        QObject* texts = main_->globals().texts;
        texts->setProperty("product_name", QStringLiteral("Velarin"));
        texts->setProperty("soon_badge", QStringLiteral("soon"));
        texts->setProperty("version_label", QStringLiteral("Version 2.2.1"));
        texts->setProperty("unofficial_tagline", QStringLiteral("Unofficial project, made by a prep-school student"));
        texts->setProperty("read_only_keyboard_badge", QStringLiteral("READ-ONLY · KEYBOARD"));
        texts->setProperty("notice_title", QStringLiteral("Notice: unofficial project"));
        texts->setProperty("notice_body", QStringLiteral("Velarin is an independent and UNOFFICIAL project."));
        texts->setProperty("notice_understood_label", QStringLiteral("I understand"));
        texts->setProperty("notice_continue_label", QStringLiteral("Continue"));
        for (const auto& text : velarin::ui::component_text_values(true)) {
            texts->setProperty(std::string(text.property).c_str(), QString::fromStdString(text.text));
        }
        main_->nav_items()->set_rows(sample_nav_entries());
        main_->set("notice_acknowledged", true);
        window()->show();
        settle();
    }

    void TearDown() override {
        main_.reset();
        QuickTest::TearDown();
    }

    QQuickWindow* window() const { return main_->window(); }
    MainWindow& main() { return *main_; }

    // Runs pending events, deletions and layouts, and renders a frame.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window()->grabWindow();
    }

    QList<QQuickItem*> find_all(const QString& name) const {
        QList<QQuickItem*> found;
        collect(window()->contentItem(), name, found);
        return found;
    }
    QQuickItem* find(const QString& name) const {
        const QList<QQuickItem*> found = find_all(name);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The pages that the page area holds now: the loaded item of every page place.
    QList<QObject*> live_pages() const {
        QList<QObject*> pages;
        for (QQuickItem* child : find(QStringLiteral("page_area"))->childItems()) {
            if (QObject* page = child->property("item").value<QObject*>()) {
                pages.append(page);
            }
        }
        return pages;
    }

    static QPoint centre_of(const QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(const QQuickItem* item) { click_at(centre_of(item)); }
    void click_at(QPoint point) {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, point);
        settle();
    }
    void key(Qt::Key key) {
        QTest::keyClick(window(), key);
        settle();
    }

private:
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
        if (item->objectName() == name) {
            out.append(item);
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child, name, out);
        }
    }

    std::unique_ptr<MainWindow> main_;
};

}  // namespace velarin::ui::test
