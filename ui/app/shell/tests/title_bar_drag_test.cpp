// Moving the window by its title bar: the 4 px threshold, the system move with the manual move as
// its fallback, the press that starts every drag afresh, and the position arithmetic.
#include "main_window_fixture.hpp"
#include "title_bar_drag.hpp"

#include <limits>

namespace velarin::ui::test {
namespace {

TEST(DragStep, ThresholdNativeAndManual) {
    struct Case {
        DragState state;
        double dx;
        double dy;
        bool native_available;
        DragState next;
        bool move;
        bool asks_native;
    };
    constexpr Case cases[] = {
        {DragState::idle, 3.9, 3.9, true, DragState::idle, false, false},
        {DragState::idle, -3.9, 0, false, DragState::idle, false, false},
        {DragState::idle, 4, 0, true, DragState::native, false, true},
        {DragState::idle, 0, -4, true, DragState::native, false, true},
        {DragState::idle, 4, 0, false, DragState::manual, true, true},
        {DragState::idle, -10, 2, false, DragState::manual, true, true},
        {DragState::native, 50, 50, true, DragState::native, false, false},
        {DragState::manual, 1, 0, true, DragState::manual, true, false},
        {DragState::manual, 0, 0, false, DragState::manual, true, false},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const DragStep step = drag_step(c.state, c.dx, c.dy, [&] {
            ++asked;
            return c.native_available;
        });
        EXPECT_EQ(step.state, c.next) << c.dx << "," << c.dy;
        EXPECT_EQ(step.move, c.move) << c.dx << "," << c.dy;
        EXPECT_EQ(asked, c.asks_native ? 1 : 0) << c.dx << "," << c.dy;
    }
}

TEST(MovedPosition, TruncatesPhysicalPixelsAndSaturates) {
    struct Case {
        QPoint from;
        double dx;
        double dy;
        double scale;
        QPoint to;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{100, 50}, 10, -5, 1.0, {110, 45}},
        {{100, 50}, 2.9, -2.9, 1.0, {102, 48}},
        {{100, 100}, 10, 10, 1.5, {110, 110}},
        {{100, 100}, 1, 1, 1.5, {101, 101}}, // 1.5 physical px truncated to 1, rounded back
        {{0, 0}, nan, 5, 1.0, {0, 5}},
        {{0, 0}, 1e12, -1e12, 1.0, {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}},
        {{10, 10}, 5, 5, 0.0, {15, 15}}, // no scale known: logical px
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moved_position(c.from, c.dx, c.dy, c.scale), c.to) << c.dx << "," << c.dy << " @" << c.scale;
    }
}

using TitleBarDragTest = MainWindowTest;

// The offscreen platform cannot move windows itself, so the window follows by hand.
TEST_F(TitleBarDragTest, WindowFollowsTheDragAndEachPressStartsAgain) {
    wire_title_bar_drag(main());
    window()->setPosition(200, 100);
    QMetaObject::invokeMethod(window(), "title_bar_pressed");
    QMetaObject::invokeMethod(window(), "title_bar_dragged", Q_ARG(double, 3), Q_ARG(double, 3));
    EXPECT_EQ(window()->position(), QPoint(200, 100)) << "below the threshold nothing moves";
    QMetaObject::invokeMethod(window(), "title_bar_dragged", Q_ARG(double, 4), Q_ARG(double, 0));
    EXPECT_EQ(window()->position(), QPoint(204, 100));
    QMetaObject::invokeMethod(window(), "title_bar_dragged", Q_ARG(double, 1), Q_ARG(double, -2));
    EXPECT_EQ(window()->position(), QPoint(205, 98)) << "once dragging, every movement moves";

    QMetaObject::invokeMethod(window(), "title_bar_pressed");
    QMetaObject::invokeMethod(window(), "title_bar_dragged", Q_ARG(double, 2), Q_ARG(double, 2));
    EXPECT_EQ(window()->position(), QPoint(205, 98)) << "a new press starts from the threshold";
}

} // namespace
} // namespace velarin::ui::test
