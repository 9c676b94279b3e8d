// The first-run notice: present exactly while notice_acknowledged is false, modal for the pointer
// and the keyboard, within reach of the keyboard and of assistive technology, and Continue raising
// acknowledge_notice only once the switch is on.
#include "main_window_fixture.hpp"
#include "window_binding.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QColor>
#include <QSignalSpy>

#include <functional>

namespace velarin::ui::test {
namespace {

// Each test starts with the notice acknowledged and no dialog, so a test that needs the dialog
// calls show_notice first. Nothing here handles acknowledge_notice, so the dialog stays until a
// test sets notice_acknowledged back to true.
class NoticeDialogTest : public MainWindowTest {
protected:
    void show_notice() {
        QtMainWindowSink(*window()).set(main_window::notice_acknowledged, false);
        settle();
    }
    // Reads the item afresh on each call and gives null while there is no dialog. Don't keep the
    // raw pointer across an acknowledgement, because the item is destroyed then.
    QQuickItem* dialog() const { return find(QStringLiteral("notice_place"))->property("item").value<QQuickItem*>(); }
    // This is a plain click, so it toggles: a second call turns the switch off again, which
    // ContinueActsOnlyWhileTheSwitchIsOn relies on.
    void turn_switch_on() {
        click(find(QStringLiteral("understood_switch"))->findChild<QQuickItem*>(QStringLiteral("touch_area")));
    }
};

TEST_F(NoticeDialogTest, PresentExactlyWhileNotAcknowledged) {
    EXPECT_EQ(dialog(), nullptr) << "acknowledged: no dialog";
    show_notice();
    // A QPointer becomes null when its object is deleted, so the isNull check below proves that
    // the dialog is destroyed and not merely hidden or detached.
    const QPointer<QQuickItem> first = dialog();
    ASSERT_TRUE(first);
    EXPECT_EQ(rect_in(first), QRectF(0, 0, 1120, 720)) << "the dialog covers the whole window";
    QtMainWindowSink(*window()).set(main_window::notice_acknowledged, true);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(first.isNull());
    show_notice();
    EXPECT_TRUE(dialog());
}

TEST_F(NoticeDialogTest, BlocksThePointerOnThePageTheSidebarAndTheTitleBar) {
    int closes = 0;
    // Counts close requests and answers keep_shown, so a click that got through would show up in
    // the count.
    main().set_close_hook([&] {
        ++closes;
        return CloseAnswer::keep_shown;
    });
    const QList<QQuickItem*> entries = find_all(QStringLiteral("nav_item"));
    const QQuickItem* close_button = find(QStringLiteral("close_button"));
    show_notice();
    // The spies are created after the notice is up, so they record only what the three clicks
    // below cause.
    QSignalSpy selected(window(), SIGNAL(page_selected(int)));
    QSignalSpy pressed(window(), SIGNAL(title_bar_pressed()));
    click(entries.at(3));
    click(close_button);
    click_at(QPoint(500, 20));
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(window()->property("page_index").toInt(), 0);
}

TEST_F(NoticeDialogTest, KeepsTheKeyboardInside) {
    // An entry that had the focus loses it when the notice appears.
    const QList<QQuickItem*> entries = find_all(QStringLiteral("nav_item"));
    // Selects page 2 before the spy exists. The test therefore ends with no recorded selection and
    // page_index still 2.
    click(entries.at(2));
    ASSERT_TRUE(entries.at(2)->property("focused").toBool());
    show_notice();
    QSignalSpy selected(window(), SIGNAL(page_selected(int)));
    // Six rounds go well past the two stops, the switch and Continue, so focus has every chance to
    // escape at the end of the chain. Space in round one turns the switch on and round two can
    // raise acknowledge_notice, yet the dialog remains for the later rounds.
    for (int i = 0; i < 6; ++i) {
        key(Qt::Key_Tab);
        QQuickItem* focused = window()->activeFocusItem();
        // No focus item, or the window's root item, means that no control has the focus, which is
        // allowed between stops.
        EXPECT_TRUE(focused == nullptr || focused == window()->contentItem() || dialog()->isAncestorOf(focused))
            << "Tab reached " << (focused ? focused->objectName().toStdString() : "");
        // Both keys are pressed at every stop, so an entry behind the dialog that still received
        // keys would change the page.
        key(Qt::Key_Space);
        key(Qt::Key_Return);
    }
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(window()->property("page_index").toInt(), 2);
}

// A keyboard alone reaches the program: Tab to the switch, Space, Tab to Continue, Return.
TEST_F(NoticeDialogTest, CanBeAcknowledgedWithTheKeyboardAlone) {
    show_notice();
    QSignalSpy acknowledged(window(), SIGNAL(acknowledge_notice()));
    QQuickItem* understood = find(QStringLiteral("understood_switch"));
    EXPECT_EQ(window()->activeFocusItem(), window()->contentItem()) << "nothing takes focus when the notice shows";
    key(Qt::Key_Tab);
    EXPECT_TRUE(understood->property("focused").toBool());
    EXPECT_EQ(find_all(QStringLiteral("ToggleSwitchFocusRing")).size(), 1);
    key(Qt::Key_Return);
    EXPECT_FALSE(understood->property("checked").toBool()) << "Return is Continue's key, not the switch's";
    key(Qt::Key_Space);
    EXPECT_TRUE(understood->property("checked").toBool());
    key(Qt::Key_Tab);
    EXPECT_TRUE(find(QStringLiteral("continue_button"))->property("focused").toBool());
    EXPECT_TRUE(find_all(QStringLiteral("ToggleSwitchFocusRing")).isEmpty());
    key(Qt::Key_Return);
    // The spy has been listening since before the first Tab, so a count of one also shows that the
    // earlier Return on the switch raised nothing.
    EXPECT_EQ(acknowledged.size(), 1);
}

// A screen reader finds the switch as a check box named "I understand" and can turn it on.
TEST_F(NoticeDialogTest, TheSwitchIsACheckBoxForAssistiveTechnology) {
    QAccessible::setActive(true);
    show_notice();
    QAccessibleInterface* box = nullptr;
    // Depth-first search for the first check box. It is a std::function because the lambda has to
    // call itself, and the !box condition ends the loops at every level once one is found.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount() && !box; ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child && child->role() == QAccessible::CheckBox) {
                box = child;
            } else if (child) {
                walk(child);
            }
        }
    };
    walk(QAccessible::queryAccessibleInterface(window()));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(QAccessible::Name), "I understand");
    EXPECT_FALSE(box->state().checked);
    // Toggles through the accessibility interface alone, without pointer or key events. The label
    // colour checked below shows that the change also reaches Continue.
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box->state().checked);
    EXPECT_EQ(find(QStringLiteral("continue_label"))->property("color").value<QColor>(),
              main().globals().theme->property("on_accent").value<QColor>());
}

TEST_F(NoticeDialogTest, ContinueActsOnlyWhileTheSwitchIsOn) {
    show_notice();
    QSignalSpy acknowledged(window(), SIGNAL(acknowledge_notice()));
    QQuickItem* button = find(QStringLiteral("continue_button"));
    QQuickItem* fill = find(QStringLiteral("fill"));
    QQuickItem* label = find(QStringLiteral("continue_label"));
    const QObject* theme = main().globals().theme;

    // Off: drawn disabled; a click focuses it but does nothing, and so do Space and Return.
    EXPECT_EQ(argb_of(fill, "color"), argb_of(theme, "card_border"));
    EXPECT_EQ(argb_of(label, "color"), argb_of(theme, "text_faint"));
    EXPECT_FALSE(find(QStringLiteral("shadow"))->isVisible());
    // The click is needed even though Continue is disabled: it gives the button the focus, so that
    // the Space and Return below are really sent to it.
    click(button);
    EXPECT_TRUE(button->property("focused").toBool());
    EXPECT_EQ(find_all(QStringLiteral("NoticeContinueFocusRing")).size(), 1);
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_TRUE(acknowledged.isEmpty());

    // On: accent fill and label; a click raises the callback once, Return and Space once each.
    turn_switch_on();
    EXPECT_EQ(argb_of(label, "color"), argb_of(theme, "on_accent"));
    EXPECT_TRUE(find(QStringLiteral("shadow"))->isVisible());
    click(button);
    EXPECT_EQ(acknowledged.size(), 1);
    EXPECT_EQ(find_all(QStringLiteral("NoticeContinueFocusRing")).size(), 1);
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    key(Qt::Key_Escape);
    key(Qt::Key_A);
    // One from the click, one from Return and one from Space make three; Escape and A add nothing.
    EXPECT_EQ(acknowledged.size(), 3);
    EXPECT_TRUE(dialog()) << "only the shell's handler removes the dialog";

    // Off again: disabled again, the focus ring stays.
    turn_switch_on();
    EXPECT_EQ(argb_of(fill, "color"), argb_of(theme, "card_border"));
    click(button);
    EXPECT_EQ(acknowledged.size(), 3);
    EXPECT_EQ(find_all(QStringLiteral("NoticeContinueFocusRing")).size(), 1);
}

TEST_F(NoticeDialogTest, ContinueFillFollowsThePointer) {
    show_notice();
    turn_switch_on();
    QQuickItem* button = find(QStringLiteral("continue_button"));
    QQuickItem* fill = find(QStringLiteral("fill"));
    const QObject* theme = main().globals().theme;
    // Parks the pointer away from the button, so the first colour is the one without hover.
    QTest::mouseMove(window(), QPoint(5, 5));
    settle();
    EXPECT_EQ(argb_of(fill, "color"), argb_of(theme, "accent_strong"));
    QTest::mouseMove(window(), centre_of(button));
    settle();
    EXPECT_EQ(argb_of(fill, "color"), argb_of(theme, "primary_fill"));
    // Press and release are sent separately, so the pressed colour can be read while the button is
    // held down.
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, centre_of(button));
    settle();
    EXPECT_EQ(argb_of(fill, "color"), argb_of(theme, "primary_fill_pressed"));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, centre_of(button));
    settle();
}

TEST_F(NoticeDialogTest, CardIsCentredAndTheButtonFlushRight) {
    struct Case {
        int width;
        int height;
    };
    show_notice();
    // The notice stays open while the window is resized, so the card has to follow each new size.
    for (const Case c : {Case{860, 600}, Case{1120, 720}, Case{1400, 900}}) {
        window()->resize(c.width, c.height);
        settle();
        const QRectF card = rect_in(find(QStringLiteral("card")));
        EXPECT_EQ(card.width(), 600);
        // Equal to centring a 600 wide card: for width 860, 40 + 180 / 2 = 130, and (860 - 600) /
        // 2 is also 130.
        EXPECT_EQ(card.left(), 40 + (c.width - 680) / 2.0) << c.width;
        // The card's height is not fixed here, so half a pixel of rounding is allowed when it is
        // centred.
        EXPECT_NEAR(card.top() - 0, (c.height - card.height()) / 2.0, 0.5) << c.height;
        const QRectF button = rect_in(find(QStringLiteral("continue_button")), find(QStringLiteral("card")));
        // Measured inside the card: 28 + 544 = 572, which leaves a margin of 28 to the card's
        // right edge at 600. The bottom margin is 28 as well.
        EXPECT_EQ(button.right(), 28 + 544);
        EXPECT_EQ(button.height(), 36);
        EXPECT_EQ(button.bottom(), card.height() - 28);
    }
}

}  // namespace
}  // namespace velarin::ui::test
