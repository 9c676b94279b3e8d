// The monitoring overlay under an X11 window manager (openbox, started beside the test on its
// virtual display): the manager puts no frame of its own around it, so that nothing takes the
// clicks that pass through its empty input region; it stays above a managed window that is raised
// and activated, and it is never the active window.
#include "quick_harness.hpp"

#include "velarin/ui/components/overlay_window.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace velarin::ui::test {
namespace {

constexpr int kWaitMs = 10000;  // for the window manager, which may start slowly on a loaded machine

// A window that went away between two questions is no fault here.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// A connection of the test's own to the display, for what the toolkit does not tell: the window
// tree, the managers' properties and the input shapes.
class XDisplay {
public:
    XDisplay() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(ignore_x_errors); }
    ~XDisplay() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool open() const { return display_ != nullptr; }
    Window root() const { return DefaultRootWindow(display_); }

    // A window property of 32-bit items (WINDOW or CARDINAL); nothing when it is not set.
    std::optional<std::vector<unsigned long>> cardinals(Window window, const char* name) const {
        XSync(display_, False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(display_, name, False);
        if (XGetWindowProperty(display_, window, atom, 0, 64, False, AnyPropertyType, &type, &format, &count, &after,
                               &data) != Success ||
            type == None || format != 32) {
            if (data != nullptr) XFree(data);
            return std::nullopt;
        }
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        std::vector<unsigned long> values(items, items + count);
        XFree(data);
        return values;
    }

    // Whether a window manager has announced itself on this screen (its check window exists).
    bool manager_running() const {
        const auto check = cardinals(root(), "_NET_SUPPORTING_WM_CHECK");
        if (!check || check->empty()) return false;
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, static_cast<Window>(check->front()), &attributes) != 0;
    }

    Window parent(Window window) const {
        XSync(display_, False);
        Window root_window = None;
        Window parent_window = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &root_window, &parent_window, &children, &count) == 0) return None;
        if (children != nullptr) XFree(children);
        return parent_window;
    }

    // The root's child that holds `window` (the window itself, or the manager's frame around it).
    Window top_level(Window window) const {
        Window current = window;
        for (Window up = parent(current); up != None && up != root(); up = parent(current)) current = up;
        return current;
    }

    // The root's children, bottom to top.
    std::vector<Window> stacking() const {
        XSync(display_, False);
        Window root_window = None;
        Window parent_window = None;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> order;
        if (XQueryTree(display_, root(), &root_window, &parent_window, &children, &count) == 0) return order;
        order.assign(children, children + count);
        if (children != nullptr) XFree(children);
        return order;
    }

    // The rectangles of the window's input region (where it takes the pointer).
    int input_rectangles(Window window) const {
        XSync(display_, False);
        int count = 0;
        int ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(display_, window, ShapeInput, &count, &ordering);
        if (rectangles != nullptr) XFree(rectangles);
        return count;
    }

private:
    Display* display_;
};

class OverlayUnderWindowManagerTest : public QuickTest {
protected:
    // The window manager is started beside the program, before its first window (CTest runs it
    // with on_screen/with_openbox.sh); it may still be coming up.
    void SetUp() override {
        QuickTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "an X11 display is needed";
        ASSERT_TRUE(x.open());
        ASSERT_TRUE(QTest::qWaitFor([this] { return x.manager_running(); }, kWaitMs))
            << "no window manager on this display: run the program with on_screen/with_openbox.sh";
    }
    void TearDown() override {
        overlay.reset();
        QuickTest::TearDown();
    }

    XDisplay x;
    std::unique_ptr<OverlayWindow> overlay;
};

TEST_F(OverlayUnderWindowManagerTest, NoFrameClickThroughOnTopAndNeverActive) {
    // A managed window where the overlay will stand: the manager frames it, which shows that it
    // manages windows on this display.
    QQuickWindow beneath;
    beneath.setTitle(QStringLiteral("beneath"));
    beneath.setGeometry(40, 40, 600, 400);
    beneath.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath, kWaitMs));
    const Window beneath_id = static_cast<Window>(beneath.winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.parent(beneath_id) != x.root(); }, kWaitMs)) << "not framed";

    auto created = OverlayWindow::create();
    ASSERT_TRUE(created) << created.error().toStdString();
    overlay = std::move(*created);
    QQuickWindow& window = *overlay->window();
    window.setPosition(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    const Window overlay_id = static_cast<Window>(window.winId());

    // No frame: the overlay is itself a child of the root, with no frame extents, and its input
    // region is empty, so a click there reaches the window beneath.
    EXPECT_EQ(x.parent(overlay_id), x.root()) << "the manager put the overlay in a frame of its own";
    const auto extents = x.cardinals(overlay_id, "_NET_FRAME_EXTENTS");
    EXPECT_TRUE(!extents || *extents == std::vector<unsigned long>(4, 0));
    EXPECT_EQ(x.input_rectangles(overlay_id), 0) << "the overlay takes clicks";
    EXPECT_EQ(x.input_rectangles(x.top_level(overlay_id)), 0) << "its frame takes clicks";

    // The window beneath raised and activated (as a click on it would): the overlay stays above.
    beneath.raise();
    beneath.requestActivate();
    const auto active_is = [this](Window id) {
        const auto active = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW");
        return active && !active->empty() && active->front() == id;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return active_is(beneath_id); }, kWaitMs)) << "the manager did not activate it";
    const std::vector<Window> order = x.stacking();
    const auto at = [&order](Window id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_GT(at(x.top_level(overlay_id)), at(x.top_level(beneath_id))) << "the overlay went under";

    // Shown again, it is not activated either.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    EXPECT_FALSE(active_is(overlay_id));
    EXPECT_NE(QGuiApplication::focusWindow(), &window);
}

}  // namespace
}  // namespace velarin::ui::test
