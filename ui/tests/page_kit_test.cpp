// The page kit: the action button (looks, label, focus, keys, clicks), the focus ring, the page
// frame (entrance, scrolling), the detail card and the two-column card grid.
#include "animation_clock.hpp"
#include "quick_harness.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEasingCurve>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace velarin::ui::test {
namespace {

// The tests load small QML scenes into a QuickHarness, drive them with synthetic mouse, key and
// wheel events or with property writes, and read geometry, colours and signals back through the
// object names the QML sets. No scene outlives its test: each builds its own harness, and most
// table-driven ones build a fresh one per case so that focus, hover and held keys cannot leak
// between cases. A change is normally followed by settle() before layout or colour is read. Where
// an animation matters, an AnimationClock is created before the harness, and time then moves only
// by its advance().
class PageKitTest : public QuickTest {};

// A button on a plain item that records the keys that reach it, as a page does.
constexpr auto kButtonScene =
    "Item { id: scene; width: 480; height: 320; property var keys_seen: []\n"
    "  Keys.onPressed: event => { scene.keys_seen = scene.keys_seen.concat([event.key]) }\n"
    "  ActionButton { objectName: 'first'; x: 20; y: 20; width: 340; text: 'Export profile (JSON)';\n"
    "                 ring_name: 'FirstRing' }\n"
    "  ActionButton { objectName: 'second'; x: 20; y: 66; text: 'Health report (HTML)'; primary: true;\n"
    "                 ring_name: 'SecondRing' } }";

// Colours are compared as "#aarrggbb" text, so a wrong opacity fails as surely as a wrong hue. For
// an available glass button the pointer changes only the fill: in dark it goes from alpha 29 to 47
// while border and label stay as they were, and a press looks the same as a hover.
TEST_F(PageKitTest, ButtonLooksInBothAppearancesAndStates) {
    struct Case {
        const char* qml;
        bool dark;
        bool hover;
        bool press;
        const char* fill;
        const char* border;  // null: no border
        const char* label;
    };
    const Case cases[] = {
        {"", true, false, false, "#29ff7a5c", "#47ff7a5c", "#ffff9c85"},
        {"", true, true, false, "#47ff7a5c", "#47ff7a5c", "#ffff9c85"},
        {"", true, true, true, "#47ff7a5c", "#47ff7a5c", "#ffff9c85"},
        {"", false, false, false, "#1acf4520", "#38cf4520", "#ffcf4520"},
        {"", false, true, false, "#30cf4520", "#38cf4520", "#ffcf4520"},
        {"primary: true", true, false, false, "#ffc4401d", nullptr, "#fffffaf7"},
        {"primary: true", true, true, false, "#ffcc4720", nullptr, "#fffffaf7"},
        {"primary: true", true, true, true, "#ffa83815", nullptr, "#fffffaf7"},
        {"primary: true", false, false, false, "#ffcf4520", nullptr, "#fffffaf7"},
        {"primary: true; available: false", true, true, false, "#ff3a342f", nullptr, "#ff636366"},
        {"primary: true; available: false", false, false, false, "#ffebe6df", nullptr, "#ffa1a1a6"},
        // A glass button drawn disabled keeps its border.
        {"available: false", true, true, false, "#ff3a342f", "#47ff7a5c", "#ff636366"},
        {"available: false", false, true, true, "#ffebe6df", "#38cf4520", "#ffa1a1a6"},
    };
    for (const Case& c : cases) {
        QuickHarness h;
        ASSERT_TRUE(
            h.load(QStringLiteral("Item { width: 480; height: 200\n"
                                  "  ActionButton { objectName: 'button'; x: 20; y: 20; text: 'Export CSV'; %1 } }")
                       .arg(QLatin1String(c.qml))));
        h.set_dark(c.dark);
        QQuickItem* button = h.find("button");
        // 30 px from the left edge and half way down the 36 px height, which is (50, 38) in the
        // scene. That is inside the button whatever width its label gives it, so it need not be
        // the horizontal middle.
        const QPoint centre = button->mapToScene(QPointF(30, 18)).toPoint();
        // The pointer is first parked in the far corner. Cases without hover thus really start
        // outside the button, and the others enter it with a move.
        QTest::mouseMove(&h.window(), QPoint(470, 190));
        if (c.hover) QTest::mouseMove(&h.window(), centre);
        if (c.press) QTest::mousePress(&h.window(), Qt::LeftButton, Qt::NoModifier, centre);
        h.settle();
        const std::string what =
            std::string(c.qml) + (c.dark ? " dark" : " light") + (c.hover ? " hover" : "") + (c.press ? " press" : "");
        QQuickItem* body = h.find("button_body");
        EXPECT_EQ(argb_of(body, "color"), c.fill) << what;
        // The border is a grouped QML property, so it is reached as an object with its own width
        // and colour. A missing border shows as width 0, and its colour is then not compared.
        const int border = body->property("border").value<QObject*>()->property("width").toInt();
        EXPECT_EQ(border, c.border ? 1 : 0) << what;
        if (c.border) {
            EXPECT_EQ(argb(body->property("border").value<QObject*>()->property("color").value<QColor>()), c.border)
                << what;
        }
        EXPECT_EQ(argb_of(h.find("button_label"), "color"), c.label) << what;
        // Only an available primary button has a shadow. The test is on the exact text of the
        // case, so a primary case written with any further property is expected to have none.
        EXPECT_EQ(h.find("button_shadow")->isVisible(), std::string(c.qml) == "primary: true") << what;
        EXPECT_DOUBLE_EQ(body->property("radius").toDouble(), 10) << what;
        // The press is ended while its window still exists, so no button is left down when the
        // next case builds its own.
        if (c.press) QTest::mouseRelease(&h.window(), Qt::LeftButton, Qt::NoModifier, centre);
    }
}

TEST_F(PageKitTest, ButtonLabelIsCentredAtItsNaturalWidthAndElidedPastThePaddings) {
    QuickHarness h;
    QQuickItem* root = h.load(QStringLiteral(
        "Item { width: 480; height: 200\n"
        "  ActionButton { objectName: 'fixed'; width: 340; text: 'Export profile (JSON)' }\n"
        "  ActionButton { objectName: 'natural'; y: 50; text: 'Reset' }\n"
        "  ActionButton { objectName: 'long'; y: 100; width: 340; text: 'A label far too long for the button, "
        "which must be cut on its single line rather than wrapped' } }"));
    ASSERT_TRUE(root);
    // All three buttons hold a child called button_label, so the label has to be looked up under
    // its own button and not in the whole scene.
    const auto label_of = [&](const char* name) {
        return h.find(name)->findChild<QQuickItem*>(QStringLiteral("button_label"));
    };

    QQuickItem* fixed = label_of("fixed");
    const QFont font = fixed->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), 600);
    const double natural = fixed->implicitWidth();
    // 308 is the 340 px width less 16 px of padding on each side. The label must be narrower than
    // that, or the check below would measure an elided label and not a centred one.
    EXPECT_LT(natural, 308);
    EXPECT_EQ(rect_in(fixed, h.find("fixed")),
              QRectF((340 - natural) / 2, (36 - fixed->height()) / 2, natural, fixed->implicitHeight()));

    QQuickItem* natural_button = h.find("natural");
    // Without a width of its own the button takes the label's width, rounded up to a whole pixel,
    // plus both paddings. A label of 33.4 px would give 34 + 32 = 66. Rounding down would leave
    // the label short of room and elide it.
    EXPECT_EQ(natural_button->width(), std::ceil(label_of("natural")->implicitWidth()) + 32);
    EXPECT_EQ(natural_button->height(), 36);

    QQuickItem* long_label = label_of("long");
    // The elided label fills exactly the space between the paddings: it starts at 16 and is 340 -
    // 32 = 308 px wide. The height of 36 checked below shows that the text was cut and did not
    // wrap.
    EXPECT_EQ(rect_in(long_label, h.find("long")).x(), 16);
    EXPECT_EQ(long_label->width(), 308);
    EXPECT_TRUE(long_label->property("truncated").toBool());
    EXPECT_EQ(long_label->property("lineCount").toInt(), 1);
    EXPECT_EQ(h.find("long")->height(), 36);
}

TEST_F(PageKitTest, ButtonTakesFocusByClickAndTabAndShowsItsRingWhileFocused) {
    QuickHarness h;
    ASSERT_TRUE(h.load(QString::fromLatin1(kButtonScene)));
    QQuickItem* first = h.find("first");
    // The rings are looked for by the ring_name each button was given, which tells one button's
    // ring from the other's. Before any click or key neither button has focus, so neither name is
    // found.
    EXPECT_TRUE(h.find_all("FirstRing").isEmpty());
    EXPECT_TRUE(h.find_all("SecondRing").isEmpty());

    h.click(first);
    QQuickItem* ring = h.find("FirstRing");
    ASSERT_TRUE(ring);
    // The ring stands 2 px outside the 340 x 36 button on every side: 340 + 4 by 36 + 4, starting
    // at -2. Its radius grows by the same 2 px, from the body's 10 to 12, which keeps the corners
    // parallel.
    EXPECT_EQ(rect_in(ring, first), QRectF(-2, -2, 344, 40));
    EXPECT_DOUBLE_EQ(ring->property("radius").toDouble(), 12);
    EXPECT_EQ(argb_of(ring, "color"), "#00000000");
    QObject* border = ring->property("border").value<QObject*>();
    EXPECT_EQ(border->property("width").toInt(), 2);
    EXPECT_EQ(argb(border->property("color").value<QColor>()), "#ffff7a5c");
    // The appearance is switched while the ring is shown, and the same border object is read
    // again. Its colour must follow the change by itself, without focus leaving and coming back.
    h.set_dark(false);
    EXPECT_EQ(argb(border->property("color").value<QColor>()), "#ffcf4520");
    // Drawn over the button: its last child.
    EXPECT_EQ(first->childItems().last(), ring->parentItem());

    // Tab moves focus (and the ring) to the next button; at most one ring exists.
    QTest::keyClick(&h.window(), Qt::Key_Tab);
    h.settle();
    EXPECT_TRUE(h.find_all("FirstRing").isEmpty());
    ASSERT_EQ(h.find_all("SecondRing").size(), 1);
    // The second button has no set width, so the expected ring is worked out from the width its
    // label gave it.
    EXPECT_EQ(rect_in(h.find("SecondRing"), h.find("second")), QRectF(-2, -2, h.find("second")->width() + 4, 40));
    QTest::keyClick(&h.window(), Qt::Key_Backtab);
    h.settle();
    EXPECT_EQ(h.find_all("FirstRing").size(), 1);
    EXPECT_TRUE(h.find_all("SecondRing").isEmpty());
}

TEST_F(PageKitTest, SpaceAndReturnActivateOtherKeysTravelOn) {
    QuickHarness h;
    QQuickItem* scene = h.load(QString::fromLatin1(kButtonScene));
    ASSERT_TRUE(scene);
    QQuickItem* first = h.find("first");
    // The signal is named by string because the button is known here only as a QQuickItem, which
    // has no clicked member to point to. The spy is connected before the first click, so that
    // click is in its counts.
    QSignalSpy clicked(first, SIGNAL(clicked()));
    h.click(first);
    ASSERT_EQ(clicked.size(), 1);

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&h.window(), key);
    }
    // One click and three keys make four. Enter on the number pad is a different key code from
    // Return, so both are sent.
    EXPECT_EQ(clicked.size(), 4);
    // Key events bubble up to the parent item unless they are accepted. An empty list on the scene
    // shows that the button kept the activating keys, so a page cannot act on them a second time.
    EXPECT_TRUE(scene->property("keys_seen").toList().isEmpty());

    // A letter, an arrow, Escape and a function key stand for what a page may use as shortcuts.
    // Each must pass the focused button without activating it and reach the scene, in the order
    // typed.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Left, Qt::Key_Escape, Qt::Key_F5}) {
        QTest::keyClick(&h.window(), key);
    }
    EXPECT_EQ(clicked.size(), 4);
    const QVariantList seen = scene->property("keys_seen").toList();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].toInt(), Qt::Key_A);
    EXPECT_EQ(seen[3].toInt(), Qt::Key_F5);
}

// A held key arrives as one press and then repeated presses, flagged as auto-repeated or, from
// some window systems, not flagged but with no release in between: each repeat activates again
// unless the button says otherwise (a button whose action starts a process).
TEST_F(PageKitTest, AHeldKeyRepeatsTheActivationOnlyWhereTheButtonAllowsIt) {
    // The four combinations of repeat setting and flagging each get a new button, since the
    // unflagged form can be recognised only by what the button remembers of the earlier press.
    for (const bool repeats : {true, false}) {
        for (const bool flagged : {true, false}) {
            QuickHarness h;
            ASSERT_TRUE(
                h.load(QStringLiteral("Item { width: 480; height: 200\n"
                                      "  ActionButton { objectName: 'button'; text: 'Eco'; repeat_activates: %1 } }")
                           .arg(repeats ? "true" : "false")));
            QQuickItem* button = h.find("button");
            QSignalSpy clicked(button, SIGNAL(clicked()));
            button->forceActiveFocus();
            for (const auto& [key, text] : {std::pair{Qt::Key_Space, " "}, std::pair{Qt::Key_Return, "\r"}}) {
                for (int i = 0; i < 4; ++i) {
                    // Only the second to fourth presses can carry the auto-repeat flag. In the
                    // unflagged runs all four look like first presses, and the missing release
                    // between them is the only sign that the key is held.
                    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text), flagged && i > 0);
                    QGuiApplication::sendEvent(&h.window(), &press);
                    // A repeat that does not activate must still be accepted, or a held Space
                    // would start reaching the page from its second press on. sendEvent delivers
                    // at once, so the answer can be read straight from the event.
                    EXPECT_TRUE(press.isAccepted()) << "a repeat is the button's key either way";
                }
                // Ends the hold before the next key begins, so Return starts with a press of its
                // own and not in the middle of a held Space.
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
                QGuiApplication::sendEvent(&h.window(), &release);
            }
            // Two keys with four presses each give 8 activations where repeats count, and one for
            // each key, 2 in all, where they do not.
            EXPECT_EQ(clicked.size(), repeats ? 8 : 2) << repeats << flagged;
        }
    }
}

// The events of one key: a press or a release, its timestamp, whether it is flagged as
// auto-repeated, and its scan code (0 for an event a program makes, as QTest does).
struct KeyStep {
    bool press;
    quint64 time;
    bool flagged = false;
    quint32 scan_code = 65;
};

// Replays the steps in order on one key. Delivery is synchronous, so the button has handled every
// step by the time this returns, and the times the button sees are those in the steps and not the
// real pace of the loop.
void send_steps(QQuickWindow& window, Qt::Key key, const QString& text, const std::vector<KeyStep>& steps) {
    for (const KeyStep& step : steps) {
        // This longer constructor is used because it takes the native scan code, which the short
        // one leaves at 0. It has no parameter for a time, so the timestamp is set separately
        // before sending.
        QKeyEvent event(step.press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, step.scan_code, 0, 0,
                        text, step.flagged);
        event.setTimestamp(step.time);
        QGuiApplication::sendEvent(&window, &event);
    }
}

// However the window system reports a held key, a button that acts once acts once per press; one
// that repeats acts on every repeat.
TEST_F(PageKitTest, AHeldKeyIsOnePressInEveryFormTheWindowSystemGivesIt) {
    // One way of reporting a key, with the activations expected from both kinds of button. In the
    // first form the releases at 1500, 1533 and 1566 each share their time with the press after
    // them and so do not end the hold. Its four presses are therefore 1 activation for a button
    // that acts once and 4 for one that repeats.
    struct Case {
        const char* form;
        std::vector<KeyStep> steps;
        int once;     // activations of a button that acts once per press
        int repeats;  // of one that repeats
    };
    const Case cases[] = {
        // X11 when Qt cannot pair the events: unflagged releases, each followed by a press with
        // its timestamp.
        {"x11 pairs",
         {{true, 1000},
          {false, 1500},
          {true, 1500},
          {false, 1533},
          {true, 1533},
          {false, 1566},
          {true, 1566},
          {false, 1580}},
         1,
         4},
        // The same, where Qt paired some of them and flagged both events.
        {"x11 pairs, some flagged",
         {{true, 1000},
          {false, 1500, true},
          {true, 1500, true},
          {false, 1533},
          {true, 1533},
          {false, 1566, true},
          {true, 1566, true},
          {false, 1580}},
         1,
         4},
        // Two presses by hand: each release is followed by a press at a later time.
        {"two taps", {{true, 1000}, {false, 1090}, {true, 1200}, {false, 1290}}, 2, 2},
        // Clicks a program sends (no scan code) back to back, even within one millisecond and after
        // a long press, count one each.
        {"program clicks in one ms",
         {{true, 1000, false, 0}, {false, 1500, false, 0}, {true, 1500, false, 0}, {false, 1500, false, 0}},
         2,
         2},
        // No timestamps at all (0): every release ends the press.
        {"no timestamps", {{true, 0, false, 0}, {false, 0, false, 0}, {true, 0, false, 0}, {false, 0, false, 0}}, 2, 2},
    };
    // Five forms, two repeat settings and two keys make 20 runs. Each has its own button because
    // the timestamps start again from the same values, and a remembered release from an earlier
    // run could pair with a press of the next.
    for (const Case& c : cases) {
        for (const bool repeats : {false, true}) {
            for (const auto& [key, text] : {std::pair{Qt::Key_Space, " "}, std::pair{Qt::Key_Return, "\r"}}) {
                QuickHarness h;
                ASSERT_TRUE(h.load(
                    QStringLiteral("Item { width: 480; height: 200\n"
                                   "  ActionButton { objectName: 'button'; text: 'Eco'; repeat_activates: %1 } }")
                        .arg(repeats ? "true" : "false")));
                QQuickItem* button = h.find("button");
                QSignalSpy clicked(button, SIGNAL(clicked()));
                button->forceActiveFocus();
                // Focus must already be on the button, as the events are sent to the window and go
                // from there to the focused item.
                send_steps(h.window(), key, QString::fromLatin1(text), c.steps);
                // The count is read with no settle() after the last event. The button therefore
                // has to decide during delivery whether a press is a repeat; one that waited on a
                // timer to see what follows would fail here.
                EXPECT_EQ(clicked.size(), repeats ? c.repeats : c.once)
                    << c.form << ", repeats " << repeats << ", " << text;
            }
        }
    }
}

// A key held while focus leaves the button releases elsewhere: back on the button, the next press
// of that key activates.
TEST_F(PageKitTest, AKeyReleasedElsewhereDoesNotStayHeld) {
    QuickHarness h;
    ASSERT_TRUE(
        h.load(QStringLiteral("Item { width: 480; height: 200\n"
                              "  ActionButton { objectName: 'button'; text: 'Eco'; repeat_activates: false }\n"
                              "  ActionButton { objectName: 'other'; x: 200; text: 'Other' } }")));
    QQuickItem* button = h.find("button");
    // repeat_activates is off on this button, and that is what makes the test tell anything: if
    // the button still believed Space was held, the second press would count as a repeat and the
    // total would stay at 1.
    QSignalSpy clicked(button, SIGNAL(clicked()));
    button->forceActiveFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QGuiApplication::sendEvent(&h.window(), &press);
    // Moving the focus between press and release sends the release to the other button, so the
    // first one never sees its key come up. Losing focus has to clear the held key instead.
    h.find("other")->forceActiveFocus();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QGuiApplication::sendEvent(&h.window(), &release);
    button->forceActiveFocus();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QGuiApplication::sendEvent(&h.window(), &again);
    // One activation from the press before focus moved away and one from the press after it came
    // back. The release on the other button adds none to this spy.
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(PageKitTest, EveryClickActivatesADoubleClickTwiceAndAReleaseOutsideNever) {
    QuickHarness h;
    ASSERT_TRUE(h.load(QString::fromLatin1(kButtonScene)));
    QQuickItem* first = h.find("first");
    QSignalSpy clicked(first, SIGNAL(clicked()));
    const QPoint centre = first->mapToScene(QPointF(170, 18)).toPoint();
    // A double click reaches the item as two press and release pairs, the second press marked as a
    // double click. Both must count, or quick clicking would lose every other activation.
    QTest::mouseDClick(&h.window(), Qt::LeftButton, Qt::NoModifier, centre);
    h.settle();
    EXPECT_EQ(clicked.size(), 2);

    // Pressed inside, released outside: nothing, though the press gave it focus.
    QTest::mousePress(&h.window(), Qt::LeftButton, Qt::NoModifier, centre);
    // The release lands on an empty part of the scene. The press alone must not have activated
    // anything, so that a user can still back out by dragging off the button.
    QTest::mouseRelease(&h.window(), Qt::LeftButton, Qt::NoModifier, QPoint(460, 300));
    h.settle();
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(h.find_all("FirstRing").size(), 1);
}

TEST_F(PageKitTest, AnUnavailableButtonSwallowsClicksAndLetsKeysThrough) {
    QuickHarness h;
    // The MouseArea covers the whole scene beneath the button and counts the clicks that fall
    // through to it. The scene's key handler does the same for keys, so the two kinds of input can
    // be checked separately.
    QQuickItem* scene = h.load(QStringLiteral(
        "Item { id: scene; width: 480; height: 200; property int below: 0; property var keys_seen: []\n"
        "  Keys.onPressed: event => { scene.keys_seen = scene.keys_seen.concat([event.key]) }\n"
        "  MouseArea { anchors.fill: parent; onClicked: scene.below += 1 }\n"
        "  ActionButton { objectName: 'button'; x: 20; y: 20; text: 'Turn on'; primary: true; available: false } }"));
    ASSERT_TRUE(scene);
    QQuickItem* button = h.find("button");
    QSignalSpy clicked(button, SIGNAL(clicked()));
    h.click(button);
    EXPECT_EQ(clicked.size(), 0);
    // An unavailable button still takes the click. If it ignored it, the click would land on
    // whatever lies beneath, here the MouseArea, and `below` would be 1.
    EXPECT_EQ(scene->property("below").toInt(), 0);
    // This scene sets no ring_name, so the ring is found under its default name.
    ASSERT_EQ(h.find_all("FocusRing").size(), 1);  // it still takes focus
    QTest::keyClick(&h.window(), Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 0);
    // While unavailable the button leaves even Space to the page, unlike the available button,
    // which keeps it.
    EXPECT_EQ(scene->property("keys_seen").toList().size(), 1);

    // The button becomes available while it holds focus. The next Return must work at once, with
    // no new click or Tab to wake it.
    button->setProperty("available", true);
    QTest::keyClick(&h.window(), Qt::Key_Return);
    EXPECT_EQ(clicked.size(), 1);
}

// Assistive technology sees each button once, as a button named by its label whose press action
// acts as a click (nothing while unavailable); the label is not exposed again beside it.
TEST_F(PageKitTest, ButtonIsExposedAsAButtonNamedByItsLabel) {
    // Accessibility is switched on before the scene is loaded, as Qt does this work only while it
    // is active.
    QAccessible::setActive(true);
    QuickHarness h;
    ASSERT_TRUE(h.load(QString::fromLatin1(kButtonScene)));
    h.click(h.find("first"));  // with its ring shown
    std::vector<std::string> names;
    for (const AccessibleNode& node : accessible_tree(h.window())) {
        EXPECT_EQ(node.role, QAccessible::Button) << node.name.toStdString();
        EXPECT_TRUE(node.actions.contains(QAccessibleActionInterface::pressAction())) << node.name.toStdString();
        names.push_back(node.name.toStdString());
    }
    // The whole list is compared, in order, so a label or focus ring exposed as a node of its own
    // would fail the test as an extra entry, as would a button listed twice.
    EXPECT_EQ(names, (std::vector<std::string>{"Export profile (JSON)", "Health report (HTML)"}));

    for (const bool available : {true, false}) {
        QQuickItem* second = h.find("second");
        second->setProperty("available", available);
        QSignalSpy clicked(second, SIGNAL(clicked()));
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(second->findChild<QQuickItem*>("button_focus"));
        ASSERT_TRUE(button && button->actionInterface());
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), "Health report (HTML)");
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The spy is created anew in each pass, so it counts only that pass's action: 1 while
        // available, 0 after the button is made unavailable. Name and role are checked in both
        // passes and must not change.
        EXPECT_EQ(clicked.size(), available ? 1 : 0) << available;
    }
}

// A page frame in a bare window surface with 764 px of content, `height` px high, with content of
// `content` px.
QString frame_scene(int height, double content) {
    // The content height is given outright and does not come from the block, so a test can choose
    // any overflow while the block stays at 30, 30. The block's 704 px are the 764 px page less 30
    // px on each side.
    return QStringLiteral(
               "MainWindowSurface { id: fake_window; width: 1000; height: 800; content_width: 764\n"
               "  PageScaffold { objectName: 'page'; window: fake_window; width: 764; height: %1;\n"
               "    content_height: %2\n"
               "    Rectangle { objectName: 'block'; x: 30; y: 30; width: 704; height: 300; color: 'red' } } }")
        .arg(height)
        .arg(content);
}

// A page's column (`body`) is placed by the frame, 30 px in from the page's edges and as wide as
// the window's page area less that padding, and the page is as tall as the column and its padding.
// The frame follows the width the window gives its page area, whatever the window's own width.
TEST_F(PageKitTest, TheFramePlacesThePagesColumnInTheWindowsPageArea) {
    QuickHarness h(1000, 800);
    ASSERT_TRUE(h.load(QStringLiteral(
        "MainWindowSurface { id: fake_window; width: 1000; height: 800; content_width: 700\n"
        "  PageScaffold { objectName: 'page'; window: fake_window; width: 700; height: 600; body: column\n"
        "    Column { id: column; objectName: 'column'; spacing: 16\n"
        "      Rectangle { objectName: 'block'; width: 100; height: 300 }\n"
        "      Rectangle { objectName: 'more'; width: 100; height: 100 } } } }")));
    QQuickItem* page = h.find("page");
    QQuickItem* column = h.find("column");
    // The scroll view's contentItem is the Flickable that does the scrolling; contentWidth,
    // contentHeight and contentY are read from it.
    QObject* flickable = h.find("scroll_view")->property("contentItem").value<QObject*>();
    ASSERT_TRUE(page && column && flickable);
    struct Step {
        const char* what;
        std::function<void()> change;
        double content_width;
        double column_height;
    };
    QObject* fake_window = page->property("window").value<QObject*>();
    ASSERT_TRUE(fake_window);
    // The steps act on one scene and add up, so their order matters. The third still expects 520
    // because the second set it, and the last expects 300 because the block is still hidden. The
    // column starts at 300 + 16 + 100 = 416; hiding the lower block removes its spacing too,
    // leaving 300.
    const Step steps[] = {
        {"as loaded", [] {}, 700, 416},
        {"a narrower page area", [&] { fake_window->setProperty("content_width", 520); }, 520, 416},
        {"the window's own width alone", [&] { fake_window->setProperty("width", 1400); }, 520, 416},
        {"a block hidden", [&] { h.find("more")->setVisible(false); }, 520, 300},
        {"a page area narrower than the padding", [&] { fake_window->setProperty("content_width", 40); }, 40, 300},
    };
    for (const Step& step : steps) {
        step.change();
        h.settle();
        // The column is the page area less 30 px on each side, 700 - 60 = 640, and never negative:
        // an area of 40 gives 0 and not -20.
        const double column_width = std::max(0.0, step.content_width - 60);
        EXPECT_EQ(rect_in(column, page), QRectF(30, 30, column_width, step.column_height)) << step.what;
        EXPECT_EQ(page->property("column_width").toDouble(), column_width) << step.what;
        EXPECT_EQ(page->property("content_height").toDouble(), step.column_height + 60) << step.what;
        // The page's own width is fixed at 700 in the scene, so a scrolled width of 520 shows that
        // the frame follows the window's content_width. Equality with it means there is nothing to
        // scroll sideways.
        EXPECT_EQ(flickable->property("contentWidth").toDouble(), step.content_width) << step.what;
    }
}

// The text styles of the kit: size, weight and colour in both appearances, over the plain,
// accessible text every text element is.
TEST_F(PageKitTest, TextStylesKeepTheirSizeWeightAndColourInBothAppearances) {
    QAccessible::setActive(true);
    struct Case {
        const char* style;
        int pixel_size;
        int weight;
        const char* dark;
        const char* light;
    };
    const Case cases[] = {
        {"NoteText", 12, 400, "#ff8e8e93", "#ff6b6b70"},
        {"CaptionText", 11, 400, "#ff8e8e93", "#ff6b6b70"},
        {"FinePrint", 10, 400, "#ff8e8e93", "#ff6b6b70"},
        {"CardTitle", 12, 600, "#ffffffff", "#ff000000"},
    };
    for (const Case& c : cases) {
        QuickHarness h;
        // The text holds markup and an x between figures on purpose. As plain text the tags must
        // come through to the accessible name unchanged, and with shaping off a font cannot turn
        // the x into another sign.
        ASSERT_TRUE(h.load(QStringLiteral("Item { width: 300; height: 100\n"
                                          "  %1 { objectName: 'text'; width: 300; text: '<b>42</b> 2 x 8' } }")
                               .arg(QLatin1String(c.style))))
            << c.style;
        QQuickItem* text = h.find("text");
        const QFont font = text->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), c.pixel_size) << c.style;
        EXPECT_EQ(font.weight(), c.weight) << c.style;
        EXPECT_EQ(argb_of(text, "color"), c.dark) << c.style;
        EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << c.style;
        EXPECT_TRUE(font.styleStrategy() & QFont::PreferNoShaping) << c.style << ": an x between figures stays an x";
        EXPECT_EQ(text->property("wrapMode").toInt(), 0) << c.style << ": wrapping (Text.NoWrap here) is the user's";
        const std::vector<AccessibleNode> nodes = accessible_tree(h.window());
        // Exactly one node is allowed for the text, so a style that wrapped another accessible
        // item around it would fail here.
        ASSERT_EQ(nodes.size(), 1u) << c.style;
        EXPECT_EQ(nodes[0].role, QAccessible::StaticText) << c.style;
        EXPECT_EQ(nodes[0].name, "<b>42</b> 2 x 8") << c.style;
        // The dark colour was read without any switch, since the harness starts dark. The same
        // item is then read again in light, which shows that the colour is bound to the appearance
        // and not fixed when the item is created.
        h.set_dark(false);
        EXPECT_EQ(argb_of(text, "color"), c.light) << c.style;
    }
}

TEST_F(PageKitTest, EntranceFadesAndSlidesInOver170MsWithItsEasing) {
    AnimationClock clock;
    QuickHarness h(1000, 800);
    ASSERT_TRUE(h.load(frame_scene(600, 400)));
    QQuickItem* page = h.find("page");
    QQuickItem* block = h.find("block");
    // No time has passed yet, so this is the starting state: fully transparent and 16 px to the
    // right of its place.
    EXPECT_DOUBLE_EQ(page->property("reveal").toDouble(), 0);
    EXPECT_DOUBLE_EQ(page->opacity(), 0);
    EXPECT_DOUBLE_EQ(page->x(), 16);

    QEasingCurve easing(QEasingCurve::BezierSpline);
    // The control points (0, 0) and (0.58, 1) make a curve that starts fast and slows into its
    // end. The page must match this curve at each sample below, not merely start and finish
    // correctly.
    easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    for (const int t : {40, 85, 130}) {
        // advance() takes a step and not a point in time, so the previous sample is subtracted:
        // 40, then 45, then 45, which reaches 130 ms. A new sample time needs its own branch here.
        clock.advance(t - (t == 40 ? 0 : t == 85 ? 40 : 85));
        h.settle();
        const double progress = easing.valueForProgress(t / 170.0);
        EXPECT_NEAR(page->property("reveal").toDouble(), progress, 0.02) << t << " ms";
        EXPECT_NEAR(page->opacity(), progress, 0.02) << t << " ms";
        // Opacity and position follow the same progress: at 0.75 the page would be 4 px from its
        // place. The 0.3 px tolerance is about what the 0.02 allowed above amounts to over 16 px.
        EXPECT_NEAR(page->x(), (1 - progress) * 16, 0.3) << t << " ms";
        // Nothing but the page's x and opacity moves.
        EXPECT_EQ(page->size(), QSizeF(764, 600)) << t << " ms";
        EXPECT_EQ(rect_in(block, page), QRectF(30, 30, 704, 300)) << t << " ms";
    }
    // Brings the total to exactly 170 ms. The end values are compared without the earlier
    // tolerance, so the page may not stop a fraction of a pixel short.
    clock.advance(40);
    h.settle();
    EXPECT_DOUBLE_EQ(page->property("reveal").toDouble(), 1);
    EXPECT_DOUBLE_EQ(page->x(), 0);
    EXPECT_DOUBLE_EQ(page->opacity(), 1);
}

TEST_F(PageKitTest, TheBarShowsExactlyWhileTheContentIsTallerThanThePage) {
    struct Case {
        double content;
        bool bar;
        // The height expected of the Flickable's content, which is the larger of the content and
        // the 600 px page: 400 gives 600, and 1500 gives 1500. A short page thus has nothing to
        // scroll.
        double viewport_height;
    };
    const Case cases[] = {
        {400, false, 600}, {599, false, 600}, {600, false, 600}, {601, true, 601}, {1500, true, 1500}};
    for (const Case& c : cases) {
        QuickHarness h(1000, 800);
        ASSERT_TRUE(h.load(frame_scene(600, c.content)));
        QQuickItem* view = h.find("scroll_view");
        QQuickItem* bar = h.find("vertical_scroll_bar");
        ASSERT_TRUE(view && bar);
        EXPECT_EQ(bar->isVisible(), c.bar) << c.content;
        QObject* flickable = view->property("contentItem").value<QObject*>();
        // The width stays 764 with and without the bar. The bar lies over the content and takes no
        // room from it, so nothing reflows when it appears.
        EXPECT_EQ(flickable->property("contentWidth").toDouble(), 764) << c.content;
        EXPECT_EQ(flickable->property("contentHeight").toDouble(), c.viewport_height) << c.content;
        if (c.bar) {
            EXPECT_EQ(rect_in(bar, h.find("page")), QRectF(764 - 14, 0, 14, 600)) << c.content;
        }
    }
}

// The bar's handle stands for the part of the content in view; dragging it scrolls the content as
// far, a press on the bar beside it brings its near edge there, and it lightens under the pointer
// and darkens while held.
TEST_F(PageKitTest, TheBarsHandleFollowsTheContentAndScrollsIt) {
    AnimationClock clock;  // the entrance ends at once: the page in its place
    QuickHarness h(1000, 800);
    ASSERT_TRUE(h.load(frame_scene(400, 1200)));
    clock.advance(1000);
    h.settle();
    QQuickItem* bar = h.find("vertical_scroll_bar");
    QQuickItem* handle = h.find("scroll_handle");
    QObject* flickable = h.find("scroll_view")->property("contentItem").value<QObject*>();
    ASSERT_TRUE(bar && handle && flickable);
    // The handle's travel is the 400 px bar less 4 px at each end, 392 px. With 400 of 1200 px in
    // view the handle is a third of that, about 130.7 px.
    const double room = 400 - 8;
    const auto scrolled = [&] { return flickable->property("contentY").toDouble(); };
    EXPECT_EQ(rect_in(handle, bar), QRectF(4, 4, 6, room / 3));
    // 400 px is a third of the content, so the handle's top should sit a third of the room below
    // its start, near 134.7.
    flickable->setProperty("contentY", 400.0);
    h.settle();
    EXPECT_DOUBLE_EQ(rect_in(handle, bar).y(), 4 + room / 3);

    const QPoint away(100, 100);
    // Taken after the scroll above, as it depends on where the handle is now: the middle of its 6
    // px width, 20 px below its top. A drag from here must keep that offset and not jump to the
    // pointer.
    const QPoint grip = handle->mapToScene(QPointF(3, 20)).toPoint();
    QTest::mouseMove(&h.window(), away);
    const std::string idle = argb_of(handle, "color");
    QTest::mouseMove(&h.window(), grip);
    const std::string hovered = argb_of(handle, "color");
    QTest::mousePress(&h.window(), Qt::LeftButton, {}, grip);
    const std::string held = argb_of(handle, "color");
    EXPECT_NE(idle, hovered);
    EXPECT_NE(hovered, held);
    EXPECT_NE(idle, held);
    // Dragged a quarter of the room down: a quarter of the content further.
    QTest::mouseMove(&h.window(), grip + QPoint(0, 98));
    QTest::mouseRelease(&h.window(), Qt::LeftButton, {}, grip + QPoint(0, 98));
    // 98 px is a quarter of the 392 px room, so the content moves a quarter of its 1200 px, 300,
    // on top of the 400 it was at. Pointer positions are whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(scrolled(), 400 + 300, 1);

    // A press above the handle brings its top edge there; one below, its bottom edge.
    const auto press_bar_at = [&](double y) {
        const QPoint at = bar->mapToScene(QPointF(7, y)).toPoint();
        QTest::mouseClick(&h.window(), Qt::LeftButton, {}, at);
    };
    // The drag left the handle's top near 232.7, so 54 lies above it. The top edge moves to 54,
    // which is 50 px into the room: 50 / 392 * 1200 is about 153 px of scrolling.
    press_bar_at(54);
    EXPECT_NEAR(scrolled(), (54 - 4) / room * 1200, 1);
    // The handle now runs from 54 to about 184.7, so 300 lies below it and the bottom edge is the
    // one brought there. These presses depend on each other and cannot be reordered.
    press_bar_at(300);
    EXPECT_NEAR(rect_in(handle, bar).bottom(), 300, 1);
    // Never past the content's end.
    press_bar_at(398);
    // The press at 398 is past the room's end at 396, where the bottom edge would have to leave
    // it. The scroll stops at content less page, 1200 - 400 = 800.
    EXPECT_DOUBLE_EQ(scrolled(), 1200 - 400);
}

TEST_F(PageKitTest, TheWheelScrollsVerticallyOnlyAndTabScrollsAFocusedButtonIntoView) {
    AnimationClock clock;  // the wheel's scrolling is animated
    QuickHarness h(1000, 800);
    ASSERT_TRUE(h.load(QStringLiteral(
        "MainWindowSurface { id: fake_window; width: 1000; height: 800; content_width: 764\n"
        "  PageScaffold { objectName: 'page'; window: fake_window; width: 764; height: 400; content_height: 1200\n"
        "    ActionButton { objectName: 'top_button'; x: 30; y: 30; text: 'Top' }\n"
        "    ActionButton { objectName: 'low_button'; x: 30; y: 1100; text: 'Low' } } }")));
    QObject* flickable = h.find("scroll_view")->property("contentItem").value<QObject*>();
    const QPoint inside(300, 200);
    // The wheel is turned both sideways and down, two notches each way at 120 units a notch. Were
    // the view able to move horizontally, contentX would change too.
    QWheelEvent wheel(inside, h.window().mapToGlobal(inside), QPoint(), QPoint(-240, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&h.window(), &wheel);
    // Enough time for the scrolling animation to finish; without it contentY would still be at or
    // near its start.
    clock.advance(1000);
    h.settle();
    EXPECT_GT(flickable->property("contentY").toDouble(), 0);
    EXPECT_EQ(flickable->property("contentX").toDouble(), 0);
    // The wheel over the bar scrolls the content too.
    const double before = flickable->property("contentY").toDouble();
    const QPoint over_bar = h.find("vertical_scroll_bar")->mapToScene(QPointF(7, 200)).toPoint();
    QWheelEvent on_bar(over_bar, h.window().mapToGlobal(over_bar), QPoint(), QPoint(0, -240), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    on_bar.setTimestamp(wheel.timestamp() + 1000);  // a wheel turned a second later
    QCoreApplication::sendEvent(&h.window(), &on_bar);
    clock.advance(1000);
    h.settle();
    EXPECT_GT(flickable->property("contentY").toDouble(), before);

    // Back to the top first: the wheel may have moved the top button out of view, and the click
    // has to land on it to give it focus.
    flickable->setProperty("contentY", 0);
    h.click(h.find("top_button"));
    // Tab goes to the low button, which ends at 1100 + 36 = 1136. With its margin that must sit on
    // the bottom edge of the 400 px view, so the page scrolls to 752, the least that shows it.
    QTest::keyClick(&h.window(), Qt::Key_Tab);
    h.settle();
    // The button and a 16 px margin under it come into view.
    EXPECT_EQ(flickable->property("contentY").toDouble(), 1100 + 36 + 16 - 400);
    QTest::keyClick(&h.window(), Qt::Key_Backtab);
    h.settle();
    // Going back, the top button at 30 gets the same margin above it, so the page stops at 14 and
    // not at 0: it moves only as far as needed.
    EXPECT_EQ(flickable->property("contentY").toDouble(), 30 - 16);
}

TEST_F(PageKitTest, DetailCardStacksMixedRowsWithoutGaps) {
    QuickHarness h(1200, 400);
    QQuickItem* root = h.load(QStringLiteral(
        "Item { width: 1200; height: 400\n"
        "  ListModel { id: rows\n"
        "    ListElement { label: 'Design capacity'; value: '23.2 Wh'; source: 'BatteryStaticData' }\n"
        "    ListElement { label: 'Cycles'; value: '412'; source: '' }\n"
        "    ListElement { label: 'Chemistry'; value: 'Li-ion'; source: 'Win32_Battery' } }\n"
        "  DetailCard { objectName: 'card'; x: 30; width: 904; rows: rows; row_name: 'BatteryDetailRow' }\n"
        "  DetailCard { objectName: 'empty_card'; x: 30; y: 200; width: 904 } }"));
    ASSERT_TRUE(root);
    QQuickItem* card = h.find("card");
    const QList<QQuickItem*> items = h.find_all("BatteryDetailRow");
    ASSERT_EQ(items.size(), 3);
    // A row is 48 px high with a source and 32 without one, after 6 px of padding at the top: 6, 6
    // + 48 = 54, 54 + 32 = 86. The last row ends at 134, and 6 px below it give the card's 140.
    const double ys[] = {6, 54, 86};
    const double heights[] = {48, 32, 48};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rect_in(items[i], card), QRectF(18, ys[i], 868, heights[i])) << i;
    }
    EXPECT_EQ(card->implicitHeight(), 140);
    EXPECT_EQ(items[1]->property("value").toString(), "412");
    // Without rows only the padding is left, 6 + 6.
    EXPECT_EQ(h.find("empty_card")->implicitHeight(), 12);

    // A changed row is updated in place; the others stay the same items.
    QMetaObject::invokeMethod(root->findChild<QObject*>(), "setProperty", Q_ARG(int, 1), Q_ARG(QString, "source"),
                              Q_ARG(QVariant, QStringLiteral("BatteryCycleCount")));
    // The model was taken as the first object found under the root, with no name given, so the
    // ListModel has to stay declared ahead of the cards in the scene. Row 1 now has a source and
    // must grow from 32 to 48 px.
    h.settle();
    const QList<QQuickItem*> after = h.find_all("BatteryDetailRow");
    // The lists hold pointers, so equality means that no row was rebuilt. The 16 px that row 1
    // gained push the last row from 86 to 102 and the card from 140 to 156.
    EXPECT_EQ(after, items);
    EXPECT_EQ(card->implicitHeight(), 156);
    EXPECT_EQ(rect_in(after[2], card).y(), 102);

    EXPECT_EQ(argb_of(card, "color"), "#14f6e2d8");
    EXPECT_DOUBLE_EQ(card->property("radius").toDouble(), 16);
}

// A number of cards with the place expected for each, left to right and then down, and the height
// of the whole grid. The cells must be as many as the cards, since they are indexed by card.
struct GridCase {
    int cards;
    std::vector<QRectF> cells;
    double height;
};

TEST_F(PageKitTest, CardGridPlacesCardsInTwoEqualColumnsAtLeast200High) {
    // 704 px wide: two 345 px columns, 14 px apart.
    const GridCase cases[] = {
        {0, {}, 0},
        {1, {{0, 0, 345, 200}}, 200},
        {4, {{0, 0, 345, 200}, {359, 0, 345, 200}, {0, 214, 345, 200}, {359, 214, 345, 200}}, 414},
        {5, {{0, 0, 345, 200}, {359, 0, 345, 200}, {0, 214, 345, 200}, {359, 214, 345, 200}, {0, 428, 345, 200}}, 628},
    };
    // Every row is 200 px with 14 px between rows: 4 cards need 2 rows, 414 px, and 5 need a
    // third, 3 * 200 + 2 * 14 = 628. A lone last card keeps the width of one column, and an empty
    // grid is 0 high with no stray gap.
    for (const GridCase& c : cases) {
        QuickHarness h(800, 800);
        // The model is filled when the scene completes, so the cards reach the grid by being
        // appended. Each carries its index in its value, which lets the checks tell which card
        // landed in which cell.
        QQuickItem* root = h.load(
            QStringLiteral("Item { width: 800; height: 800\n"
                           "  ListModel { id: cards }\n"
                           "  Component.onCompleted: { for (let i = 0; i < %1; ++i) cards.append({ title: 'CARD ' + i, "
                           "kind: 'cpu', "
                           "value: i + ' %', subtitle: '', footnote: '', full_footnote: '', scale_top: '', "
                           "scale_bottom: '', line_path: "
                           "'', area_path: '', reading: 0 }) }\n"
                           "  Column { width: 704; spacing: 16\n"
                           "    Rectangle { objectName: 'above'; width: 704; height: 10 }\n"
                           "    CardGrid { objectName: 'grid'; width: 704; height: implicitHeight; model: cards;\n"
                           "               card_name: 'SupervisionMonitorCard' } } }")
                .arg(c.cards));
        ASSERT_TRUE(root);
        QQuickItem* grid = h.find("grid");
        const QList<QQuickItem*> cards = h.find_all("SupervisionMonitorCard");
        // Stops the test on a wrong count, as the loop below would otherwise index past the end of
        // the list.
        ASSERT_EQ(cards.size(), c.cards);
        for (int i = 0; i < c.cards; ++i) {
            EXPECT_EQ(rect_in(cards[i], grid), c.cells[static_cast<std::size_t>(i)]) << c.cards << " cards, card " << i;
            EXPECT_EQ(cards[i]->findChild<QQuickItem*>(QStringLiteral("value"))->property("text").toString(),
                      QStringLiteral("%1 %").arg(i));
        }
        EXPECT_EQ(grid->implicitHeight(), c.height) << c.cards << " cards";
    }
}

TEST_F(PageKitTest, ATallerCardMakesItsWholeGridRowTaller) {
    QuickHarness h(800, 900);
    // One arg() call replaces all three %1 marks, so every element gets the same remaining roles
    // and the cards differ only in kind and title.
    QQuickItem* root = h.load(
        QStringLiteral(
            "Item { width: 800; height: 900\n"
            "  ListModel { id: cards\n"
            "    ListElement { kind: 'cpu'; title: 'A'; footnote: 'short'; %1 }\n"
            "    ListElement { kind: 'ram'; title: 'B'; footnote: 'short'; %1 }\n"
            "    ListElement { kind: 'gpu'; title: 'C'; footnote: 'short'; %1 } }\n"
            "  CardGrid { objectName: 'grid'; width: 704; height: implicitHeight; model: cards; card_name: 'card' } }")
            .arg(QStringLiteral("subtitle: ''; full_footnote: ''; value: ''; scale_top: ''; scale_bottom: ''; "
                                "line_path: ''; area_path: ''; reading: 0")));
    ASSERT_TRUE(root);
    QList<QQuickItem*> cards = h.find_all("card");
    ASSERT_EQ(cards.size(), 3);
    // Card B asks for more than 200 (as a card with a taller content would): row 0 follows it.
    cards[1]->setProperty("implicitHeight", 260);
    h.settle();
    // Card A asked for nothing more, yet it is stretched to its neighbour's 260 so that the row
    // stays even. Row 1 keeps its 200 px and only moves down, to 260 + 14 = 274, which makes the
    // grid 474 high.
    EXPECT_EQ(cards[0]->height(), 260);
    EXPECT_EQ(cards[1]->height(), 260);
    EXPECT_EQ(rect_in(cards[2], h.find("grid")), QRectF(0, 274, 345, 200));
    EXPECT_EQ(h.find("grid")->implicitHeight(), 474);
}

}  // namespace
}  // namespace velarin::ui::test

namespace velarin::ui::test {
namespace {

TEST_F(PageKitTest, ACutValueShowsInFullUnderThePointerAndAFittingOneDoesNot) {
    QuickHarness h(480, 200);
    ASSERT_TRUE(
        h.load(QStringLiteral("Column { x: 10; y: 60; width: 340\n"
                              "  InfoRow { objectName: 'cut'; width: 304; label: 'Data source';\n"
                              "            value: 'Native Windows (read-only, keyboard excepted)'; source: 'SMBIOS "
                              "type 1 (System) : Manufacturer' }\n"
                              "  InfoRow { objectName: 'fits'; width: 304; label: 'MTM'; value: '20F6' } }")));
    // Every hint's delay is set to 0, so the tooltip can be expected right after the pointer
    // settles and the test need not wait.
    for (QQuickItem* hint : h.find_all("elision_hint")) {
        hint->setProperty("delay", 0);
    }
    // Moves the pointer off the rows first and lets that settle, so each call is a fresh entry
    // into the row. The target, 250 px across the 304 px row, lies on the value's side and not on
    // the label.
    const auto hover = [&](const char* row) {
        QTest::mouseMove(&h.window(), QPoint(470, 190));
        h.settle();
        QTest::mouseMove(&h.window(), h.find(row)->mapToScene(QPointF(250, 16)).toPoint());
        h.settle();
    };
    // Searched for again at each call, because the tooltip exists only while it is shown: a null
    // result means there is none, not merely a hidden one.
    const auto tooltip = [&]() -> QObject* { return h.root()->findChild<QObject*>(QStringLiteral("elision_tooltip")); };
    hover("fits");
    EXPECT_EQ(tooltip(), nullptr);

    hover("cut");
    QObject* tip = tooltip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->property("visible").toBool());
    // The tooltip joins the full value and the source under it with a line break, so the reader
    // gets both whole even though the row cuts them.
    EXPECT_EQ(tip->property("text").toString(),
              "Native Windows (read-only, keyboard excepted)\nSMBIOS type 1 (System) : Manufacturer");
    QObject* background = tip->property("background").value<QObject*>();
    EXPECT_EQ(argb_of(background, "color"), "#ff2b2724");
    h.set_dark(false);
    EXPECT_EQ(argb_of(background, "color"), "#fffffdf9");

    // The pointer leaves both rows and the tooltip goes away altogether. `tip` and `background`
    // must not be used past this point.
    QTest::mouseMove(&h.window(), QPoint(470, 10));
    h.settle();
    EXPECT_EQ(tooltip(), nullptr);
}

// The live figures are laid out without shaping: in the monospace font they are drawn exactly as
// shaped, and their size and accessible name are the same.
TEST_F(PageKitTest, FiguresDrawAsShapedInTheMonospaceFont) {
    // The samples mix digits, spaces, units and signs outside ASCII such as the degree sign, the
    // middle dot and the dash, where a font is likeliest to treat shaped and unshaped text
    // differently.
    const char* texts[] = {"23 %",
                           "7.5 W",
                           "54.3 °C",
                           "2.40 GHz",
                           "Core 185 · 53 %",
                           "5.1 / 15.5 GiB",
                           "—",
                           "non disponible sur cette machine"};
    for (const char* text : texts) {
        QuickHarness h(480, 100);
        ASSERT_TRUE(
            h.load(QStringLiteral("Item { width: 480; height: 100\n"
                                  "  StaticText { objectName: 'shaped'; text: '%1'; font.family: "
                                  "Theme.mono_font_family; font.pixelSize: 28; font.weight: 600 }\n"
                                  "  StaticText { objectName: 'figures'; figures: true; y: 50; text: '%1'; "
                                  "font.family: Theme.mono_font_family; font.pixelSize: 28; font.weight: 600 } }")
                       .arg(QString::fromUtf8(text))));
        // Both texts are captured in a single frame, so they are compared under the same rendering
        // conditions.
        const QImage frame = h.settle();
        QQuickItem* shaped = h.find("shaped");
        QQuickItem* figures = h.find("figures");
        // The ordinary text must still be shaped. If both had shaping off, the picture comparison
        // below would pass without showing anything.
        EXPECT_FALSE(shaped->property("font").value<QFont>().styleStrategy() & QFont::PreferNoShaping) << text;
        EXPECT_TRUE(figures->property("font").value<QFont>().styleStrategy() & QFont::PreferNoShaping) << text;
        EXPECT_EQ(figures->implicitWidth(), shaped->implicitWidth()) << text;
        // The second text sits exactly 50 px below the first, so the two strips of 480 x 50 must
        // match pixel for pixel. Equal widths alone would not reveal a different glyph of the same
        // advance.
        EXPECT_EQ(frame.copy(0, 0, 480, 50), frame.copy(0, 50, 480, 50)) << text;
    }
}

}  // namespace
}  // namespace velarin::ui::test
