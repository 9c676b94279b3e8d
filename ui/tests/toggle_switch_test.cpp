// Toggle switch: clicks, the toggled callback, page writes, the disabled state, the keyboard and
// the focus ring, what assistive technology sees, geometry, the knob animation and the track
// colours.
#include "quick_harness.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QKeyEvent>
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

TEST_F(ToggleSwitchTest, DisabledSwitchTakesClicksWithoutActingAndDimsOnlyTheBody) {
    QuickHarness h;
    // A pointer area under the switch, as a page or a card may have one.
    QQuickItem* scene = h.load(QStringLiteral(
        "Item { width: 480; height: 320\n"
        "  MouseArea { objectName: 'below'; anchors.fill: parent; property int clicks: 0; onClicked: clicks++ }\n"
        "  ToggleSwitch { objectName: 'switch'; x: 10; y: 10; width: 300; text: 'I understand'; checked: true;"
        " enabled: false } }"));
    ASSERT_TRUE(scene);
    QQuickItem* control = h.find("switch");
    QSignalSpy toggled(control, SIGNAL(toggled(bool)));
    QQuickItem* knob = h.find("knob");
    const double knob_x = knob->x();
    h.click(h.find("touch_area"));
    EXPECT_EQ(toggled.size(), 0);
    EXPECT_TRUE(control->property("checked").toBool());
    EXPECT_DOUBLE_EQ(knob->x(), knob_x);
    EXPECT_EQ(h.find("below")->property("clicks").toInt(), 0) << "the click fell through the disabled switch";
    EXPECT_FALSE(h.find("focus_area")->hasActiveFocus()) << "a disabled switch takes no focus";

    EXPECT_DOUBLE_EQ(h.find("body")->opacity(), 0.45);
    EXPECT_DOUBLE_EQ(h.find("label")->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(h.find("row")->opacity(), 1.0);

    control->setProperty("enabled", true);
    h.settle();
    EXPECT_DOUBLE_EQ(h.find("body")->opacity(), 1.0);
    h.click(h.find("touch_area"));
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_EQ(h.find("below")->property("clicks").toInt(), 0);
    // A click on the label is not the switch's: it reaches what lies below.
    h.click(h.find("label"));
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_EQ(h.find("below")->property("clicks").toInt(), 1);
}

// Two switches in a scene that counts the keys reaching it.
constexpr auto kTwoSwitches =
    "Item { width: 480; height: 320\n"
    "  property var keys: []\n"
    "  Keys.onPressed: event => keys = keys.concat([event.key])\n"
    "  ToggleSwitch { objectName: 'first'; x: 10; y: 10; width: 300; text: 'Run in the background' }\n"
    "  ToggleSwitch { objectName: 'second'; x: 10; y: 80; width: 300; text: 'Dark appearance' } }";

QList<QQuickItem*> rings(const QuickHarness& h) { return h.find_all(QStringLiteral("ToggleSwitchFocusRing")); }

TEST_F(ToggleSwitchTest, TabFocusesTheTrackWhichThenShowsItsRing) {
    QuickHarness h;
    QQuickItem* scene = h.load(QString::fromLatin1(kTwoSwitches));
    ASSERT_TRUE(scene);
    QQuickItem* first = h.find("first");
    QQuickItem* second = h.find("second");
    EXPECT_TRUE(rings(h).isEmpty()) << "no ring before any focus";

    QTest::keyClick(&h.window(), Qt::Key_Tab);
    h.settle();
    EXPECT_TRUE(first->property("focused").toBool());
    ASSERT_EQ(rings(h).size(), 1);
    QQuickItem* ring = rings(h).first();
    EXPECT_EQ(rect_in(ring, first->findChild<QQuickItem*>(QStringLiteral("body"))), QRectF(-3, -3, 56, 36));
    EXPECT_DOUBLE_EQ(ring->property("radius").toDouble(), 18);
    EXPECT_EQ(argb_of(ring->property("border").value<QObject*>(), "color"), "#ffff7a5c");
    EXPECT_DOUBLE_EQ(ring->property("border").value<QObject*>()->property("width").toDouble(), 2);
    EXPECT_EQ(argb_of(ring, "color"), "#00000000");

    QTest::keyClick(&h.window(), Qt::Key_Tab);
    h.settle();
    EXPECT_FALSE(first->property("focused").toBool());
    EXPECT_TRUE(second->property("focused").toBool());
    EXPECT_EQ(rings(h).size(), 1) << "the ring follows the focus";

    // A click on a track focuses it as well, and so does a page focusing the switch.
    h.click(first->findChild<QQuickItem*>(QStringLiteral("touch_area")));
    EXPECT_TRUE(first->property("focused").toBool());
    EXPECT_EQ(rings(h).size(), 1);
    EXPECT_TRUE(first->property("checked").toBool());
    second->forceActiveFocus();
    h.settle();
    EXPECT_TRUE(second->property("focused").toBool());
    EXPECT_EQ(rings(h).size(), 1);
}

TEST_F(ToggleSwitchTest, SpaceActsAsAClickOtherKeysTravelOn) {
    QuickHarness h;
    QQuickItem* scene = h.load(QString::fromLatin1(kTwoSwitches));
    ASSERT_TRUE(scene);
    QQuickItem* first = h.find("first");
    QSignalSpy toggled(first, SIGNAL(toggled(bool)));
    QTest::keyClick(&h.window(), Qt::Key_Tab);

    QTest::keyClick(&h.window(), Qt::Key_Space);
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(first->property("checked").toBool());

    // Holding Space down does not make the switch flicker.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(&h.window(), &repeat);
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_TRUE(first->property("checked").toBool());

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_A}) {
        QTest::keyClick(&h.window(), key);
    }
    EXPECT_EQ(toggled.size(), 1);
    const QVariantList passed = scene->property("keys").toList();
    EXPECT_EQ(passed.size(), 4) << "keys other than Space reach the page";
    EXPECT_TRUE(first->property("focused").toBool());
    QTest::keyClick(&h.window(), Qt::Key_Space);
    EXPECT_EQ(toggled.size(), 2);
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
}

// Space held as an X11 server reports it (unflagged releases, each followed by a press with its
// timestamp) toggles once per hold.
TEST_F(ToggleSwitchTest, SpaceHeldAsX11ReportsItTogglesOnce) {
    QuickHarness h;
    ASSERT_TRUE(h.load(QString::fromLatin1(kTwoSwitches)));
    QQuickItem* first = h.find("first");
    QSignalSpy toggled(first, SIGNAL(toggled(bool)));
    QTest::keyClick(&h.window(), Qt::Key_Tab);
    hold_key_as_x11(h.window(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_TRUE(first->property("checked").toBool());
    hold_key_as_x11(h.window(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(toggled.size(), 2);
    EXPECT_FALSE(first->property("checked").toBool());
}

TEST_F(ToggleSwitchTest, DisabledSwitchIsSkippedByTabAndGivesUpItsFocus) {
    QuickHarness h;
    QQuickItem* scene = h.load(QString::fromLatin1(kTwoSwitches));
    ASSERT_TRUE(scene);
    QQuickItem* first = h.find("first");
    QQuickItem* second = h.find("second");
    QSignalSpy toggled(first, SIGNAL(toggled(bool)));
    QTest::keyClick(&h.window(), Qt::Key_Tab);
    ASSERT_TRUE(first->property("focused").toBool());

    first->setProperty("enabled", false);
    h.settle();
    EXPECT_FALSE(first->property("focused").toBool());
    EXPECT_TRUE(rings(h).isEmpty());
    QTest::keyClick(&h.window(), Qt::Key_Space);
    EXPECT_EQ(toggled.size(), 0);

    QTest::keyClick(&h.window(), Qt::Key_Tab);
    EXPECT_TRUE(second->property("focused").toBool());
    QTest::keyClick(&h.window(), Qt::Key_Tab);
    EXPECT_TRUE(second->property("focused").toBool()) << "Tab passes over the disabled switch";
}

TEST_F(ToggleSwitchTest, ExposedAsACheckBoxNamedByItsLabel) {
    QAccessible::setActive(true);
    QuickHarness h;
    QQuickItem* control = h.load(QString::fromLatin1(kSwitch));
    ASSERT_TRUE(control);
    QSignalSpy toggled(control, SIGNAL(toggled(bool)));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(h.find("focus_area"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), "Run in the background");
    EXPECT_TRUE(box->state().checkable);
    EXPECT_TRUE(box->state().focusable);
    EXPECT_FALSE(box->state().checked);

    // The toggle action acts as a click; the state follows every change.
    QAccessibleActionInterface* actions = box->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(control->property("checked").toBool());
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_TRUE(box->state().checked);
    control->setProperty("checked", false);
    EXPECT_FALSE(box->state().checked);

    control->setProperty("text", QStringLiteral("Dark appearance"));
    EXPECT_EQ(box->text(QAccessible::Name), "Dark appearance");

    control->setProperty("enabled", false);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(control->property("checked").toBool());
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
    EXPECT_EQ(rect_in(h.find("row"), control), QRectF(0, 7, 300, 30));
    // The label is centred on the track's height, so the two stand on one line.
    EXPECT_EQ(rect_in(h.find("label"), h.find("row")), QRectF(0, 0, 300 - 66, 30));
    EXPECT_EQ(rect_in(h.find("body"), h.find("row")), QRectF(300 - 66 + 16, 0, 50, 30));
    EXPECT_EQ(rect_in(h.find("track"), h.find("body")), QRectF(0, 0, 50, 30));
    EXPECT_EQ(rect_in(h.find("touch_area"), h.find("body")), QRectF(0, 0, 50, 30));
    EXPECT_EQ(rect_in(h.find("knob"), h.find("body")), QRectF(2, 2, 26, 26));
    EXPECT_EQ(rect_in(h.find("knob_shadow"), h.find("body")), QRectF(2, 2, 26, 26));
    EXPECT_DOUBLE_EQ(h.find("track")->property("radius").toDouble(), 15);
    EXPECT_DOUBLE_EQ(h.find("knob")->property("radius").toDouble(), 13);
    EXPECT_EQ(argb_of(h.find("knob"), "color"), "#ffffffff");

    // A label too long for its cell wraps and the switch grows with it.
    control->setProperty("text",
                         QStringLiteral("Keep running in the notification area when the main window is closed"));
    h.settle();
    QQuickItem* label = h.find("label");
    ASSERT_GE(label->property("lineCount").toInt(), 2);
    EXPECT_DOUBLE_EQ(control->height(), label->implicitHeight() + 14);
    EXPECT_DOUBLE_EQ(label->height(), label->implicitHeight());
    // The track stays centred beside the wrapped label.
    EXPECT_DOUBLE_EQ(h.find("body")->y(), (label->implicitHeight() - 30) / 2);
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

}  // namespace
}  // namespace velarin::ui::test
