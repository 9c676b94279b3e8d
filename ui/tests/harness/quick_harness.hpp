#pragma once
// Helpers for the component tests: one engine and one offscreen window per test, components
// loaded from inline QML with sample data, items found by objectName, colours as #aarrggbb,
// the accessibility tree as QAccessible sees it, and every Qt warning collected so that a test
// fails on it (QuickTest).

#include "velarin/ui/components/window_globals.hpp"

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velarin::ui::test {

// Every message logged at warning level or above since the last take(), minus the known notes
// of the offscreen platform. Installed by the test programs' main.
class WarningLog {
public:
    static void install();
    static QStringList take();
};

// One window with its own engine, so its Theme, Texts and Backlight are fresh.
class QuickHarness {
public:
    explicit QuickHarness(int width = 480, int height = 320);
    ~QuickHarness();
    QuickHarness(const QuickHarness&) = delete;
    QuickHarness& operator=(const QuickHarness&) = delete;

    // Creates `qml` (a QML document; "import QtQuick" and "import Velarin.Components" are
    // added in front) inside the window. Fails the test and answers null on an error.
    QQuickItem* load(const QString& qml);

    // The first item (depth first) with this objectName under the loaded root, root included.
    QQuickItem* find(const QString& object_name) const;
    // Every such item, in tree order.
    QList<QQuickItem*> find_all(const QString& object_name) const;

    WindowGlobals globals();
    void set_dark(bool dark);

    // Runs pending polishes (layouts) and renders one frame; returns the frame.
    QImage settle();

    QQmlEngine& engine() { return *engine_; }
    QQuickWindow& window() { return *window_; }
    QQuickItem* root() const { return root_; }

private:
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_ = nullptr;
};

// A colour as "#aarrggbb", lower case.
std::string argb(const QColor& colour);
// The colour property `name` of `object` as "#aarrggbb".
std::string argb_of(const QObject* object, const char* name);

// The geometry of an item in the coordinates of `ancestor` (the scene when null).
QRectF rect_in(const QQuickItem* item, const QQuickItem* ancestor = nullptr);

// One accessible node of a window, depth first.
struct AccessibleNode {
    QAccessible::Role role;
    QString name;
    int depth;
    int actions; // number of accessible actions the node offers
};
std::vector<AccessibleNode> accessible_tree(QQuickWindow& window);

// Base of every UI test: fails the test on any warning logged while it ran.
class QuickTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace velarin::ui::test
