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

#include <ostream>

// Readable geometry in test failures.
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSizeF& s, std::ostream* os) { *os << s.width() << " x " << s.height(); }

namespace velarin::ui::test {

// Every message logged at warning level or above since the last take(), minus the known notes
// of the offscreen platform. Installed by the test programs' main.
class WarningLog {
public:
    static void install();
    static QStringList take();
};

// The exit status of a program that renders pictures: 1 when a picture failed (`rendered` false)
// or a warning was logged meanwhile (their count written on standard error), else 0.
int rendering_exit_status(bool rendered);

// A StatCard with `properties` (QML bindings separated by ";") that takes its record from a
// property `card` holding `record` (a JavaScript object literal, the tests' way of writing one):
// the fields the record lacks are empty (reading 0). Setting `card` afterwards changes them all.
QString stat_card_qml(const QString& properties, const QString& record);

// One window with its own engine, so its Theme, Texts and Backlight are fresh.
class QuickHarness {
public:
    explicit QuickHarness(int width = 480, int height = 320);
    ~QuickHarness();
    QuickHarness(const QuickHarness&) = delete;
    QuickHarness& operator=(const QuickHarness&) = delete;

    // Creates `qml` (a QML document; "import QtQuick" and "import Velarin.Components" are
    // added in front). An item is placed inside the harness's window; a window (a root such as
    // the main window) is shown as it is and becomes window(). Answers the root item (for a
    // window its content item); fails the test and answers null on an error.
    QQuickItem* load(const QString& qml);

    // The first item (depth first) with this objectName under the loaded root, root included.
    QQuickItem* find(const QString& object_name) const;
    // Every such item, in tree order.
    QList<QQuickItem*> find_all(const QString& object_name) const;

    WindowGlobals globals();
    void set_dark(bool dark);

    // Runs pending polishes (layouts) and renders one frame; returns the frame.
    QImage settle();

    // A left click at the centre of `item`, through the window as a user's click arrives.
    void click(const QQuickItem* item);

    QQmlEngine& engine() { return *engine_; }
    QQuickWindow& window() { return loaded_window_ ? *loaded_window_ : *window_; }
    QQuickItem* root() const { return root_; }

private:
    void release_root();

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQuickWindow> loaded_window_;  // a loaded window root
    QQuickItem* root_ = nullptr;                   // owned unless it is loaded_window_'s content
};

// The window's pixels as the windowing system shows them, once the window has presented a frame
// of its current scene: what a user sees. Needs a window that is exposed, wholly on screen and
// not covered (under Xvfb every window is). With a hardware scene-graph backend this is the only
// faithful picture: Qt's own read-back of a multisampled OpenGL surface returns one sample per
// pixel, not the smoothed image that is shown. Null when no frame came within five seconds.
QImage grab_presented(QQuickWindow& window);

// A key held down for about `held_ms` as an X11 server reports it when the window system does not
// pair the events up: a press, then, after a 500 ms delay and every 33 ms, an unflagged release
// followed by a press carrying the release's timestamp, and at last the release; every event with
// the key's scan code, as the window system sends it. Each call starts later than the one before,
// as a hand's next press does.
void hold_key_as_x11(QWindow& window, Qt::Key key, const QString& text, int held_ms = 2000);

// Waits, at most `timeout_ms`, until no image under `root` (root included) is still loading, and
// answers whether none is. Images given by data: URLs (the SVG logos) load on a thread of their
// own, so a frame may not show them yet, above all on a busy machine. Settle after it to draw them.
bool wait_for_images(QQuickItem* root, int timeout_ms = 10000);

// A colour as "#aarrggbb", lower case.
std::string argb(const QColor& colour);
// The colour property `name` of `object` as "#aarrggbb".
std::string argb_of(const QObject* object, const char* name);

// The geometry of an item in the coordinates of `ancestor` (the scene when null).
QRectF rect_in(const QQuickItem* item, const QQuickItem* ancestor = nullptr);

// Every text item under `root` (root included), in tree order.
QList<QQuickItem*> text_items(QQuickItem* root);

// One accessible node of a window, depth first.
struct AccessibleNode {
    QAccessible::Role role;
    QString name;
    int depth;
    QStringList actions;  // the accessible actions the node offers
};
std::vector<AccessibleNode> accessible_tree(QQuickWindow& window);

// Base of every UI test: fails the test on any warning logged while it ran.
class QuickTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace velarin::ui::test
