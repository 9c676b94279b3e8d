// Option row: which half a click reports, that the selection is the owner's, the pill and labels
// for each selected index, the label cells, the pill's slide, and what the row leaves to the
// keyboard and to assistive technology.
#include "animation_clock.hpp"
#include "quick_harness.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QEasingCurve>
#include <QSignalSpy>
#include <QTest>

namespace velarin::ui::test {
namespace {

// Drives one QML option row from outside and reads back what it shows and reports. A test loads a
// QML string into a QuickHarness, finds the row's parts by object name, acts through synthetic
// mouse clicks, key events, property writes or accessibility actions, then compares geometry,
// fonts and colours with exact numbers. Picks are observed through a QSignalSpy on option_clicked;
// the row never changes selected_index by itself, so the test, or a handler in its scene, plays
// the owner. The tests that follow the pill's slide create an AnimationClock before the harness
// and advance it by hand.
class OptionRowTest : public QuickTest {};

// Sets no selected_index, so tests that load it start from the row's own default, which the first
// test finds to be 0. At 180 wide the halves meet at x 90, the source of the click points and pill
// positions used below.
constexpr auto kRow = "OptionRow { x: 20; y: 20; width: 180; height: 32; first_label: 'Top'; second_label: 'Bottom' }";

TEST_F(OptionRowTest, EachHalfReportsItsIndexEveryTimeAndTheSelectionStaysTheOwners) {
    QuickHarness h;
    QQuickItem* row = h.load(QString::fromLatin1(kRow));
    ASSERT_TRUE(row);
    // The string form of SIGNAL is needed because option_clicked is declared in QML and has no C++
    // member to point to.
    QSignalSpy clicked(row, SIGNAL(option_clicked(int)));

    // Points across the row: the halves split at x 90, whatever the label cells.
    struct Case {
        int x;
        int index;
    };
    // 89 and 91 lie on either side of the split. The run 91, 178, 91 picks the right option three
    // times in a row while the left one stays selected, and the final 2 picks the option already
    // selected: each must still be reported.
    for (const Case& c : {Case{2, 0}, Case{89, 0}, Case{91, 1}, Case{178, 1}, Case{91, 1}, Case{2, 0}}) {
        QTest::mouseClick(&h.window(), Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(c.x, 16)).toPoint());
        ASSERT_FALSE(clicked.isEmpty());
        // takeFirst empties the spy, so the next check proves that the click gave exactly one
        // signal and the next round starts from zero.
        EXPECT_EQ(clicked.takeFirst().at(0).toInt(), c.index) << "x " << c.x;
        EXPECT_TRUE(clicked.isEmpty());
    }
    // Nothing bound to selected_index: the left option stays selected however it is clicked.
    EXPECT_EQ(row->property("selected_index").toInt(), 0);
    // Lets any pending change reach the pill first, so that a slide started by a click would show
    // in the position read next.
    h.settle();
    EXPECT_DOUBLE_EQ(h.find("pill")->x(), 1);
}

// Walks the same four indexes in both appearances. Index 1 comes first because the pill starts at
// x 1: the move to 92 and back to 1 shows that it really follows the property. The last two cases
// keep the pill at 1 but take the bold weight and accent text colour from both labels, so the
// labels alone tell "none" from "first".
TEST_F(OptionRowTest, PillAndLabelsFollowTheSelectedIndex) {
    // Declared before the harness so that it is in place when the scene loads and, by reverse
    // destruction order, outlives the scene.
    AnimationClock clock;
    QuickHarness h;
    QQuickItem* row = h.load(QString::fromLatin1(kRow));
    ASSERT_TRUE(row);
    QQuickItem* pill = h.find("pill");
    QQuickItem* first = h.find("first_label");
    QQuickItem* second = h.find("second_label");
    struct Case {
        int index;
        double pill_x;
        int first_weight;
        int second_weight;
        bool first_on_accent;
        bool second_on_accent;
    };
    // Any index but 0 and 1 selects neither option.
    const Case cases[] = {{1, 92, 500, 700, false, true},
                          {0, 1, 700, 500, true, false},
                          {2, 1, 500, 500, false, false},
                          {-1, 1, 500, 500, false, false}};
    for (const bool dark : {true, false}) {
        h.set_dark(dark);
        QObject* theme = h.globals().theme;
        for (const Case& c : cases) {
            row->setProperty("selected_index", c.index);
            // Longer than the 160 ms slide, so the rectangle below is the resting one and not a
            // point on the way.
            clock.advance(200);  // the slide
            h.settle();
            // In the row's coordinates, not the scene's. The pill is half the row less 3 px wide
            // (90 - 3 = 87) and leaves 2 px above and below (32 - 4 = 28); on the right it starts
            // 2 px past the middle, at 92.
            EXPECT_EQ(rect_in(pill, row), QRectF(c.pill_x, 2, 87, 28)) << c.index;
            EXPECT_EQ(first->property("font").value<QFont>().weight(), c.first_weight) << c.index;
            EXPECT_EQ(second->property("font").value<QFont>().weight(), c.second_weight) << c.index;
            // The text on the accent is one fixed colour, whereas the muted one is read from the
            // theme after set_dark, so it changes with the appearance.
            EXPECT_EQ(argb_of(first, "color"), c.first_on_accent ? "#fffffaf7" : argb_of(theme, "text_muted"))
                << c.index;
            EXPECT_EQ(argb_of(second, "color"), c.second_on_accent ? "#fffffaf7" : argb_of(theme, "text_muted"))
                << c.index;
        }
        // The track is the hover fill at all times; the pill the fixed accent in both appearances.
        EXPECT_EQ(argb_of(row, "color"), dark ? "#17ffffff" : "#247c7570");
        EXPECT_DOUBLE_EQ(row->property("radius").toDouble(), 10);
        EXPECT_EQ(argb_of(pill, "color"), "#ffcf4520");
        EXPECT_DOUBLE_EQ(pill->property("radius").toDouble(), 8);
    }
    EXPECT_EQ(first->property("font").value<QFont>().pixelSize(), 13);
}

// Whatever width the labels leave is split equally between the two cells, so the cells differ in
// width while the pill's halves do not. With natural widths of 10 and 110, for example, the spare
// is 210 - 6 - 120 = 84: the first cell runs from 3 to 55 and the second from 55 to 207.
TEST_F(OptionRowTest, LabelCellsShareTheSpareWidthAndCentreTheirLabels) {
    QuickHarness h;
    QQuickItem* row = h.load(QStringLiteral(
        "OptionRow { x: 20; y: 20; width: 210; height: 32; first_label: 'L'; second_label: 'A much longer one' }"));
    ASSERT_TRUE(row);
    QQuickItem* first = h.find("first_label");
    QQuickItem* second = h.find("second_label");
    // Implicit widths are the texts' natural widths, independent of the cell widths the row gives
    // them, so they can serve as input to the expected layout.
    const double n1 = first->implicitWidth();
    const double n2 = second->implicitWidth();
    // The formulas below hold only while there is width to spare; with a wider font the test stops
    // here instead of failing on a negative share.
    ASSERT_LT(n1 + n2 + 6, 210);
    const double spare = 210 - 6 - n1 - n2;
    EXPECT_DOUBLE_EQ(first->x(), 3);
    EXPECT_DOUBLE_EQ(first->width(), n1 + spare / 2);
    EXPECT_DOUBLE_EQ(second->x(), 3 + n1 + spare / 2);
    EXPECT_DOUBLE_EQ(second->x() + second->width(), 207);
    for (QQuickItem* label : {first, second}) {
        EXPECT_EQ(label->property("horizontalAlignment").toInt(), Qt::AlignHCenter);
        EXPECT_EQ(label->property("verticalAlignment").toInt(), Qt::AlignVCenter);
        // A label as high as the row is what makes its vertical alignment centre the text in the
        // row.
        EXPECT_DOUBLE_EQ(label->height(), 32);
    }
    // Its natural size: both labels plus 6 px, the taller label's height.
    EXPECT_DOUBLE_EQ(row->implicitWidth(), n1 + n2 + 6);
    EXPECT_DOUBLE_EQ(row->implicitHeight(), std::max(first->implicitHeight(), second->implicitHeight()));
}

// Checks the path of the slide as well as its ends. The expected positions come from an ease-out
// curve over the 91 px between 1 and 92: at 80 ms the curve is at about 0.68, so the pill is near
// 63, well past the midpoint of 46.5 that a linear slide would give.
TEST_F(OptionRowTest, ThePillSlidesIn160MsAndAWidthChangeMovesItAtOnce) {
    AnimationClock clock;
    QuickHarness h;
    QQuickItem* row = h.load(QString::fromLatin1(kRow));
    ASSERT_TRUE(row);
    QQuickItem* pill = h.find("pill");
    QEasingCurve easing(QEasingCurve::BezierSpline);
    // The segment starts implicitly at (0, 0) and must end at (1, 1) for the curve to map the
    // whole progress from 0 to 1.
    easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));

    row->setProperty("selected_index", 1);
    // The labels switch at once; the pill glides from 1 to 92.
    EXPECT_EQ(h.find("second_label")->property("font").value<QFont>().weight(), 700);
    // Adds no time: the samples that follow stand at 40, 80 and 120 ms counted from here.
    clock.advance(0);
    for (const int t : {40, 80, 120}) {
        clock.advance(40);
        EXPECT_NEAR(pill->x(), 1 + 91 * easing.valueForProgress(t / 160.0), 0.5) << t << " ms";
    }
    // The fourth step of 40 ms completes the 160, so the position must now be exact, without the
    // tolerance used on the way.
    clock.advance(40);
    EXPECT_DOUBLE_EQ(pill->x(), 92);

    // Resting on the right half, the pill follows the width without sliding.
    row->setWidth(210);
    EXPECT_DOUBLE_EQ(pill->x(), 107);
    EXPECT_DOUBLE_EQ(pill->width(), 102);
}

// A row that follows its clicks, between two other keyboard stops, on a scene that records the
// keys reaching it.
constexpr auto kKeyboardScene =
    "Item { id: scene; width: 400; height: 200; property var keys_seen: []\n"
    "  Keys.onPressed: event => { scene.keys_seen = scene.keys_seen.concat([event.key]) }\n"
    "  ActionButton { objectName: 'before'; x: 20; y: 100; text: 'Before' }\n"
    "  OptionRow { id: row; objectName: 'row'; x: 20; y: 20; width: 210; height: 32; first_label: 'Light';\n"
    "              second_label: 'Dark'; selected_index: 1; ring_name: 'AppearanceRing'\n"
    "              onOption_clicked: index => row.selected_index = index }\n"
    "  ActionButton { objectName: 'after'; x: 200; y: 100; text: 'After' } }";

// Runs as one continuous sequence: the focus, the selected index and the spy's count carry over
// from each part to the next, so steps cannot be reordered or removed without adjusting the later
// expectations. The scene's handler writes the reported index back, which is why focus and
// selection move together here.
TEST_F(OptionRowTest, TabReachesTheSelectedOptionAndArrowsOrSpacePickOncePerPress) {
    QuickHarness h;
    QQuickItem* scene = h.load(QString::fromLatin1(kKeyboardScene));
    ASSERT_TRUE(scene);
    QQuickItem* row = h.find("row");
    QQuickItem* first = h.find("first_option");
    QQuickItem* second = h.find("second_option");
    QSignalSpy clicked(row, SIGNAL(option_clicked(int)));
    const auto focused = [&] { return h.window().activeFocusItem(); };

    // The row is one stop between the buttons, at its selected option, and rings the whole track.
    h.find("before")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&h.window(), Qt::Key_Tab);
    h.settle();
    EXPECT_EQ(focused(), second);
    ASSERT_EQ(h.find_all("AppearanceRing").size(), 1);
    // The ring stands 2 px outside the row on every side, hence 210 + 4 by 32 + 4; a ring around
    // the focused option alone would be about half as wide.
    EXPECT_EQ(rect_in(h.find("AppearanceRing"), row), QRectF(-2, -2, 214, 36));

    struct Step {
        Qt::Key key;
        int index;               // the option reported
        QQuickItem* then_focus;  // where the focus is afterwards
    };
    // The steps start with index 1 selected. Space repeats the current option, and the second
    // Right, already at the last option, reports 1 again instead of wrapping to 0. Up acts as Left
    // and Down as Right.
    const Step steps[] = {{Qt::Key_Left, 0, first},   {Qt::Key_Space, 0, first}, {Qt::Key_Right, 1, second},
                          {Qt::Key_Right, 1, second}, {Qt::Key_Up, 0, first},    {Qt::Key_Down, 1, second},
                          {Qt::Key_Space, 1, second}};
    for (const Step& step : steps) {
        QTest::keyClick(&h.window(), step.key);
        ASSERT_EQ(clicked.size(), 1) << step.key;
        EXPECT_EQ(clicked.takeFirst().at(0).toInt(), step.index) << step.key;
        EXPECT_EQ(focused(), step.then_focus) << step.key;
    }
    EXPECT_EQ(row->property("selected_index").toInt(), 1);

    // A held arrow or Space picks once, whatever form its repeats take.
    hold_key_as_x11(h.window(), Qt::Key_Left, QString());
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(focused(), first);
    for (int i = 0; i < 5; ++i) {
        // Only the first of the five presses is unflagged; the others are marked as auto-repeats,
        // with no release in between. Were each of them taken as a pick, the count would rise by
        // five instead of one.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
        QGuiApplication::sendEvent(&h.window(), &repeat);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString());
    QGuiApplication::sendEvent(&h.window(), &release);
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(focused(), second);
    hold_key_as_x11(h.window(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(clicked.size(), 3);

    // Other keys travel on; Tab leaves the row for the next stop.
    QTest::keyClick(&h.window(), Qt::Key_A);
    QTest::keyClick(&h.window(), Qt::Key_Return);
    EXPECT_EQ(clicked.size(), 3);
    // The list covers the whole sequence so far, so it also shows that none of the arrows and
    // Spaces picked above went on to the scene.
    EXPECT_EQ(scene->property("keys_seen").toList(), QVariantList({int(Qt::Key_A), int(Qt::Key_Return)}));
    QTest::keyClick(&h.window(), Qt::Key_Tab);
    h.settle();
    // An ActionButton keeps the focus on an inner item, so the button itself would not compare
    // equal.
    EXPECT_EQ(focused(), h.find("after")->findChild<QQuickItem*>("button_focus"));
    EXPECT_TRUE(h.find_all("AppearanceRing").isEmpty());

    // With the left option selected, Tab stops there; a click takes no focus.
    row->setProperty("selected_index", 0);
    QTest::keyClick(&h.window(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), first);
    // Puts the focus outside the row first; otherwise an option focused earlier would hide whether
    // the click moved it. x 150 is in the right half, past 105.
    h.find("before")->forceActiveFocus(Qt::TabFocusReason);
    QTest::mouseClick(&h.window(), Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(150, 16)).toPoint());
    EXPECT_NE(focused(), second);
    EXPECT_NE(focused(), first);
}

// Repeats the checks with either option selected and with none (-1). This scene has no handler for
// option_clicked, so pressing an option leaves the selection as set, and the checked state of the
// second option can still be compared with the same index after the first was pressed.
TEST_F(OptionRowTest, OptionsAreExposedAsRadioButtonsNamedByTheirLabelsInAGroupNamedByTheRow) {
    QAccessible::setActive(true);
    QuickHarness h;
    QQuickItem* scene = h.load(
        QStringLiteral("Item { width: 400; height: 100\n"
                       "  OptionRow { objectName: 'row'; x: 20; y: 20; width: 180; height: 32; first_label: 'Light';"
                       " second_label: 'Dark'; selected_index: 1; group_name: 'Appearance' } }"));
    ASSERT_TRUE(scene);
    QQuickItem* row = h.find("row");
    QSignalSpy clicked(row, SIGNAL(option_clicked(int)));
    for (const int selected : {1, 0, -1}) {
        row->setProperty("selected_index", selected);
        h.settle();
        QStringList names;
        // -1 means that no group has been met yet, so a second group, or none at all, fails.
        // Options must follow the group one level deeper: a group at depth 2 needs both at 3.
        int group_depth = -1;
        for (const AccessibleNode& node : accessible_tree(h.window())) {
            if (node.role == QAccessible::Window || node.role == QAccessible::Client) continue;
            if (node.role == QAccessible::Grouping) {
                EXPECT_EQ(node.name, "Appearance");
                EXPECT_EQ(group_depth, -1);
                group_depth = node.depth;
                continue;
            }
            // Any other node fails here, so the label texts must not appear beside the radio
            // buttons, where they would be read twice.
            EXPECT_EQ(node.role, QAccessible::RadioButton) << node.name.toStdString();
            EXPECT_EQ(node.depth, group_depth + 1) << node.name.toStdString();
            names.append(node.name);
        }
        EXPECT_NE(group_depth, -1);
        EXPECT_EQ(names, QStringList({QStringLiteral("Light"), QStringLiteral("Dark")})) << selected;
        for (const int index : {0, 1}) {
            QAccessibleInterface* option =
                QAccessible::queryAccessibleInterface(h.find(index == 0 ? "first_option" : "second_option"));
            ASSERT_TRUE(option && option->actionInterface());
            EXPECT_TRUE(option->state().checkable);
            EXPECT_EQ(bool(option->state().checked), index == selected) << selected << " " << index;
            // The press must arrive as the same option_clicked signal as a mouse click, including
            // for the option already checked.
            option->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            ASSERT_EQ(clicked.size(), 1);
            EXPECT_EQ(clicked.takeFirst().at(0).toInt(), index);
        }
    }
}

}  // namespace
}  // namespace velarin::ui::test
