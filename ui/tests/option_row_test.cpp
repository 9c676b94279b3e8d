// Option row: which half a click reports, that the selection is the owner's, the pill and labels
// for each selected index, the label cells, the pill's slide, and what the row leaves to the
// keyboard and to assistive technology.
#include "animation_clock.hpp"
#include "quick_harness.hpp"

#include <QAccessible>
#include <QEasingCurve>
#include <QSignalSpy>
#include <QTest>

namespace velarin::ui::test {
namespace {

class OptionRowTest : public QuickTest {};

constexpr auto kRow = "OptionRow { x: 20; y: 20; width: 180; height: 32; first_label: 'Top'; second_label: 'Bottom' }";

TEST_F(OptionRowTest, EachHalfReportsItsIndexEveryTimeAndTheSelectionStaysTheOwners) {
    QuickHarness h;
    QQuickItem* row = h.load(QString::fromLatin1(kRow));
    ASSERT_TRUE(row);
    QSignalSpy clicked(row, SIGNAL(option_clicked(int)));

    // Points across the row: the halves split at x 90, whatever the label cells.
    struct Case {
        int x;
        int index;
    };
    for (const Case& c : {Case{2, 0}, Case{89, 0}, Case{91, 1}, Case{178, 1}, Case{91, 1}, Case{2, 0}}) {
        QTest::mouseClick(&h.window(), Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(c.x, 16)).toPoint());
        ASSERT_FALSE(clicked.isEmpty());
        EXPECT_EQ(clicked.takeFirst().at(0).toInt(), c.index) << "x " << c.x;
        EXPECT_TRUE(clicked.isEmpty());
    }
    // Nothing bound to selected_index: the left option stays selected however it is clicked.
    EXPECT_EQ(row->property("selected_index").toInt(), 0);
    h.settle();
    EXPECT_DOUBLE_EQ(h.find("pill")->x(), 1);
}

TEST_F(OptionRowTest, PillAndLabelsFollowTheSelectedIndex) {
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
    const Case cases[] = {{1, 92, 500, 700, false, true}, {0, 1, 700, 500, true, false}, {2, 1, 500, 500, false, false},
                          {-1, 1, 500, 500, false, false}};
    for (const bool dark : {true, false}) {
        h.set_dark(dark);
        QObject* theme = h.globals().theme;
        for (const Case& c : cases) {
            row->setProperty("selected_index", c.index);
            clock.advance(200); // the slide
            h.settle();
            EXPECT_EQ(rect_in(pill, row), QRectF(c.pill_x, 2, 87, 28)) << c.index;
            EXPECT_EQ(first->property("font").value<QFont>().weight(), c.first_weight) << c.index;
            EXPECT_EQ(second->property("font").value<QFont>().weight(), c.second_weight) << c.index;
            EXPECT_EQ(argb_of(first, "color"), c.first_on_accent ? "#fffffaf7" : argb_of(theme, "text_muted")) << c.index;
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

TEST_F(OptionRowTest, LabelCellsShareTheSpareWidthAndCentreTheirLabels) {
    QuickHarness h;
    QQuickItem* row = h.load(QStringLiteral(
        "OptionRow { x: 20; y: 20; width: 210; height: 32; first_label: 'L'; second_label: 'A much longer one' }"));
    ASSERT_TRUE(row);
    QQuickItem* first = h.find("first_label");
    QQuickItem* second = h.find("second_label");
    const double n1 = first->implicitWidth();
    const double n2 = second->implicitWidth();
    ASSERT_LT(n1 + n2 + 6, 210);
    const double spare = 210 - 6 - n1 - n2;
    EXPECT_DOUBLE_EQ(first->x(), 3);
    EXPECT_DOUBLE_EQ(first->width(), n1 + spare / 2);
    EXPECT_DOUBLE_EQ(second->x(), 3 + n1 + spare / 2);
    EXPECT_DOUBLE_EQ(second->x() + second->width(), 207);
    for (QQuickItem* label : {first, second}) {
        EXPECT_EQ(label->property("horizontalAlignment").toInt(), Qt::AlignHCenter);
        EXPECT_EQ(label->property("verticalAlignment").toInt(), Qt::AlignVCenter);
        EXPECT_DOUBLE_EQ(label->height(), 32);
    }
    // Its natural size: both labels plus 6 px, the taller label's height.
    EXPECT_DOUBLE_EQ(row->implicitWidth(), n1 + n2 + 6);
    EXPECT_DOUBLE_EQ(row->implicitHeight(), std::max(first->implicitHeight(), second->implicitHeight()));
}

TEST_F(OptionRowTest, ThePillSlidesIn160MsAndAWidthChangeMovesItAtOnce) {
    AnimationClock clock;
    QuickHarness h;
    QQuickItem* row = h.load(QString::fromLatin1(kRow));
    ASSERT_TRUE(row);
    QQuickItem* pill = h.find("pill");
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));

    row->setProperty("selected_index", 1);
    // The labels switch at once; the pill glides from 1 to 92.
    EXPECT_EQ(h.find("second_label")->property("font").value<QFont>().weight(), 700);
    clock.advance(0);
    for (const int t : {40, 80, 120}) {
        clock.advance(40);
        EXPECT_NEAR(pill->x(), 1 + 91 * easing.valueForProgress(t / 160.0), 0.5) << t << " ms";
    }
    clock.advance(40);
    EXPECT_DOUBLE_EQ(pill->x(), 92);

    // Resting on the right half, the pill follows the width without sliding.
    row->setWidth(210);
    EXPECT_DOUBLE_EQ(pill->x(), 107);
    EXPECT_DOUBLE_EQ(pill->width(), 102);
}

TEST_F(OptionRowTest, OnlyTheLabelsAreExposedAndNothingTakesTheKeyboard) {
    QAccessible::setActive(true);
    QuickHarness h;
    QQuickItem* scene = h.load(QStringLiteral(
        "Item { width: 400; height: 100\n"
        "  OptionRow { objectName: 'row'; x: 20; y: 20; width: 180; height: 32; first_label: 'Light';"
        " second_label: 'Dark'; selected_index: 1 } }"));
    ASSERT_TRUE(scene);
    QStringList exposed;
    for (const AccessibleNode& node : accessible_tree(h.window())) {
        if (node.role == QAccessible::StaticText) exposed.append(node.name);
        EXPECT_TRUE(node.role == QAccessible::StaticText || node.role == QAccessible::Window ||
                    node.role == QAccessible::Client)
            << "role " << node.role << " " << node.name.toStdString();
        EXPECT_FALSE(node.actions.contains(QStringLiteral("Press"))) << node.name.toStdString();
    }
    EXPECT_EQ(exposed, QStringList({QStringLiteral("Light"), QStringLiteral("Dark")}));

    QTest::keyClick(&h.window(), Qt::Key_Tab);
    h.settle();
    QQuickItem* focused = h.window().activeFocusItem();
    for (QQuickItem* item = focused; item; item = item->parentItem()) {
        EXPECT_NE(item, h.find("row")) << "Tab moved the focus into the row";
    }
}

} // namespace
} // namespace velarin::ui::test
