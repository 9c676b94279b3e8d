// Toggle switch: clicks, the toggled callback, page writes, the disabled state, geometry, the
// knob animation and the track colours.
#include "quick_harness.hpp"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QSignalSpy>
#include <QTest>

namespace velarin::ui::test {
namespace {

class ToggleSwitchTest : public QuickTest {};

constexpr auto kSwitch = "ToggleSwitch { x: 10; y: 10; width: 300; text: 'Run in the background' }";

TEST_F(ToggleSwitchTest, ClickInvertsTheStateThenRaisesToggledWithIt) {
    QuickHarness h;
    QQuickItem* control = h.load(QString::fromLatin1(kSwitch));
    ASSERT_TRUE(control);
    QSignalSpy toggled(control, SIGNAL(toggled(bool)));

    EXPECT_FALSE(control->property("checked").toBool());
    h.click(h.find("touch_area"));
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(control->property("checked").toBool());

    // Two quick clicks: each inverts and raises once; the knob heads for the final state.
    h.click(h.find("touch_area"));
    h.click(h.find("touch_area"));
    ASSERT_EQ(toggled.size(), 3);
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
    EXPECT_TRUE(toggled.at(2).at(0).toBool());
    QQuickItem* knob = h.find("knob");
    EXPECT_TRUE(QTest::qWaitFor([&] { return knob->x() == 22; }));
}

TEST_F(ToggleSwitchTest, ClickOnTheLabelDoesNothing) {
    QuickHarness h;
    QQuickItem* control = h.load(QString::fromLatin1(kSwitch));
    ASSERT_TRUE(control);
    QSignalSpy toggled(control, SIGNAL(toggled(bool)));
    h.click(h.find("label"));
    EXPECT_EQ(toggled.size(), 0);
    EXPECT_FALSE(control->property("checked").toBool());
}

TEST_F(ToggleSwitchTest, DisabledSwitchIgnoresClicksAndDimsOnlyTheBody) {
    QuickHarness h;
    QQuickItem* control = h.load(QStringLiteral(
        "ToggleSwitch { x: 10; y: 10; width: 300; text: 'I understand'; checked: true; enabled: false }"));
    ASSERT_TRUE(control);
    QSignalSpy toggled(control, SIGNAL(toggled(bool)));
    QQuickItem* knob = h.find("knob");
    const double knob_x = knob->x();
    h.click(h.find("touch_area"));
    EXPECT_EQ(toggled.size(), 0);
    EXPECT_TRUE(control->property("checked").toBool());
    EXPECT_DOUBLE_EQ(knob->x(), knob_x);

    EXPECT_DOUBLE_EQ(h.find("body")->opacity(), 0.45);
    EXPECT_DOUBLE_EQ(h.find("label")->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(h.find("row")->opacity(), 1.0);

    control->setProperty("enabled", true);
    h.settle();
    EXPECT_DOUBLE_EQ(h.find("body")->opacity(), 1.0);
    h.click(h.find("touch_area"));
    EXPECT_EQ(toggled.size(), 1);
}

TEST_F(ToggleSwitchTest, PageWriteMovesTheKnobAndRecoloursWithoutRaisingToggled) {
    QuickHarness h;
    QQuickItem* control = h.load(QString::fromLatin1(kSwitch));
    ASSERT_TRUE(control);
    QSignalSpy toggled(control, SIGNAL(toggled(bool)));
    QQuickItem* knob = h.find("knob");
    EXPECT_DOUBLE_EQ(knob->x(), 2);
    EXPECT_EQ(argb_of(h.find("track"), "color"), "#ff39393d");

    control->setProperty("checked", true);
    EXPECT_EQ(argb_of(h.find("track"), "color"), "#ffff7a5c") << "the track recolours at once";
    EXPECT_LT(knob->x(), 22) << "the knob slides";
    EXPECT_TRUE(QTest::qWaitFor([&] { return knob->x() == 22; }));
    EXPECT_DOUBLE_EQ(h.find("knob_shadow")->x(), 22);
    EXPECT_EQ(toggled.size(), 0);
}

// Drives the animations of this thread by hand, so the knob can be read at exact times.
class ManualAnimationDriver : public QAnimationDriver {
public:
    void advance_by(qint64 ms) {
        now_ += ms;
        advance();
    }
    qint64 elapsed() const override { return now_; }

private:
    qint64 now_ = 0;
};

TEST_F(ToggleSwitchTest, KnobSlidesOver180MsOnTheEaseOutCurve) {
    QuickHarness h;
    QQuickItem* control = h.load(QString::fromLatin1(kSwitch));
    ASSERT_TRUE(control);
    QQuickItem* knob = h.find("knob");
    ManualAnimationDriver driver;
    driver.install();
    control->setProperty("checked", true);
    // The animation timer starts from the event loop and takes its first tick as time 0.
    QCoreApplication::processEvents();
    driver.advance_by(0);
    QCoreApplication::processEvents();
    ASSERT_DOUBLE_EQ(knob->x(), 2);
    // cubic-bezier(0, 0, 0.58, 1) at half the time: the knob has covered about 69 % of the way.
    const QEasingCurve ease_out = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    driver.advance_by(90);
    EXPECT_NEAR(knob->x(), 2 + 20 * ease_out.valueForProgress(0.5), 0.5);
    EXPECT_GT(knob->x(), 2 + 20 * 0.6) << "an ease-out curve, not a linear one";
    driver.advance_by(89);
    EXPECT_LT(knob->x(), 22);
    driver.advance_by(1);
    EXPECT_DOUBLE_EQ(knob->x(), 22);
    driver.uninstall();
}

TEST_F(ToggleSwitchTest, Geometry) {
    QuickHarness h;
    QQuickItem* control = h.load(QString::fromLatin1(kSwitch));
    ASSERT_TRUE(control);
    EXPECT_DOUBLE_EQ(control->height(), 30 + 14) << "a one-line label is shorter than the track";
    EXPECT_EQ(rect_in(h.find("row"), control), QRectF(0, 7, 300, 44));
    EXPECT_EQ(rect_in(h.find("label"), h.find("row")), QRectF(0, 0, 300 - 66, 44));
    EXPECT_EQ(rect_in(h.find("body"), h.find("row")), QRectF(300 - 66 + 16, 0, 50, 30));
    EXPECT_EQ(rect_in(h.find("track"), h.find("body")), QRectF(0, 0, 50, 30));
    EXPECT_EQ(rect_in(h.find("touch_area"), h.find("body")), QRectF(0, 0, 50, 30));
    EXPECT_EQ(rect_in(h.find("knob"), h.find("body")), QRectF(2, 2, 26, 26));
    EXPECT_EQ(rect_in(h.find("knob_shadow"), h.find("body")), QRectF(2, 2, 26, 26));
    EXPECT_DOUBLE_EQ(h.find("track")->property("radius").toDouble(), 15);
    EXPECT_DOUBLE_EQ(h.find("knob")->property("radius").toDouble(), 13);
    EXPECT_EQ(argb_of(h.find("knob"), "color"), "#ffffffff");

    // A label too long for its cell wraps and the switch grows with it.
    control->setProperty("text", QStringLiteral("Keep running in the notification area when the main window is closed"));
    h.settle();
    QQuickItem* label = h.find("label");
    ASSERT_GE(label->property("lineCount").toInt(), 2);
    EXPECT_DOUBLE_EQ(control->height(), label->implicitHeight() + 14);
    EXPECT_DOUBLE_EQ(label->height(), label->implicitHeight() + 14);
}

TEST_F(ToggleSwitchTest, TrackAndLabelColoursFollowTheAppearanceInBothStates) {
    QuickHarness h;
    QQuickItem* control = h.load(QString::fromLatin1(kSwitch));
    ASSERT_TRUE(control);
    struct Case {
        bool checked;
        const char* dark;
        const char* light;
    };
    for (const Case& c : {Case{true, "#ffff7a5c", "#ffcf4520"}, Case{false, "#ff39393d", "#ffe5e5ea"}}) {
        control->setProperty("checked", c.checked);
        h.set_dark(true);
        EXPECT_EQ(argb_of(h.find("track"), "color"), c.dark) << c.checked;
        EXPECT_EQ(argb_of(h.find("label"), "color"), "#fff2f2f7");
        h.set_dark(false);
        EXPECT_EQ(argb_of(h.find("track"), "color"), c.light) << c.checked;
        EXPECT_EQ(argb_of(h.find("label"), "color"), "#ff1c1c1e");
        EXPECT_EQ(control->property("checked").toBool(), c.checked) << "the appearance keeps the state";
    }
}

} // namespace
} // namespace velarin::ui::test
