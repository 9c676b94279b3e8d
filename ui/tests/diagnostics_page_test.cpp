// The Diagnostics page filled with the sample machine after its interface detection: which parts
// exist for which window state, the column and card geometry, the live cards updated in place,
// the compatibility matrix, the buttons and their callbacks, the undervolt stepper and its
// confirmation, colours and accessibility.
#include "sample_window_fixture.hpp"

#include <QAccessible>
#include <QFont>
#include <QPointer>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace velarin::ui::test {
namespace {

// The tests share one pattern: write window properties or model rows, show page 11 or settle, then
// look parts up by object name and compare their geometry, text or colour. The helpers here work
// on top of the base fixture's lookups and add scrolling before a click, a check of stacked
// layouts and one call that sets the undervolt state.
class DiagnosticsPageTest : public SampleWindowTest {
protected:
    // Asks whether an item of that name exists, not whether it is visible. The page is expected to
    // leave out the parts a state does not call for, so a hidden leftover would count as present.
    bool present(const char* name) const { return !all(name).isEmpty(); }
    QString text_of(const QQuickItem* item) const { return item->property("text").toString(); }
    // Reads the caption from the item drawn inside the button, so a test sees the text on screen
    // and not a property of the button.
    QString label_of(QQuickItem* button) const { return text_of(inside(button, "button_label")); }
    // Scrolls the page until `item` is in view, then clicks its centre.
    void click_in_view(QQuickItem* item) {
        auto* view = qobject_cast<QQuickItem*>(flickable());
        QQuickItem* content = view->property("contentItem").value<QQuickItem*>();
        // The lower bound of 0 keeps the range valid for std::clamp, which needs low <= high. A
        // content height of 900 in a view of 1000 would otherwise give a limit of -100.
        const double limit = std::max(0.0, view->property("contentHeight").toDouble() - view->height());
        // The position is taken in the content item's coordinates, which do not change with
        // scrolling. The item lands 100 px below the top of the view where the range allows: one
        // at y 600 scrolls to 500, one at y 50 gives -50 and is clamped to 0.
        view->setProperty("contentY", std::clamp(rect_in(item, content).y() - 100, 0.0, limit));
        // The scroll has to take effect before the click, which is aimed at where the item is now.
        settle();
        click(item);
    }
    // The key goes to the window, so whichever item holds the focus receives it. Tests must give
    // the focus first, by a click or by forceActiveFocus. Settling afterwards lets the next check
    // see the result.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window(), k, modifiers);
        settle();
    }
    // The items of a card's column that exist now, in their order from the top.
    static QList<QQuickItem*> by_y(QList<QQuickItem*> items) {
        // at() gives null for a part that does not exist in the current state. The nulls must go
        // before the sort, because the comparison takes the rectangle of both items.
        items.removeAll(nullptr);
        std::ranges::stable_sort(items, [](QQuickItem* a, QQuickItem* b) { return rect_in(a).y() < rect_in(b).y(); });
        return items;
    }
    // Checks that `items` stand `spacing` apart inside `padding` at x = padding, `width` wide.
    static void expect_stacked(QQuickItem* card, const QList<QQuickItem*>& items, double padding, double spacing,
                               double width, const char* what) {
        // y is where the next item must start. It advances from the measured bottom of each item,
        // so heights are free, and one misplaced item does not make the checks of all later ones
        // fail too.
        double y = padding;
        for (QQuickItem* item : items) {
            const QRectF r = rect_in(item, card);
            EXPECT_EQ(r.x(), padding) << what << " " << item->objectName().toStdString();
            EXPECT_EQ(r.y(), y) << what << " " << item->objectName().toStdString();
            EXPECT_EQ(r.width(), width) << what << " " << item->objectName().toStdString();
            y = r.bottom() + spacing;
        }
        // After the loop y lies one spacing below the last item, so that spacing is taken off and
        // the bottom padding added. With padding 20, spacing 14 and a last bottom of 200, y is 214
        // and the card must be 220 tall. The list must not be empty for this to mean anything.
        EXPECT_EQ(card->height(), y - spacing + padding) << what;
    }
    // Sets the three values together and settles once, so no state between them is looked at.
    // Leaving the offset out puts it back to 0 mV, where the plus button is disabled.
    void set_undervolt(bool available, bool confirming, int offset = 0) {
        write(main_window::undervolt_available, available);
        write(main_window::undervolt_confirming, confirming);
        write(main_window::undervolt_offset_mv, offset);
        settle();
    }
};

// Each case writes the state first and then shows the page, checks which parts exist, and measures
// the whole column, so a part that comes or goes must also move everything below it.
TEST_F(DiagnosticsPageTest, WindowStatesDecideWhichPartsExist) {
    struct Case {
        bool read_only;
        bool matrix;
        bool available;
        bool confirming;
        // What exists then.
        bool notice;
        bool status_note;
        bool undervolt_note;
        bool stepper;
        bool apply_bar;
        bool confirm_panel;
    };
    // The expected flags follow simple rules: the notice follows read_only, the status note stands
    // in for a missing matrix, the undervolt note for a missing write path. The stepper needs
    // available, and confirming chooses between the apply bar and the panel. The fourth case, all
    // four inputs true, therefore expects the notice, the stepper and the panel.
    const Case cases[] = {
        {false, true, false, false, false, false, true, false, false, false},
        // Confirming without the write path shows nothing of it.
        {true, false, false, true, true, true, true, false, false, false},
        {false, true, true, false, false, false, false, true, true, false},
        {true, true, true, true, true, false, false, true, false, true},
        {false, false, true, true, false, true, false, true, false, true},
    };
    const auto matrix = sample::sample_compatibility_rows(true);
    resize(1000, 1400);
    for (const Case& c : cases) {
        write(main_window::read_only, c.read_only);
        // The empty vector is spelled with its type because both branches of the conditional must
        // agree on one.
        main().compatibility_rows()->set_rows(c.matrix ? matrix : std::vector<rows::GaugeRow>{});
        set_undervolt(c.available, c.confirming);
        show_page(11);
        // Names the case in failure messages, for example "read-only matrix available confirming"
        // for the fourth one.
        const std::string what = std::string(c.read_only ? "read-only" : "writable") + (c.matrix ? " matrix" : "") +
                                 (c.available ? " available" : "") + (c.confirming ? " confirming" : "");
        EXPECT_EQ(present("ReadOnlyNotice"), c.notice) << what;
        EXPECT_EQ(present("CompatibilityStatusNote"), c.status_note) << what;
        EXPECT_EQ(all("CompatibilityRow").size(), c.matrix ? 9 : 0) << what;
        EXPECT_EQ(present("UndervoltReadOnlyNote"), c.undervolt_note) << what;
        EXPECT_EQ(present("UndervoltStepper"), c.stepper) << what;
        EXPECT_EQ(present("UndervoltApplyBar"), c.apply_bar) << what;
        EXPECT_EQ(present("UndervoltConfirmPanel"), c.confirm_panel) << what;
        // The live cards and the detail rows do not depend on these four flags, so their counts
        // are the same in every case.
        EXPECT_EQ(all("DiagnosticsMonitorCard").size(), 4) << what;
        EXPECT_EQ(all("DiagnosticsDetailRow").size(), 6) << what;

        // The column's blocks, 16 apart, 704 wide; an absent notice leaves no gap.
        QQuickItem* column = at("content_column");
        // The 30 px margin on both sides explains the 704 used below: the viewport is 764 wide in
        // a window of 1000, and 764 - 60 = 704.
        EXPECT_EQ(rect_in(column, page()).topLeft(), QPointF(30, 30)) << what;
        double y = 0;
        // The names must stay in their order from top to bottom, since y is accumulated while
        // walking through them.
        for (const char* name : {"page_header", "ReadOnlyNotice", "monitor_cards_grid", "compatibility_card",
                                 "details_card", "copy_diagnostics_row", "undervolt_card", "values_note_text"}) {
            QQuickItem* block = at(name);
            // An absent block adds neither its height nor its 16 px gap, so the next one is
            // expected exactly where it would have started.
            if (!block) continue;
            EXPECT_EQ(rect_in(block, column), QRectF(0, y, 704, block->height())) << what << " " << name;
            y += block->height() + 16;
        }
        // y has run one gap past the last block, so 16 is taken off before the 30 px margins above
        // and below are added.
        EXPECT_EQ(page()->property("content_height").toDouble(), 30 + y - 16 + 30) << what;

        // The cards' columns: 12 apart in the compatibility card, 14 in the undervolt card,
        // both 664 wide inside 20 px of padding.
        QList<QQuickItem*> compatibility = {at("compatibility_heading"),   at("compatibility_note_text"),
                                            at("CompatibilityStatusNote"), at("compatibility_divider"),
                                            at("reset_everything_row"),    at("journal_note_text")};
        // The rows are appended last although they stand in the middle of the card. by_y restores
        // the order from the top, and it drops the status note when the matrix is filled.
        compatibility += all("CompatibilityRow");
        expect_stacked(at("compatibility_card"), by_y(compatibility), 20, 12, 664, what.c_str());
        expect_stacked(at("undervolt_card"),
                       by_y({at("undervolt_heading"), at("UndervoltReadOnlyNote"), at("UndervoltStepper"),
                             at("UndervoltApplyBar"), at("UndervoltConfirmPanel"), at("undervolt_status_text")}),
                       20, 14, 664, what.c_str());
    }
}

// Widening the window by 180 px must widen the viewport, the blocks and the cards' contents by the
// same 180, with margins and padding unchanged.
TEST_F(DiagnosticsPageTest, WidthsFollowTheWindow) {
    struct Case {
        int w;
        double viewport;
        double block;
        double inner;
    };
    // Both widths leave 236 px outside the viewport. At 1180 that gives 944, less 60 for the
    // margins 884, less 40 for a card's padding 844.
    for (const Case& c : {Case{1000, 764, 704, 664}, Case{1180, 944, 884, 844}}) {
        resize(c.w, 1000);
        // The notice exists in read-only mode alone, and its box is measured below.
        write(main_window::read_only, true);
        show_page(11);
        const std::string what = std::to_string(c.w);
        EXPECT_EQ(flickable()->property("contentWidth").toDouble(), c.viewport) << what;
        EXPECT_EQ(at("values_note_text")->width(), c.block) << what;
        EXPECT_EQ(at("ReadOnlyNotice")->width(), c.block) << what;
        QQuickItem* note = at("read_only_notice_text");
        // The text has 12 px of padding on each side, so in a block of 704 it is 680 wide. Its own
        // height is put into the expected rectangle, because that depends on the font; the next
        // check ties the box to it.
        EXPECT_EQ(rect_in(note, at("ReadOnlyNotice")), QRectF(12, 12, c.block - 24, note->height())) << what;
        EXPECT_EQ(at("ReadOnlyNotice")->height(), note->height() + 24) << what;
        for (QQuickItem* row : all("CompatibilityRow")) {
            EXPECT_EQ(rect_in(row, at("compatibility_card")).x(), 20) << what;
            EXPECT_EQ(row->width(), c.inner) << what;
        }
        for (QQuickItem* row : all("DiagnosticsDetailRow")) {
            // The details card pads its rows by 18 px, not by the 20 of the compatibility card, so
            // a block of 704 leaves 668 for a row.
            EXPECT_EQ(rect_in(row, at("details_card")).x(), 18) << what;
            EXPECT_EQ(row->width(), c.block - 36) << what;
        }
        EXPECT_EQ(at("journal_note_text")->width(), c.inner) << what;
    }
    // The notice's text wraps at word boundaries, and the box grows with it.
    resize(1000, 1000);
    // Read before the longer note is written. Taken afterwards, it would compare the grown box
    // with itself.
    const double one_line = at("ReadOnlyNotice")->height();
    write(main_window::read_only_note,
          QString("Read-only mode: no write (backlight, power plan, Windows startup, reset) is "
                  "performed. ")
              .repeated(3));
    settle();
    EXPECT_GE(at("read_only_notice_text")->property("lineCount").toInt(), 2);
    EXPECT_EQ(at("ReadOnlyNotice")->height(), at("read_only_notice_text")->height() + 24);
    EXPECT_GT(at("ReadOnlyNotice")->height(), one_line);
}

// Card items must survive a model update, because the model is filled again while the page is
// open. The second half adds a row to see the grid and everything below it grow.
TEST_F(DiagnosticsPageTest, LiveCardsFillTwoColumnsAndAreUpdatedInPlace) {
    resize(1000, 1200);
    show_page(11);
    const QList<QQuickItem*> before = all("DiagnosticsMonitorCard");
    ASSERT_EQ(before.size(), 4);
    // A QPointer becomes null when its object is destroyed. Comparing plain addresses could miss a
    // card that was deleted and replaced by a new one at the same address.
    QList<QPointer<QQuickItem>> kept;
    for (QQuickItem* card : before) kept.append(card);

    // The monitoring timer rebuilds the model every second: the same four cards show the new values.
    std::vector<rows::StatCard> cards = sample::sample_monitor_cards(true);
    // The first and the last card change while the second keeps its value, so the checks below
    // would notice a value written into the wrong card.
    cards[0].value = QStringLiteral("12 %");
    cards[3].value = QStringLiteral("6.1 W");
    main().monitor_cards()->set_rows(cards);
    settle();
    EXPECT_EQ(all("DiagnosticsMonitorCard"), before);
    for (const QPointer<QQuickItem>& card : kept) EXPECT_FALSE(card.isNull());
    EXPECT_EQ(text_of(inside(before[0], "value")), "12 %");
    EXPECT_EQ(text_of(inside(before[3], "value")), "6.1 W");
    EXPECT_EQ(text_of(inside(before[1], "value")), "70 %");

    // Five cards: columns by i % 2, rows by i / 2, the fifth alone at the left of a third row.
    cards.push_back(cards[0]);
    cards.back().title = QStringLiteral("Fifth");
    main().monitor_cards()->set_rows(cards);
    settle();
    const QList<QQuickItem*> five = all("DiagnosticsMonitorCard");
    ASSERT_EQ(five.size(), 5);
    // Adding a row must leave the four existing items in place and create one more, not rebuild
    // the whole grid.
    EXPECT_EQ(five.mid(0, 4), before);
    QQuickItem* grid = at("monitor_cards_grid");
    for (int i = 0; i < 5; ++i) {
        // The steps are a card plus a 14 px gap: 345 + 14 = 359 across and 200 + 14 = 214 down,
        // and two cards with their gap fill 704. Both divisions are on integers, so card 4 gives
        // column 0 and row 2 and sits at (0, 428).
        EXPECT_EQ(rect_in(five[i], grid), QRectF(i % 2 * 359, i / 2 * 214, 345, 200)) << "card " << i;
    }
    EXPECT_EQ(text_of(inside(five[4], "title")), "Fifth");
    // Three rows of 200 and two gaps of 14 make 628, though the third row is only half filled.
    EXPECT_EQ(grid->height(), 628);
    // The block below must follow the taller grid at the column's usual 16 px distance.
    EXPECT_EQ(rect_in(at("compatibility_card"), at("content_column")).y(), grid->y() + 628 + 16);
}

// Live cards scrolled out over the top of the page area and then updated paint nothing outside
// the page: what the window shows after these partial repaints (the software scene graph redraws
// only what changed) is what a full repaint of the same state shows; before, the curves of cards
// scrolled wholly out of view were drawn unclipped into the title bar.
TEST_F(DiagnosticsPageTest, CardsScrolledOutOfViewPaintNothingOutsideThePage) {
    resize(1280, 800);
    show_page(11);
    auto* view = qobject_cast<QQuickItem*>(flickable());
    QQuickItem* content = view->property("contentItem").value<QQuickItem*>();
    const QList<QQuickItem*> cards = all("DiagnosticsMonitorCard");
    ASSERT_EQ(cards.size(), 4);
    // The lower row's charts just above the page area, the title bar where they would be drawn.
    const double chart_bottom = rect_in(inside(cards[3], "chart"), content).bottom();
    const double limit = view->property("contentHeight").toDouble() - view->height();
    // The wanted scroll position has to lie within the page's normal range. Otherwise the test
    // would look at a state that scrolling does not reach.
    ASSERT_LE(chart_bottom + 2, limit);
    // With contentY 2 px past the chart's bottom, that bottom edge maps to -2 in the view, which
    // puts the whole chart just above the page area.
    view->setProperty("contentY", chart_bottom + 2);
    settle();
    QQuickItem* chart = inside(cards[3], "chart");
    const double page_top = view->mapToScene(QPointF(0, 0)).y();
    // There has to be room above the page for a stray curve to show up in, or the comparison of
    // the two images would prove nothing.
    ASSERT_GT(page_top, 10);
    // Confirms the geometry in scene coordinates before relying on it: the chart ends 2 px above
    // the top of the page.
    ASSERT_EQ(chart->mapToScene(QPointF(0, chart->height())).y(), page_top - 2);

    // Three seconds of new curves.
    std::vector<rows::StatCard> records = sample::sample_monitor_cards(true);
    // Each round moves the curve, so each update has something to repaint: its ends go from 10 to
    // 40 to 70 and its middle from 90 to 70 to 50. The area path follows the same points and
    // closes along y = 100.
    for (int second = 0; second < 3; ++second) {
        for (rows::StatCard& card : records) {
            // The first arg() replaces both places of %1, so the curve ends at the height where it
            // began; the second then fills %2.
            card.line_path = QStringLiteral("M 0 %1 L 500 %2 L 1000 %1").arg(10 + 30 * second).arg(90 - 20 * second);
            card.area_path = QStringLiteral("M 0 100 L 0 %1 L 500 %2 L 1000 %1 L 1000 100 Z")
                                 .arg(10 + 30 * second)
                                 .arg(90 - 20 * second);
        }
        main().monitor_cards()->set_rows(records);
        // Settling inside the loop lets each update be painted by itself, where one settle at the
        // end could merge the three into one repaint.
        settle();
    }
    // Must be grabbed before the resize below, which replaces what the partial repaints left
    // behind.
    const QImage partial = window()->grabWindow();

    // A full repaint: a new backing store for a window of another size, then the same size again.
    resize(1281, 800);
    resize(1280, 800);
    // The two resizes must leave the scroll position alone, or the images would show different
    // states and differ for that reason.
    ASSERT_EQ(view->property("contentY").toDouble(), chart_bottom + 2);
    const QImage full = window()->grabWindow();
    // Equal sizes are needed before the loop, which reads the same row from both images by the
    // length of one of them.
    ASSERT_EQ(partial.size(), full.size());
    int differing_rows = 0;
    for (int y = 0; y < full.height(); ++y) {
        // Counts the rows that differ and does not stop at the first, so a failure also tells how
        // tall the affected area is.
        if (std::memcmp(partial.constScanLine(y), full.constScanLine(y),
                        static_cast<std::size_t>(full.bytesPerLine())) != 0)
            ++differing_rows;
    }
    EXPECT_EQ(differing_rows, 0);
}

// Walks through one detection after another and shows that the note's existence depends on the
// rows alone. The status property supplies the note's text and nothing more.
TEST_F(DiagnosticsPageTest, TheMatrixShowsTheDetectionStatusUntilRowsArriveAndColoursRowsByLevel) {
    // The fixture's sample matrix has to be removed before the page is shown, since any row keeps
    // the note away.
    main().compatibility_rows()->set_rows({});
    write(main_window::compatibility_status, QStringLiteral("Detecting interfaces…"));
    resize(1000, 1200);
    show_page(11);
    QQuickItem* status = at("CompatibilityStatusNote");
    ASSERT_TRUE(status);
    EXPECT_EQ(text_of(status), "Detecting interfaces…");
    EXPECT_EQ(status->property("font").value<QFont>().pixelSize(), 12);
    // The note and the divider below it are placed relative to their neighbours, 12 px apart, so
    // the expected values do not depend on text heights.
    EXPECT_EQ(rect_in(status, at("compatibility_card")).topLeft(),
              QPointF(20, rect_in(at("compatibility_note_text"), at("compatibility_card")).bottom() + 12));
    EXPECT_EQ(rect_in(at("compatibility_divider"), at("compatibility_card")).y(),
              rect_in(status, at("compatibility_card")).bottom() + 12);

    // The detection fills the matrix and then clears the status: the note goes, the rows come.
    main().compatibility_rows()->set_rows(sample::sample_compatibility_rows(true));
    write(main_window::compatibility_status, QString());
    settle();
    EXPECT_FALSE(present("CompatibilityStatusNote"));
    const QList<QQuickItem*> matrix = all("CompatibilityRow");
    ASSERT_EQ(matrix.size(), 9);
    EXPECT_EQ(text_of(inside(matrix[0], "name")), "KEYBOARD BACKLIGHT");
    EXPECT_EQ(text_of(inside(matrix[2], "status")), "Blocked by BIOS or driver");
    EXPECT_EQ(text_of(inside(matrix[8], "detail")), "clip.exe found in System32.");
    for (QQuickItem* row : matrix) {
        // A row adds 18 px to the height its content asks for, so it grows with its text and has
        // no fixed height.
        EXPECT_EQ(row->height(), inside(row, "content")->implicitHeight() + 18);
    }
    // A second visit asks again, but the rows of the first stay until the new ones come.
    write(main_window::compatibility_status, QStringLiteral("Detecting interfaces…"));
    show_page(11);
    // The status is not empty here, yet the note stays away because the matrix has rows.
    EXPECT_FALSE(present("CompatibilityStatusNote"));
    EXPECT_EQ(all("CompatibilityRow").size(), 9);

    struct Level {
        int level;
        const char* token;
    };
    for (const bool dark : {true, false}) {
        set_dark(dark);
        // Level 5 lies outside the 0 to 2 that have their own entries, and it must get the colour
        // of level 2.
        for (const Level& l : {Level{0, "green"}, Level{1, "amber"}, Level{2, "salmon"}, Level{5, "salmon"}}) {
            main().compatibility_rows()->set_rows(
                {{QStringLiteral("Power plan"), QStringLiteral("Available"), QStringLiteral("powercfg"), l.level}});
            settle();
            // Looked up again after each set_rows, as the item of the previous round is not known
            // to have been kept.
            QQuickItem* row = at("CompatibilityRow");
            EXPECT_EQ(argb_of(inside(row, "dot"), "color"), token(l.token)) << l.level;
            EXPECT_EQ(argb_of(inside(row, "status"), "color"), token(l.token)) << l.level;
            // The word is the record's, whatever the level.
            EXPECT_EQ(text_of(inside(row, "status")), "Available");
        }
    }

    // A detection that finds nothing leaves the note, with its now empty text.
    main().compatibility_rows()->set_rows({});
    write(main_window::compatibility_status, QString());
    settle();
    // An empty status does not remove the note; the missing rows keep it there. The test must stop
    // here if it is absent, because the next line reads from the item.
    ASSERT_TRUE(present("CompatibilityStatusNote"));
    EXPECT_EQ(text_of(at("CompatibilityStatusNote")), "");
}

// The card takes its rows from index 11 of the section list, so the test tries a list that ends
// just before that index and one that ends exactly on it.
TEST_F(DiagnosticsPageTest, DetailRowsComeFromEntryElevenOfTheSections) {
    resize(1000, 1200);
    show_page(11);
    QList<QQuickItem*> details = all("DiagnosticsDetailRow");
    ASSERT_EQ(details.size(), 6);
    EXPECT_EQ(details[0]->property("label").toString(), "Processor");
    EXPECT_EQ(details[0]->property("value").toString(), "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz");
    // The rows touch each other, with 6 px of padding above the first and below the last, so the
    // card is 12 px taller than its rows together.
    double y = 6;
    for (QQuickItem* row : details) {
        EXPECT_EQ(rect_in(row, at("details_card")).y(), y);
        y += row->height();
    }
    EXPECT_EQ(at("details_card")->height(), y + 6);

    // Fewer than twelve sections: an empty card, 12 px tall.
    main().source_rows()->set_rows(std::vector<rows::PageSection>(11, rows::PageSection{}));
    settle();
    EXPECT_TRUE(all("DiagnosticsDetailRow").isEmpty());
    EXPECT_EQ(at("details_card")->height(), 12);
    // Twelve is the smallest count that has an entry 11. The first eleven stay empty, so the one
    // row found can have come from that entry alone.
    std::vector<rows::PageSection> sections(12);
    sections[11].rows = {{QStringLiteral("Disk 1"), QStringLiteral("SSD"), QStringLiteral("Get-PhysicalDisk")}};
    main().source_rows()->set_rows(sections);
    settle();
    details = all("DiagnosticsDetailRow");
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0]->property("source").toString(), "Get-PhysicalDisk");
}

// Both rows have the same build, a button with a status text to its right, and differ in spacing,
// property and ring name, which is what the table holds.
TEST_F(DiagnosticsPageTest, ButtonsSitAtTheirCaptionsWidthWithTheirStatusBeside) {
    resize(1000, 1200);
    show_page(11);
    struct Case {
        const char* button;
        const char* status;
        const char* row;
        double spacing;
        // The handle of the window property behind the status text, so the loop can write either
        // one with the same code.
        Property<MainWindowSurface, std::string> property;
        const char* ring;
    };
    const Case cases[] = {
        {"reset_everything_button", "reset_everything_status_text", "reset_everything_row", 12,
         main_window::reset_everything_status, "ResetEverythingFocusRing"},
        {"copy_diagnostics_button", "copy_diagnostics_status_text", "copy_diagnostics_row", 10,
         main_window::copy_diagnostics_status, "CopyDiagnosticsFocusRing"},
    };
    for (const Case& c : cases) {
        QQuickItem* button = at(c.button);
        QQuickItem* label = inside(button, "button_label");
        // The caption's width is rounded up to whole pixels and 32 px are added: a caption of
        // 101.3 gives 102 + 32 = 134.
        const double width = std::ceil(label->implicitWidth()) + 32;
        EXPECT_EQ(rect_in(button, at(c.row)), QRectF(0, 0, width, 36)) << c.button;
        QQuickItem* status = at(c.status);
        EXPECT_EQ(rect_in(status, at(c.row)).x(), width + c.spacing) << c.button;
        // The text item fills the height of the row, which lets its vertical centring line a
        // single line up with the button.
        EXPECT_EQ(status->height(), at(c.row)->height()) << c.button;
        EXPECT_EQ(at(c.row)->height(), 36) << c.button;

        // The handler's text shows beside the button; a long one wraps and makes the row taller.
        write(c.property, QStringLiteral("Reset complete: 3 action(s) applied, 1 skipped."));
        settle();
        EXPECT_EQ(text_of(status), "Reset complete: 3 action(s) applied, 1 skipped.");
        EXPECT_EQ(status->property("verticalAlignment").toInt(), Qt::AlignVCenter);
        // Long enough to need several lines in the width that the button leaves free.
        write(c.property, QStringLiteral("Copy failed: ") + QString("clip.exe could not be started. ").repeated(8));
        settle();
        EXPECT_GE(status->property("lineCount").toInt(), 2) << c.button;
        EXPECT_LE(rect_in(status, at(c.row)).right(), at(c.row)->width()) << c.button;
        // Once the text needs more than the button's 36 px, its height sets that of the row, while
        // the button stays at the top.
        EXPECT_EQ(at(c.row)->height(), status->implicitHeight()) << c.button;
        EXPECT_EQ(rect_in(button, at(c.row)).y(), 0) << c.button;

        // Focus shows the ring 2 px outside the button.
        button->forceActiveFocus();
        settle();
        ASSERT_EQ(all(c.ring).size(), 1) << c.button;
        // The ring reaches 2 px beyond each edge, so it is 4 px wider than the button and 36 + 4 =
        // 40 px tall.
        EXPECT_EQ(rect_in(at(c.ring), button), QRectF(-2, -2, width + 4, 40)) << c.button;
    }
}

// Uses one table for all seven buttons. Each is clicked once and then driven by the keyboard,
// relying on the focus the click left behind.
TEST_F(DiagnosticsPageTest, EveryButtonRaisesItsCallbackByClickSpaceAndReturn) {
    resize(1000, 1400);
    struct Case {
        const char* button;
        const char* signal;
        bool confirming;  // the confirmation panel is shown
        // The first argument the signal must carry. It stays an invalid QVariant for signals
        // without arguments, which is also what value(0) returns for their empty argument list, so
        // one comparison serves both kinds.
        QVariant argument;
        const char* ring;
    };
    const Case cases[] = {
        {"reset_everything_button", SIGNAL(reset_everything()), false, {}, "ResetEverythingFocusRing"},
        {"copy_diagnostics_button", SIGNAL(copy_diagnostics()), false, {}, "CopyDiagnosticsFocusRing"},
        {"undervolt_minus_button", SIGNAL(undervolt_step(int)), false, -10, "UndervoltMinusFocusRing"},
        {"undervolt_plus_button", SIGNAL(undervolt_step(int)), false, 10, "UndervoltPlusFocusRing"},
        {"UndervoltApplyBar", SIGNAL(request_undervolt()), false, {}, "UndervoltApplyFocusRing"},
        {"undervolt_confirm_button", SIGNAL(confirm_undervolt()), true, {}, "UndervoltConfirmFocusRing"},
        {"undervolt_cancel_button", SIGNAL(cancel_undervolt()), true, {}, "UndervoltCancelFocusRing"},
    };
    // No handler is connected here: the window's state stays as the case sets it.
    write(main_window::read_only, true);
    for (const Case& c : cases) {
        // -50 mV lies between the two bounds, so both stepper buttons are enabled. Confirming is
        // on just for the two buttons that exist in the panel.
        set_undervolt(true, c.confirming, -50);
        show_page(11);
        QQuickItem* button = at(c.button);
        ASSERT_TRUE(button) << c.button;
        // Created after the page is shown and anew for each case, so the count starts at zero for
        // this button.
        QSignalSpy raised(window(), c.signal);
        click_in_view(button);
        ASSERT_EQ(raised.size(), 1) << c.button;
        // The click gave the button the focus and its ring, 2 px outside it.
        ASSERT_EQ(all(c.ring).size(), 1) << c.button;
        EXPECT_EQ(rect_in(at(c.ring), button), QRectF(-2, -2, button->width() + 4, 40)) << c.button;
        key(Qt::Key_Space);
        key(Qt::Key_Return);
        key(Qt::Key_Enter);
        key(Qt::Key_Space, Qt::ShiftModifier);
        key(Qt::Key_Return, Qt::ControlModifier);
        // One click and five key presses make 6. Return and the keypad's Enter are separate keys
        // in Qt, and Shift or Control must not stop either Space or Return from activating.
        EXPECT_EQ(raised.size(), 6) << c.button;
        for (const QList<QVariant>& arguments : raised) {
            EXPECT_EQ(arguments.value(0), c.argument) << c.button;
        }
        // Any other key goes on to the page and activates nothing.
        key(Qt::Key_A);
        key(Qt::Key_Escape);
        EXPECT_EQ(raised.size(), 6) << c.button;
        // The focus sits on an item inside the button, so that item is asked and not the button
        // itself.
        EXPECT_TRUE(inside(button, "button_focus")->hasActiveFocus()) << c.button;
    }
}

// A key held as an X11 server reports it (unflagged releases, each followed by a press with its
// timestamp): the buttons that change the machine act once, the copy button on every repeat.
TEST_F(DiagnosticsPageTest, AHeldKeyActsOnceOnTheButtonsThatChangeTheMachine) {
    resize(1000, 1400);
    struct Case {
        const char* button;
        const char* signal;
        bool confirming;
        // True where one long press may raise the signal a single time; false where each repeat
        // counts.
        bool once;
    };
    const Case cases[] = {
        {"reset_everything_button", SIGNAL(reset_everything()), false, true},
        {"undervolt_minus_button", SIGNAL(undervolt_step(int)), false, true},
        {"undervolt_plus_button", SIGNAL(undervolt_step(int)), false, true},
        {"undervolt_confirm_button", SIGNAL(confirm_undervolt()), true, true},
        {"copy_diagnostics_button", SIGNAL(copy_diagnostics()), false, false},
    };
    // No handler is connected here: the window's state stays as the case sets it.
    write(main_window::read_only, true);
    for (const Case& c : cases) {
        // With no handler the offset stays at -50, so a stepper button that acts once does so
        // because of the held key and not because it ran into a bound.
        set_undervolt(true, c.confirming, -50);
        show_page(11);
        QQuickItem* button = at(c.button);
        ASSERT_TRUE(button) << c.button;
        // The focus is set directly, not by a click, so nothing has activated the button before
        // the key goes down.
        inside(button, "button_focus")->forceActiveFocus(Qt::TabFocusReason);
        QSignalSpy raised(window(), c.signal);
        // Each key is paired with the text it types, which the synthetic events carry along.
        // Inside the loop the name key means the Qt key and hides the helper function.
        for (const auto& [key, text] : {std::pair{Qt::Key_Space, " "}, std::pair{Qt::Key_Return, "\r"}}) {
            // Both keys share one spy, so the signals of Space must not be counted for Return.
            raised.clear();
            hold_key_as_x11(*window(), key, QString::fromLatin1(text));
            if (c.once) {
                EXPECT_EQ(raised.size(), 1) << c.button << " " << key;
            } else {
                // The exact number of repeats is left open; more than one shows that they get
                // through.
                EXPECT_GT(raised.size(), 1) << c.button << " " << key;
            }
        }
    }
}

// Each case checks one step of the tab order in both directions, and that the ring leaves the old
// button as it appears on the new one.
TEST_F(DiagnosticsPageTest, TabMovesTheFocusRingToTheNextButtonAndBack) {
    resize(1000, 1400);
    struct Case {
        bool confirming;
        const char* from;
        const char* from_ring;
        const char* to;
        const char* to_ring;
    };
    const Case cases[] = {
        {false, "reset_everything_button", "ResetEverythingFocusRing", "copy_diagnostics_button",
         "CopyDiagnosticsFocusRing"},
        // At 0 mV the plus button is disabled, yet Tab reaches it and shows its ring.
        {false, "undervolt_minus_button", "UndervoltMinusFocusRing", "undervolt_plus_button", "UndervoltPlusFocusRing"},
        {false, "undervolt_plus_button", "UndervoltPlusFocusRing", "UndervoltApplyBar", "UndervoltApplyFocusRing"},
        {true, "undervolt_confirm_button", "UndervoltConfirmFocusRing", "undervolt_cancel_button",
         "UndervoltCancelFocusRing"},
    };
    for (const Case& c : cases) {
        set_undervolt(true, c.confirming, 0);
        show_page(11);
        at(c.from)->forceActiveFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(present(c.from_ring)) << c.from;
        // A real Tab key is sent, so the order comes from the page and the table just states the
        // neighbour it expects.
        key(Qt::Key_Tab);
        EXPECT_FALSE(present(c.from_ring)) << c.from;
        EXPECT_TRUE(present(c.to_ring)) << c.from;
        EXPECT_TRUE(inside(at(c.to), "button_focus")->hasActiveFocus()) << c.from;
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier still set, so both are
        // sent.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(present(c.from_ring)) << c.from;
        EXPECT_FALSE(present(c.to_ring)) << c.from;
    }
    // The disabled plus button, focused, lets Space and Return through without a step.
    QSignalSpy steps(window(), SIGNAL(undervolt_step(int)));
    at("undervolt_plus_button")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(present("UndervoltPlusFocusRing"));
}

// Tries each offset in both appearances and compares the buttons' state, colours and signals. The
// layout of the row is measured once at the end.
TEST_F(DiagnosticsPageTest, TheStepperFollowsTheOffsetAndStopsAtItsBounds) {
    struct Case {
        int offset;
        const char* text;
        bool minus;
        bool plus;
    };
    // Minus is enabled above -100 and plus below 0. At -105, already past the lower bound, the
    // value is still shown as it is, minus stays disabled and plus offers the way back.
    const Case cases[] = {
        {0, "0 mV", true, false},
        {-10, "-10 mV", true, true},
        {-100, "-100 mV", false, true},
        {-105, "-105 mV", false, true},
    };
    resize(1000, 1200);
    set_undervolt(true, false);
    show_page(11);
    QSignalSpy steps(window(), SIGNAL(undervolt_step(int)));
    for (const bool dark : {true, false}) {
        set_dark(dark);
        for (const Case& c : cases) {
            write(main_window::undervolt_offset_mv, c.offset);
            settle();
            EXPECT_EQ(text_of(at("undervolt_offset_text")), c.text);
            struct Button {
                const char* name;
                bool enabled;
                int delta;
            };
            for (const Button& b :
                 {Button{"undervolt_minus_button", c.minus, -10}, Button{"undervolt_plus_button", c.plus, 10}}) {
                QQuickItem* button = at(b.name);
                const std::string what = std::string(b.name) + " at " + c.text;
                // The button's own property is read here because a disabled button still takes the
                // focus, as the ring check below requires.
                EXPECT_EQ(button->property("available").toBool(), b.enabled) << what;
                EXPECT_EQ(argb_of(inside(button, "button_body"), "color"),
                          token(b.enabled ? "accent_hover_tint" : "card_border"))
                    << what;
                EXPECT_EQ(argb_of(inside(button, "button_label"), "color"),
                          token(b.enabled ? "accent_text" : "text_faint"))
                    << what;
                // The spy lives through the whole test, so it is emptied before each button.
                steps.clear();
                click_in_view(button);
                key(Qt::Key_Space);
                if (b.enabled) {
                    // One signal from the click and one from Space. The offset must stay put in
                    // between: at -10, a step up to 0 would disable the plus button and lose the
                    // second signal.
                    ASSERT_EQ(steps.size(), 2) << what;
                    EXPECT_EQ(steps[0].value(0).toInt(), b.delta) << what;
                } else {
                    EXPECT_TRUE(steps.isEmpty()) << what;
                }
                // A press gives the button the focus, disabled or not, and shows its ring.
                EXPECT_EQ(all(b.name == std::string("undervolt_minus_button") ? "UndervoltMinusFocusRing"
                                                                              : "UndervoltPlusFocusRing")
                              .size(),
                          1)
                    << what;
            }
        }
    }

    // The three cells are packed from the left, 10 apart, in one 36 px row.
    write(main_window::undervolt_offset_mv, -30);
    settle();
    QQuickItem* row = at("UndervoltStepper");
    QQuickItem* minus = at("undervolt_minus_button");
    QQuickItem* plus = at("undervolt_plus_button");
    // The row's own y is put into the expected rectangle, so this checks x, width and height and
    // leaves the vertical place to the test of the window states.
    EXPECT_EQ(rect_in(row, at("undervolt_card")), QRectF(20, rect_in(row, at("undervolt_card")).y(), 664, 36));
    EXPECT_EQ(rect_in(minus, row), QRectF(0, 0, std::ceil(inside(minus, "button_label")->implicitWidth()) + 32, 36));
    EXPECT_EQ(rect_in(plus, row).x(), minus->width() + 10);
    EXPECT_EQ(rect_in(at("undervolt_offset_text"), row).x(), rect_in(plus, row).right() + 10);
    // The captions give the size of a step and do not follow the offset, which is -30 here.
    EXPECT_EQ(text_of(inside(minus, "button_label")), "-10 mV");
    EXPECT_EQ(text_of(inside(plus, "button_label")), "+10 mV");
}

// Follows one confirmation from the apply bar through the open panel and a visit to another page
// to its closing, with the test writing undervolt_confirming in place of the handler.
TEST_F(DiagnosticsPageTest, TheConfirmationReplacesTheApplyButtonAndFreezesTheStepper) {
    resize(1000, 1200);
    // -40 lies inside both bounds, so when the stepper is found disabled later, the open
    // confirmation is the reason.
    set_undervolt(true, false, -40);
    show_page(11);
    QQuickItem* apply = at("UndervoltApplyBar");
    ASSERT_TRUE(apply);
    EXPECT_EQ(rect_in(apply, at("undervolt_card")).x(), 20);
    EXPECT_EQ(apply->width(), 664);
    EXPECT_EQ(apply->height(), 36);
    EXPECT_EQ(label_of(apply), "Apply...");
    EXPECT_EQ(apply->property("primary").toBool(), true);
    const QRectF caption = rect_in(inside(apply, "button_label"), apply);
    // The caption is centred in the bar, 664 / 2 = 332, with half a pixel allowed for a text width
    // that is not whole.
    EXPECT_NEAR(caption.center().x(), 332, 0.5);

    // The handler of request_undervolt sets undervolt_confirming: the panel takes the bar's place.
    const double bar_y = rect_in(apply, at("undervolt_card")).y();
    write(main_window::undervolt_confirming, true);
    settle();
    EXPECT_FALSE(present("UndervoltApplyBar"));
    QQuickItem* panel = at("UndervoltConfirmPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(rect_in(panel, at("undervolt_card")), QRectF(20, bar_y, 664, panel->height()));
    QQuickItem* warning = at("undervolt_warning_text");
    QQuickItem* confirm = at("undervolt_confirm_button");
    QQuickItem* cancel = at("undervolt_cancel_button");
    // Only the first 33 characters are compared, so the rest of the warning can change without
    // touching this test.
    EXPECT_EQ(text_of(warning).left(33), "Changing voltage can make the sys");
    EXPECT_EQ(rect_in(warning, panel), QRectF(0, 0, 664, warning->height()));
    const double confirm_width = std::ceil(inside(confirm, "button_label")->implicitWidth()) + 32;
    const double cancel_width = std::ceil(inside(cancel, "button_label")->implicitWidth()) + 32;
    EXPECT_EQ(rect_in(confirm, panel), QRectF(0, warning->height() + 10, confirm_width, 36));
    EXPECT_EQ(rect_in(cancel, panel), QRectF(confirm_width + 10, warning->height() + 10, cancel_width, 36));
    // The panel is the warning, a gap of 10 and the 36 px row of buttons, with no padding of its
    // own, because the card around it already has some.
    EXPECT_EQ(panel->height(), warning->height() + 10 + 36);
    EXPECT_TRUE(confirm->property("primary").toBool());
    EXPECT_FALSE(cancel->property("primary").toBool());
    EXPECT_EQ(label_of(confirm), "Confirm");
    EXPECT_EQ(label_of(cancel), "Cancel");
    // Neither button took the focus by itself.
    EXPECT_FALSE(present("UndervoltConfirmFocusRing"));
    EXPECT_FALSE(present("UndervoltCancelFocusRing"));

    // The offset confirmed is the one the warning was shown for: the stepper does not move meanwhile.
    QSignalSpy steps(window(), SIGNAL(undervolt_step(int)));
    for (const char* name : {"undervolt_minus_button", "undervolt_plus_button"}) {
        EXPECT_FALSE(at(name)->property("available").toBool()) << name;
        // A disabled button still takes the focus from a click, so the Return that follows does
        // reach it and must be ignored.
        click_in_view(at(name));
        key(Qt::Key_Return);
    }
    EXPECT_TRUE(steps.isEmpty());

    // The panel belongs to the window's state: it is there again after a visit elsewhere.
    write(main_window::page_index, 0);
    settle();
    show_page(11);
    EXPECT_TRUE(present("UndervoltConfirmPanel"));

    // Closing it brings the bar back and frees the stepper.
    write(main_window::undervolt_confirming, false);
    settle();
    EXPECT_TRUE(present("UndervoltApplyBar"));
    EXPECT_FALSE(present("UndervoltConfirmPanel"));
    // At -40 both directions are within the bounds, so both buttons come back as soon as the
    // confirmation closes.
    EXPECT_TRUE(at("undervolt_minus_button")->property("available").toBool());
    EXPECT_TRUE(at("undervolt_plus_button")->property("available").toBool());
}

// The page is shown once and the appearance is switched under it, so the items have to follow the
// theme while they exist and not just when they are created.
TEST_F(DiagnosticsPageTest, SwitchingTheAppearanceRecoloursThePageAtOnce) {
    write(main_window::read_only, true);
    // Confirming is on because the warning, the confirm button and the cancel button, all checked
    // below, exist in that state alone.
    set_undervolt(true, true, -20);
    show_page(11);
    for (const bool dark : {false, true}) {
        set_dark(dark);
        for (const char* card : {"compatibility_card", "details_card", "undervolt_card"}) {
            EXPECT_EQ(argb_of(at(card), "color"), token("panel_fill")) << card;
            // The border is an object of its own inside the rectangle, so its colour is read
            // through that object and converted by argb, where argb_of takes a property of the
            // item.
            EXPECT_EQ(argb(at(card)->property("border").value<QObject*>()->property("color").value<QColor>()),
                      token("glass_border"))
                << card;
            EXPECT_DOUBLE_EQ(at(card)->property("radius").toDouble(), 16) << card;
        }
        for (const char* text : {"compatibility_heading", "undervolt_heading"}) {
            EXPECT_EQ(argb_of(at(text), "color"), token("contrast")) << text;
        }
        for (const char* text : {"compatibility_note_text", "reset_everything_status_text", "journal_note_text",
                                 "copy_diagnostics_status_text", "undervolt_status_text", "values_note_text"}) {
            EXPECT_EQ(argb_of(at(text), "color"), token("text_muted")) << text;
        }
        EXPECT_EQ(argb_of(at("compatibility_divider"), "color"), token("border"));
        EXPECT_EQ(argb_of(at("undervolt_warning_text"), "color"), token("accent"));
        EXPECT_EQ(argb_of(at("undervolt_offset_text"), "color"), token("text"));
        for (const char* button : {"reset_everything_button", "copy_diagnostics_button", "undervolt_cancel_button"}) {
            EXPECT_EQ(argb_of(inside(at(button), "button_body"), "color"), token("accent_hover_tint")) << button;
            EXPECT_EQ(argb_of(inside(at(button), "button_label"), "color"), token("accent_text")) << button;
        }
        // The confirm button is a primary one and has the strong fill, unlike the three buttons
        // checked above.
        EXPECT_EQ(argb_of(inside(at("undervolt_confirm_button"), "button_body"), "color"), token("accent_strong"));
        // The read-only notice keeps its fixed amber tint and border; its text follows the theme.
        EXPECT_EQ(argb_of(at("ReadOnlyNotice"), "color"), "#1fffb020");
        EXPECT_EQ(argb(at("ReadOnlyNotice")->property("border").value<QObject*>()->property("color").value<QColor>()),
                  "#59ffb020");
        EXPECT_EQ(argb_of(at("read_only_notice_text"), "color"), token("amber"));
    }
}

// Fills the window with the French sample and checks the page twice: the texts on its items, and
// the names accessibility clients get for them.
TEST_F(DiagnosticsPageTest, TextsInBothLanguagesAreStaticTextNamedByWhatTheyShow) {
    // Switched on before the page is shown, so that its items are built with accessibility already
    // active.
    QAccessible::setActive(true);
    fill(false);
    write(main_window::read_only, true);
    // Confirming is needed for "Confirmer" and "Annuler", which belong to the panel.
    set_undervolt(true, true, -10);
    show_page(11);
    EXPECT_EQ(text_of(inside(at("page_header"), "eyebrow")), "DIAGNOSTICS");
    EXPECT_EQ(text_of(inside(at("page_header"), "subtitle")),
              "Courbes en direct et détails matériels de cette machine");
    EXPECT_EQ(text_of(at("compatibility_heading")), "MATRICE DE COMPATIBILITÉ");
    EXPECT_EQ(label_of(at("reset_everything_button")), "Tout remettre à zéro");
    EXPECT_EQ(label_of(at("copy_diagnostics_button")), "Copier le diagnostic");
    EXPECT_EQ(text_of(at("undervolt_heading")), "UNDERVOLT DU PROCESSEUR");
    EXPECT_EQ(label_of(at("undervolt_confirm_button")), "Confirmer");
    EXPECT_EQ(text_of(inside(all("CompatibilityRow").at(3), "status")), "Non supporté sur ce modèle");
    EXPECT_TRUE(text_of(at("read_only_notice_text")).startsWith("Mode lecture seule"));

    const QStringList names = static_text_names();
    for (const char* expected : {"DIAGNOSTICS", "Diagnostics", "MATRICE DE COMPATIBILITÉ", "Tout remettre à zéro",
                                 "Copier le diagnostic", "UNDERVOLT DU PROCESSEUR", "-10 mV", "+10 mV", "Annuler"}) {
        // The expected names contain accented letters that take several bytes in UTF-8, so they
        // are converted explicitly before the comparison.
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
    for (const char* name : {"compatibility_card", "reset_everything_button", "details_card", "UndervoltStepper",
                             "undervolt_confirm_button"}) {
        // Cards, rows and buttons are not to be announced with a specific role of their own, as
        // the texts inside them carry the names. Having no accessible node at all is accepted too,
        // and testing for that first keeps role() from being called on null.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(at(name));
        EXPECT_TRUE(!node || node->role() == QAccessible::NoRole || node->role() == QAccessible::Client) << name;
    }
}

}  // namespace
}  // namespace velarin::ui::test
