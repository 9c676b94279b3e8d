// Moving the window by its title bar: the 4 px threshold, the manual move where the window
// system cannot move the window, and the press that starts every drag afresh.
#include "main_window_fixture.hpp"
#include "title_bar_drag.hpp"

namespace velarin::ui::test {
namespace {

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

}  // namespace
}  // namespace velarin::ui::test
