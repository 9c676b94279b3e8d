// The Devices page filled with the sample machine: its column at two window widths, the detail rows
// and note of section 6 (and their absence), what it passes to the backlight card, the two
// callbacks, Tab and the focus rings, a fresh page on every visit, scrolling, appearance and what
// accessibility sees.
#include "sample_window_fixture.hpp"

#include <QAccessible>
#include <QSignalSpy>

namespace velarin::ui::test {
namespace {

using rows::DetailRow;
using rows::PageSection;

// SetUp adds a known backlight state and three device rows to the sample window, and the tests
// then open page 6 and read its items by name. set_backlight and set_section put the page into
// another state, even while it is open, and settle before they return, so a test can check right
// after calling them. Clicks and keys go the other way and are counted as signals on the window.
// Expected positions follow from the window width and from row heights of 48 px with a source and
// 32 px without.
class DevicesPageTest : public SampleWindowTest {
protected:
    void SetUp() override {
        SampleWindowTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked
        // about here. Going on would write to a window that may not have been built.
        if (HasFatalFailure()) {
            return;
        }
        set_backlight(true, 1, 2, QStringLiteral("Low"), QStringLiteral("Brighter"), QStringLiteral("thinkpad-pm"));
        // The middle row has no source on purpose: it gives the card both row heights, 48, 32 and
        // 48 px.
        set_section(QStringLiteral("Devices whose driver reported an error."),
                    {{QStringLiteral("Bluetooth"), QStringLiteral("Code 43"), QStringLiteral("Win32_PnPEntity")},
                     {QStringLiteral("Card reader"), QStringLiteral("Code 28"), QString()},
                     {QStringLiteral("Fingerprint"), QStringLiteral("Code 10"), QStringLiteral("Win32_PnPEntity")}});
    }

    // What the window's backlight handlers would set, in the window and in its Backlight global.
    void set_backlight(bool available, int level, int max_level, const QString& level_text, const QString& button,
                       const QString& source) {
        // The window's properties feed the card's texts and state. The same availability and
        // levels are written to the global below, and the two must agree, or the page would show a
        // mixed state.
        write(main_window::backlight_available, available);
        write(main_window::backlight_level, level);
        write(main_window::backlight_max_level, max_level);
        write(main_window::backlight_level_text, level_text);
        write(main_window::backlight_button_text, button);
        write(main_window::backlight_source, source);
        write(main_window::backlight_note, QStringLiteral("State confirmed by hardware read."));
        QObject* backlight = main().globals().backlight;
        // The property is named by a string, so a renamed one still compiles here: setProperty
        // would then only add a dynamic property that no binding reads.
        backlight->setProperty("available", available);
        backlight->setProperty("max_level", max_level);
        backlight->setProperty("level", level);
        settle();
    }

    // Section 6 of source_rows with these rows and note; the other sections empty.
    void set_section(const QString& note, std::vector<DetailRow> rows) {
        // Twelve sections make index 6, the seventh, exist. set_rows replaces the whole list, so
        // nothing of an earlier call remains.
        std::vector<PageSection> sections(12);
        sections[6] = {.rows = std::move(rows), .note = note};
        main().source_rows()->set_rows(sections);
        settle();
    }
};

TEST_F(DevicesPageTest, BlocksFollowTheWindowWidthInOneColumn) {
    for (const int width : {1200, 1280}) {
        SCOPED_TRACE(width);
        resize(width, 900);
        QQuickItem* page = show_page(6);
        ASSERT_TRUE(page);
        QQuickItem* column = at("devices_column");
        // The column starts 30 px down in its parent. Rectangles are taken in that parent, so this
        // margin is part of each expected value.
        double y = 30;
        for (const char* name : {"page_header", "backlight_card", "pnp_heading", "detail_card", "section_note_place"}) {
            QQuickItem* block = at(name);
            ASSERT_TRUE(block) << name;
            const QRectF r = rect_in(block, column->parentItem());
            EXPECT_EQ(r.left(), 30) << name;
            // Blocks are 904 wide at 1200 and 984 at 1280.
            EXPECT_EQ(r.width(), width - 296) << name;
            EXPECT_DOUBLE_EQ(r.top(), y) << name;
            // The next block must start 16 px under the real bottom of this one, so no block's
            // height is written down here.
            y = r.bottom() + 16;
        }
        // After the loop y is one gap too far: the 16 is taken off and the 30 px bottom margin
        // added.
        EXPECT_DOUBLE_EQ(page->property("content_height").toDouble(), y - 16 + 30);
        for (QQuickItem* row : find_all(QStringLiteral("DevicesDetailRow"))) {
            const QRectF r = rect_in(row, at("detail_card"));
            EXPECT_EQ(r.left(), 18);
            // The card's width less 18 px on each side: 904 - 36 = 868 at 1200.
            EXPECT_EQ(r.width(), width - 332);
        }
    }
}

TEST_F(DevicesPageTest, DetailCardListsSectionSixAndItsNote) {
    show_page(6);
    const QList<QQuickItem*> rows = find_all(QStringLiteral("DevicesDetailRow"));
    ASSERT_EQ(rows.size(), 3);
    QQuickItem* card = at("detail_card");
    // Rows of 48, 32 and 48 px (the second has no source) touch each other.
    EXPECT_EQ(rect_in(rows[0], card).top(), 6);
    // 6 px of padding and the first row's 48 give 54, and the second row's 32 then give 86.
    EXPECT_EQ(rect_in(rows[1], card).top(), 54);
    EXPECT_EQ(rect_in(rows[2], card).top(), 86);
    // The last row ends at 86 + 48 = 134, and 6 px of padding follow.
    EXPECT_EQ(card->height(), 140);
    EXPECT_EQ(rows[1]->property("value").toString(), QStringLiteral("Code 28"));
    QQuickItem* note = at("section_note");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("Devices whose driver reported an error."));
    EXPECT_EQ(note->property("lineCount").toInt(), 1);
    EXPECT_EQ(argb_of(note, "color"), token("text_muted"));
    set_dark(false);
    EXPECT_EQ(argb_of(note, "color"), token("text_muted"));
    // The literal pins the light value itself; comparing with token alone would still pass if the
    // token's own colour changed.
    EXPECT_EQ(argb_of(note, "color"), "#ff6b6b70");
    // Measured while the note has text, so that the height can be compared once the text is gone.
    const QRectF note_place = rect_in(at("section_note_place"));

    // An empty note hides the text, which keeps its place.
    set_section(QString(), {{QStringLiteral("Bluetooth"), QStringLiteral("Code 43"), QString()}});
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(at("section_note_place")->height(), note_place.height());
    // The row given here has no source, so the card is its 12 px of padding and one row of 32.
    EXPECT_EQ(card->height(), 12 + 32);

    // No section 6 at all: no rows, an empty 12 px card, no note.
    main().source_rows()->set_rows(std::vector<PageSection>(3));
    settle();
    EXPECT_TRUE(find_all(QStringLiteral("DevicesDetailRow")).isEmpty());
    EXPECT_EQ(card->height(), 12);
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(card->isVisible());
}

TEST_F(DevicesPageTest, HeaderReadsNavigationEntrySix) {
    show_page(6);
    EXPECT_EQ(at("page_header")->property("title").toString(), QStringLiteral("Devices"));
    EXPECT_EQ(at("page_header")->property("eyebrow").toString(), QStringLiteral("HARDWARE"));
    std::vector<rows::NavEntry> three = sample_nav_entries();
    // Entries 0 to 2 remain, which leaves entry 6 out; the title must then be empty.
    three.resize(3);
    main().nav_items()->set_rows(three);
    settle();
    EXPECT_EQ(at("page_header")->property("title").toString(), QString());
}

// The texts reach the card as the window holds them, and the second half changes them with the
// page open, so the bindings must follow and not just take their first value.
TEST_F(DevicesPageTest, CardShowsTheWindowsBacklightProperties) {
    show_page(6);
    QQuickItem* card = at("backlight_card");
    EXPECT_TRUE(card->property("available").toBool());
    EXPECT_EQ(card->property("level").toInt(), 1);
    EXPECT_EQ(card->property("level_text").toString(), QStringLiteral("Low"));
    EXPECT_EQ(card->property("action_text").toString(), QStringLiteral("Brighter"));
    EXPECT_EQ(card->property("source").toString(), QStringLiteral("thinkpad-pm"));
    EXPECT_EQ(card->property("note").toString(), QStringLiteral("State confirmed by hardware read."));
    EXPECT_EQ(card->property("title").toString(), QStringLiteral("KEYBOARD BACKLIGHT"));
    EXPECT_EQ(card->property("refresh_text").toString(), QStringLiteral("Refresh"));
    EXPECT_EQ(card->property("interface_text").toString(), QStringLiteral("Interface"));
    set_backlight(false, 0, 2, QStringLiteral("Not available"), QStringLiteral("Turn on"), QString());
    EXPECT_FALSE(card->property("available").toBool());
    EXPECT_EQ(card->property("level_text").toString(), QStringLiteral("Not available"));
    // With no interface available and an empty source there is nothing to name, so the whole line
    // goes.
    EXPECT_FALSE(at("interface_line")->isVisible());
}

TEST_F(DevicesPageTest, ButtonsRaiseTheWindowCallbacksOncePerActivation) {
    // The signal is looked up by its text at run time, not checked by the compiler. The spies are
    // made before the page opens, so a signal raised while it is built would be counted too.
    QSignalSpy steps(window(), SIGNAL(keyboard_backlight_step()));
    QSignalSpy refreshes(window(), SIGNAL(refresh_devices()));
    show_page(6);
    click(at("level_button"));
    // The click has given the button the focus, so the keys need no Tab first. Click, Space and
    // Return make the three steps.
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_EQ(steps.count(), 3);
    click(at("refresh_button"));
    key(Qt::Key_Space);
    EXPECT_EQ(refreshes.count(), 2);
    // Still three: the Space after the click on Refresh went to Refresh and not to the level
    // button.
    EXPECT_EQ(steps.count(), 3);

    // Without an interface the level button steps nothing; Refresh still reads the state again.
    set_backlight(false, 0, 2, QStringLiteral("Not available"), QStringLiteral("Turn on"), QString());
    click(at("level_button"));
    key(Qt::Key_Space);
    click(at("refresh_button"));
    EXPECT_EQ(steps.count(), 3);
    EXPECT_EQ(refreshes.count(), 3);
    // A spy holds one argument list for each emission; an empty one means that the signal carried
    // nothing.
    for (const QList<QVariant>& call : steps) {
        EXPECT_TRUE(call.isEmpty());
    }
}

TEST_F(DevicesPageTest, TabMovesTheFocusRingFromTheLevelButtonToRefresh) {
    resize(1280, 900);
    show_page(6);
    EXPECT_TRUE(all("BacklightActionFocusRing").isEmpty());
    EXPECT_TRUE(all("DevicesRefreshFocusRing").isEmpty());
    // Without an interface a click steps nothing but still gives the level button the focus.
    set_backlight(false, 0, 2, QStringLiteral("Not available"), QStringLiteral("Turn on"), QString());
    click(at("level_button"));
    // Confirms that there is exactly one ring before at looks it up by name; a click is enough to
    // show it.
    ASSERT_EQ(all("BacklightActionFocusRing").size(), 1);
    QQuickItem* level = at("level_button");
    // The ring lies 2 px outside the button on each side, hence width + 4; its height of 40 goes
    // with a button 36 high.
    EXPECT_EQ(rect_in(at("BacklightActionFocusRing"), level), QRectF(-2, -2, level->width() + 4, 40));
    key(Qt::Key_Tab);
    EXPECT_TRUE(all("BacklightActionFocusRing").isEmpty());
    ASSERT_EQ(all("DevicesRefreshFocusRing").size(), 1);
    QQuickItem* refresh = at("refresh_button");
    EXPECT_EQ(rect_in(at("DevicesRefreshFocusRing"), refresh), QRectF(-2, -2, refresh->width() + 4, 40));
    // Going back works although no interface is available: the level button keeps its place in the
    // Tab order.
    key(Qt::Key_Backtab);
    EXPECT_EQ(all("BacklightActionFocusRing").size(), 1);
    EXPECT_TRUE(all("DevicesRefreshFocusRing").isEmpty());
}

TEST_F(DevicesPageTest, EveryVisitBuildsAFreshPageThatSlidesIn) {
    QQuickItem* first = show_page(6);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->property("reveal").toDouble(), 1);
    // The index is written directly, because show_page returns a page whose reveal is already 1
    // and the start of the slide would be missed.
    write(main_window::page_index, 0);
    settle();
    write(main_window::page_index, 6);
    settle();
    QQuickItem* again = page();
    ASSERT_TRUE(again);
    // The old pointer is only compared, never followed, since its page may be gone by now.
    EXPECT_NE(again, first);
    // Settling does not move the animation on; only clock().advance does, so the start can be seen
    // exactly: reveal 0 and 16 px to the right.
    EXPECT_EQ(again->property("reveal").toDouble(), 0);
    EXPECT_EQ(again->x(), 16);
    clock().advance(85);
    settle();
    EXPECT_GT(again->property("reveal").toDouble(), 0.5);
    // Past half of the reveal the page has less than half of its 16 px left to go.
    EXPECT_LT(again->x(), 8);
    // Far longer than the slide, so the end values can be compared exactly.
    clock().advance(1000);
    settle();
    EXPECT_EQ(again->x(), 0);
    EXPECT_EQ(again->opacity(), 1);
}

TEST_F(DevicesPageTest, ScrollsOnlyWhenTheColumnIsTallerThanThePage) {
    resize(1200, 900);
    QQuickItem* page = show_page(6);
    QQuickItem* view = find(QStringLiteral("scroll_view"));
    ASSERT_TRUE(view);
    const double content = page->property("content_height").toDouble();
    // Without room to spare at the start, the hidden scroll bar below would prove nothing.
    ASSERT_LT(content, view->height());
    EXPECT_FALSE(find(QStringLiteral("vertical_scroll_bar"))->isVisible());

    std::vector<DetailRow> many(
        20, {QStringLiteral("Device"), QStringLiteral("Code 43"), QStringLiteral("Win32_PnPEntity")});
    set_section(QStringLiteral("note"), many);
    // The three sample rows (48 + 32 + 48 px) give way to twenty of 48 px.
    EXPECT_DOUBLE_EQ(page->property("content_height").toDouble(), content + 20 * 48 - 128);
    EXPECT_TRUE(find(QStringLiteral("vertical_scroll_bar"))->isVisible());
}

TEST_F(DevicesPageTest, TextsAreStaticTextInReadingOrderAndNothingElseHasARole) {
    QAccessible::setActive(true);
    resize(1280, 1200);
    show_page(6);
    const QStringList names = static_text_names();
    // Header, card heading and badge, the 64 legends, buttons, interface, notes, the section.
    const QStringList order = {"HARDWARE",
                               "Devices",
                               "Keyboard backlight control and PnP devices",
                               "KEYBOARD BACKLIGHT",
                               "Standard HID, Lenovo WMI and ThinkPad control",
                               "Low",
                               "Esc",
                               "Right",
                               "Brighter",
                               "Refresh",
                               "Interface · thinkpad-pm",
                               "State confirmed by hardware read.",
                               "PNP DEVICES",
                               "Bluetooth",
                               "Code 43",
                               "Card reader",
                               "Devices whose driver reported an error."};
    qsizetype from = 0;
    for (const QString& text : order) {
        // Each search starts after the last match, so other texts may lie between but the order
        // must hold. A text that is not found gives -1, which fails the check below.
        const qsizetype index = names.indexOf(text, from);
        EXPECT_GE(index, from) << text.toStdString();
        // The maximum keeps the position when a text is missing: with from at 5 and index -1 it
        // stays 5 instead of going back to 0, so one missing text does not loosen the checks after
        // it.
        from = std::max(from, index + 1);
    }
    for (const char* name : {"backlight_card", "keyboard_view", "level_button", "refresh_button", "detail_card"}) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(at(name));
        // An item may have no accessible node at all, or a plain one without a meaning of its own;
        // both leave its texts to speak for it.
        EXPECT_TRUE(!node || node->role() == QAccessible::NoRole || node->role() == QAccessible::Client) << name;
    }
    // The legends on the caps are texts of their own, so a role on the cap would add a second node
    // for the same key.
    for (QQuickItem* cap : all("key_cap")) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(cap);
        EXPECT_TRUE(!node || node->role() == QAccessible::NoRole || node->role() == QAccessible::Client);
    }
}

TEST_F(DevicesPageTest, FrenchTexts) {
    // This replaces the English backlight texts written by SetUp, so the level below reads
    // "Faible" and not "Low".
    fill(false);
    // Empties the section with its English sample rows and note, leaving the page's own French
    // texts.
    set_section(QString(), {});
    show_page(6);
    EXPECT_EQ(inside(at("page_header"), "eyebrow")->property("text").toString(), QStringLiteral("MATÉRIEL"));
    EXPECT_EQ(at("page_header")->property("title").toString(), QStringLiteral("Périphériques"));
    EXPECT_EQ(at("pnp_heading")->property("text").toString(), QStringLiteral("PÉRIPHÉRIQUES PNP"));
    QQuickItem* card = at("backlight_card");
    EXPECT_EQ(card->property("title").toString(), QStringLiteral("RÉTROÉCLAIRAGE CLAVIER"));
    EXPECT_EQ(card->property("refresh_text").toString(), QStringLiteral("Actualiser"));
    EXPECT_EQ(card->property("level_text").toString(), QStringLiteral("Faible"));
    EXPECT_EQ(card->property("action_text").toString(), QStringLiteral("Plus fort"));
    EXPECT_TRUE(card->property("support_note").toString().startsWith(QStringLiteral("Le contrôle n'est proposé")));
}

}  // namespace
}  // namespace velarin::ui::test
