// The Supervision page filled with the sample machine: its geometry at two window widths, the
// alerts panel and its rows, the grid of live cards, the scroll bar at the content's height, the
// title read from the navigation entries, colours and accessibility.
#include "sample_window_fixture.hpp"

#include <QAccessible>

namespace velarin::ui::test {
namespace {

// Works on a whole window, not on single components: a test opens page index 2, then reads
// positions, colours and texts from the live items. Changes go in through the models and
// properties behind main(), and settle() has to run before the result is read back. Where text
// heights matter, the expected geometry is built from heights measured on the items, so fonts may
// differ while paddings and gaps stay exact. When the number of rows changes, the items are looked
// up again.
class SupervisionPageTest : public SampleWindowTest {
protected:
    // Copies the rows out of the model in order, so a test can append to the copy or edit it and
    // hand the whole list back through set_rows.
    std::vector<rows::GaugeRow> sample_alert_rows() {
        std::vector<rows::GaugeRow> rows;
        for (int i = 0; i < main().alert_rows()->count(); ++i) rows.push_back(main().alert_rows()->at(i));
        return rows;
    }
};

TEST_F(SupervisionPageTest, CellsFollowTheWindowWidth) {
    struct Case {
        int w;
        double cell;
        double inner;
        double card;
    };
    // The page is w - 236 wide with 30 px free on each side, the panel pads 20 px on each side,
    // and two cards share the cell with 14 px between them. For w = 1000: cell 1000 - 236 - 60 =
    // 704, inner 704 - 40 = 664, card (704 - 14) / 2 = 345.
    for (const Case& c : {Case{1000, 704, 664, 345}, Case{1180, 884, 844, 435}}) {
        resize(c.w, 1200);
        QQuickItem* p = show_page(2);
        ASSERT_TRUE(p);
        QQuickItem* column = at("content_column");
        EXPECT_EQ(rect_in(column, p).topLeft(), QPointF(30, 30)) << c.w;
        double y = 0;
        for (const char* name : {"page_header", "alerts_panel", "cards_grid", "curves_note"}) {
            EXPECT_EQ(rect_in(at(name), column), QRectF(0, y, c.cell, at(name)->height())) << c.w << " " << name;
            y += at(name)->height() + 16;
        }
        // The loop adds a 16 px gap after the last block as well, so one gap is taken off before
        // the 30 px above and the 30 px below are added.
        EXPECT_EQ(p->property("content_height").toDouble(), 30 + y - 16 + 30) << c.w;

        QQuickItem* panel = at("alerts_panel");
        EXPECT_EQ(rect_in(at("alerts_title"), panel), QRectF(20, 20, c.inner, at("alerts_title")->height())) << c.w;
        double row_y = 20 + at("alerts_title")->height();
        for (QQuickItem* row : all("AlertRow")) {
            // The gap comes before each row, the first included, so only the panel's 20 px padding
            // follows the last one.
            row_y += 10;
            EXPECT_EQ(rect_in(row, panel), QRectF(20, row_y, c.inner, row->implicitHeight())) << c.w;
            row_y += row->height();
        }
        EXPECT_EQ(panel->height(), row_y + 20) << c.w;

        const QList<QQuickItem*> cards = all("SupervisionMonitorCard");
        ASSERT_EQ(cards.size(), 4);
        // Cards fill the grid row by row, left then right. The second row starts at 200 + 14 =
        // 214, which makes the grid 214 + 200 = 414 high at either width.
        const QRectF cells[] = {
            {0, 0, c.card, 200}, {c.card + 14, 0, c.card, 200}, {0, 214, c.card, 200}, {c.card + 14, 214, c.card, 200}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rect_in(cards[i], at("cards_grid")), cells[i]) << c.w << " card " << i;
        }
        EXPECT_EQ(at("cards_grid")->height(), 414);
    }
}

TEST_F(SupervisionPageTest, AlertRowsAreTheirGaugeRowsHeightAndGrowThePanel) {
    resize(1000, 1200);
    show_page(2);
    QList<QQuickItem*> rows = all("AlertRow");
    ASSERT_EQ(rows.size(), 3);
    const char* names[] = {"Battery heavily worn", "High temperature", "Insufficient charger"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inside(rows[i], "name")->property("text").toString(), names[i]);
        // The GaugeRow's preferred height already holds 9 px above and under its texts.
        EXPECT_EQ(rows[i]->height(), inside(rows[i], "content")->implicitHeight() + 18);
    }

    // A fourth row grows the panel by its height + 10 and moves the grid and the note down.
    const double panel = at("alerts_panel")->height();
    const double grid_y = at("cards_grid")->y();
    const double note_y = at("curves_note")->y();
    std::vector<rows::GaugeRow> four = sample_alert_rows();
    four.push_back({QStringLiteral("Fan"), QStringLiteral("OK"), QStringLiteral("3200 rpm"), 0});
    main().alert_rows()->set_rows(four);
    settle();
    rows = all("AlertRow");
    ASSERT_EQ(rows.size(), 4);
    const double added = rows[3]->height() + 10;
    EXPECT_EQ(at("alerts_panel")->height(), panel + added);
    EXPECT_EQ(at("cards_grid")->y(), grid_y + added);
    EXPECT_EQ(at("curves_note")->y(), note_y + added);

    // A long detail wraps and makes its row taller; an empty one keeps the row and its divider.
    four[0].detail = QStringLiteral(
        "wear 31.2 % (threshold 30 %): replacement to consider, and a long explanation "
        "that cannot possibly fit on one line of the alerts panel at this width");
    four[1].detail.clear();
    main().alert_rows()->set_rows(four);
    settle();
    rows = all("AlertRow");
    EXPECT_GE(inside(rows[0], "detail")->property("lineCount").toInt(), 2);
    EXPECT_GT(rows[0]->height(), rows[2]->height());
    EXPECT_EQ(rows[1]->height(), inside(rows[1], "content")->implicitHeight() + 18);
    EXPECT_TRUE(inside(rows[1], "divider")->isVisible());

    // No rows: the title alone, 20 px of padding above and under it.
    main().alert_rows()->set_rows({});
    settle();
    EXPECT_TRUE(all("AlertRow").isEmpty());
    EXPECT_EQ(at("alerts_panel")->height(), 20 + at("alerts_title")->height() + 20);
    // Nor does an empty title move anything.
    const double empty_panel = at("alerts_panel")->height();
    // With the rows gone, the title is all that could still change the height. Its item is
    // expected to keep its height with no text in it.
    write(main_window::alerts_title, QString());
    settle();
    EXPECT_EQ(at("alerts_panel")->height(), empty_panel);
}

TEST_F(SupervisionPageTest, AlertLevelsColourTheDotAndTheStatus) {
    struct Case {
        int level;
        const char* token;
    };
    // 7 lies beyond the other levels and must get the same colour as 2, so an unexpectedly high
    // value is not shown in green.
    const Case cases[] = {{0, "green"}, {1, "amber"}, {2, "salmon"}, {7, "salmon"}};
    show_page(2);
    for (const bool dark : {true, false}) {
        set_dark(dark);
        for (const Case& c : cases) {
            // With a single row in the model, at("AlertRow") can only mean this one. It is looked
            // up after each set_rows, as the item may have been replaced.
            main().alert_rows()->set_rows({{QStringLiteral("High temperature"), QStringLiteral("OK"),
                                            QStringLiteral("71.0 °C (< 90 °C)"), c.level}});
            settle();
            QQuickItem* row = at("AlertRow");
            EXPECT_EQ(argb_of(inside(row, "dot"), "color"), token(c.token)) << c.level;
            EXPECT_EQ(argb_of(inside(row, "status"), "color"), token(c.token)) << c.level;
            EXPECT_EQ(argb_of(inside(row, "name"), "color"), token("text"));
            EXPECT_EQ(argb_of(inside(row, "detail"), "color"), token("text_muted"));
            EXPECT_EQ(argb_of(inside(row, "divider"), "color"), token("border"));
        }
        EXPECT_EQ(argb_of(at("alerts_panel"), "color"), token("panel_fill"));
        EXPECT_EQ(argb_of(at("alerts_title"), "color"), token("contrast"));
        EXPECT_EQ(argb_of(at("curves_note"), "color"), token("text_muted"));
    }
}

TEST_F(SupervisionPageTest, GridHoldsOneCardPerRecordAndTheNoteFollowsIt) {
    resize(1000, 1400);
    show_page(2);
    const QList<QQuickItem*> cards = all("SupervisionMonitorCard");
    ASSERT_EQ(cards.size(), 4);
    const char* titles[] = {"Processor", "Memory", "GPU", "Power draw"};
    const char* kinds[] = {"salmon", "azure", "green", "amber"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inside(cards[i], "title")->property("text").toString(), titles[i]);
        QObject* stroke = inside(cards[i], "curve");
        EXPECT_EQ(argb_of(stroke, "stroke_color"), token(kinds[i])) << titles[i];
    }
    EXPECT_EQ(inside(cards[3], "value")->property("text").toString(), "18.4 W");

    // Five cards: the fifth alone in the left column of a third row.
    std::vector<rows::StatCard> records = sample::sample_monitor_cards(true);
    const double grid_height = at("cards_grid")->height();
    records.push_back(records[0]);
    main().monitor_cards()->set_rows(records);
    settle();
    QList<QQuickItem*> five = all("SupervisionMonitorCard");
    ASSERT_EQ(five.size(), 5);
    // Index 4 falls in the third row, left column: y = 2 x (200 + 14) = 428. The lone card keeps
    // the 345 px of a 1000 px window and is not stretched over the free column.
    EXPECT_EQ(rect_in(five[4], at("cards_grid")), QRectF(0, 428, 345, 200));
    EXPECT_EQ(at("cards_grid")->height(), grid_height + 214);

    // A record that changes updates its card in place.
    records[1].value = QStringLiteral("71 %");
    main().monitor_cards()->set_rows(records);
    settle();
    // Compares item pointers, so it passes only if set_rows kept the five items; cards built anew
    // would differ even with the same texts.
    EXPECT_EQ(all("SupervisionMonitorCard"), five);
    EXPECT_EQ(inside(five[1], "value")->property("text").toString(), "71 %");

    // No cards: the grid has no height and the note comes 2 x 16 px under the alerts panel.
    main().monitor_cards()->set_rows({});
    settle();
    EXPECT_TRUE(all("SupervisionMonitorCard").isEmpty());
    EXPECT_EQ(at("cards_grid")->height(), 0);
    EXPECT_EQ(at("curves_note")->y(), at("alerts_panel")->y() + at("alerts_panel")->height() + 32);
}

// The charts and footnotes scrolled out of view keep what they show while their records change
// (the cards' headers follow at once), and show the latest records as soon as they are in view.
TEST_F(SupervisionPageTest, ChartsOutOfViewWaitAndShowTheLatestOnceInView) {
    // The page gets 720 - 72 = 648 px, enough for the first row of charts but not for the second.
    resize(1120, 720);
    show_page(2);
    const QList<QQuickItem*> cards = all("SupervisionMonitorCard");
    ASSERT_EQ(cards.size(), 4);
    const std::vector<rows::StatCard> before = sample::sample_monitor_cards(true);
    std::vector<rows::StatCard> after = before;
    // Each record gets its own numbers, so a card showing its neighbour's data is caught. For i =
    // 2: value 52 %, line "M 0 12 L 1000 88", scale top 92 %. The area path is the line carried
    // down to y = 100, back to x = 0 and closed.
    for (std::size_t i = 0; i < after.size(); ++i) {
        after[i].value = QStringLiteral("%1 %").arg(50 + i);
        after[i].line_path = QStringLiteral("M 0 %1 L 1000 %2").arg(10 + i).arg(90 - i);
        after[i].area_path = after[i].line_path + QStringLiteral(" L 1000 100 L 0 100 Z");
        after[i].scale_top = QStringLiteral("%1 %").arg(90 + i);
        after[i].footnote = QStringLiteral("footnote %1").arg(i);
    }
    // The cards looked up before this call are used until the end of the test, which relies on a
    // set_rows of the same length updating the existing items.
    main().monitor_cards()->set_rows(after);
    settle();
    // What card i's chart and footnote show.
    const auto lower_part = [&](int i) {
        return std::vector<QString>{inside(cards[i], "curve")->property("line_path").toString(),
                                    inside(cards[i], "curve")->property("area_path").toString(),
                                    inside(cards[i], "scale_top")->property("text").toString(),
                                    inside(cards[i], "footnote")->property("text").toString()};
    };
    const auto record_part = [](const rows::StatCard& record) {
        return std::vector<QString>{record.line_path, record.area_path, record.scale_top, record.footnote};
    };
    // At 720 px the lower row's charts are under the page's edge.
    for (int i = 0; i < 4; ++i) {
        // With two columns, indices 0 and 1 are the upper row. Cards 2 and 3 must still show the
        // old charts and footnotes although their value texts have already changed.
        const bool in_view = i < 2;
        EXPECT_EQ(cards[i]->property("chart_live").toBool(), in_view) << i;
        EXPECT_EQ(inside(cards[i], "value")->property("text").toString(), after[i].value) << i;
        EXPECT_EQ(lower_part(i), record_part(in_view ? after[i] : before[i])) << i;
    }

    // Scrolled to the bottom: the lower row's charts come into view with the latest records.
    QObject* view = flickable();
    // The largest scroll offset is the content's height minus the view's own. No record changes
    // here, so coming into view has to be enough for the charts to catch up.
    view->setProperty("contentY", view->property("contentHeight").toDouble() - view->property("height").toDouble());
    settle();
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(cards[i]->property("chart_live").toBool()) << i;
        EXPECT_EQ(lower_part(i), record_part(after[i])) << i;
    }
    // A window tall enough shows every chart.
    resize(1120, 1400);
    settle();
    for (QQuickItem* card : cards) EXPECT_TRUE(card->property("chart_live").toBool());
}

TEST_F(SupervisionPageTest, TheBarAppearsOnePixelBelowTheContentHeight) {
    resize(1000, 720);
    show_page(2);
    // The content's height may have a fraction while window heights are whole. Rounded down, the
    // page of the exact-fit case could be a fraction too short and need the bar.
    const int content = qCeil(page()->property("content_height").toDouble());
    ASSERT_GT(content, 648);
    struct Case {
        int page_height;
        bool bar;
    };
    // With 900 px of content, the pages would be 940, 900 and 899 px high: an exact fit needs no
    // bar, one pixel less does.
    for (const Case& c : {Case{content + 40, false}, Case{content, false}, Case{content - 1, true}}) {
        resize(1000, c.page_height + 72);
        ASSERT_EQ(window()->property("content_height").toInt(), c.page_height);
        QQuickItem* bar = at("vertical_scroll_bar");
        EXPECT_EQ(bar->isVisible(), c.bar) << c.page_height;
        EXPECT_EQ(flickable()->property("contentHeight").toDouble(), std::max<double>(c.page_height, content));
        // The column stays at the top whatever the height.
        EXPECT_EQ(rect_in(at("page_header"), page()).y(), 30);
        if (c.bar) {
            // The page is 1000 - 236 = 764 px wide, so a 14 px bar against its right edge starts
            // at x = 750.
            EXPECT_EQ(rect_in(bar, page()), QRectF(1000 - 236 - 14, 0, 14, c.page_height));
        }
    }
}

TEST_F(SupervisionPageTest, TitleIsTheThirdNavigationEntry) {
    show_page(2);
    QQuickItem* header = at("page_header");
    EXPECT_EQ(inside(header, "eyebrow")->property("text").toString(), "MONITORING");
    EXPECT_EQ(inside(header, "title")->property("text").toString(), "Monitoring");
    EXPECT_EQ(inside(header, "subtitle")->property("text").toString(), "System load and power draw.");

    std::vector<rows::NavEntry> entries = sample_nav_entries();
    // Index 2 is both the page's number and the place of its entry; the header must follow the new
    // label while the page stays open.
    entries[2].label = QStringLiteral("Live");
    main().nav_items()->set_rows(entries);
    settle();
    EXPECT_EQ(inside(header, "title")->property("text").toString(), "Live");
    // Keeps entries 0 and 1, so the open page no longer has one. Its title must become empty
    // instead of keeping the old label, while the eyebrow and the page index stay as they are.
    entries.resize(2);
    main().nav_items()->set_rows(entries);
    settle();
    EXPECT_EQ(inside(header, "title")->property("text").toString(), "");
    EXPECT_EQ(inside(header, "eyebrow")->property("text").toString(), "MONITORING");
    EXPECT_EQ(window()->property("page_index").toInt(), 2);
}

TEST_F(SupervisionPageTest, FrenchTexts) {
    fill(false);
    show_page(2);
    EXPECT_EQ(inside(at("page_header"), "eyebrow")->property("text").toString(), "SUPERVISION");
    EXPECT_EQ(inside(at("page_header"), "title")->property("text").toString(), "Supervision");
    EXPECT_EQ(at("alerts_title")->property("text").toString(), "ALERTES");
    EXPECT_EQ(inside(all("AlertRow").at(0), "name")->property("text").toString(), "Batterie très usée");
    EXPECT_TRUE(at("curves_note")->property("text").toString().startsWith("Les courbes conservent 60 relevés"));
}

TEST_F(SupervisionPageTest, TextsAreStaticTextNamedByWhatTheyShow) {
    // Accessibility is normally switched on when an assistive tool connects, so the test switches
    // it on itself before it asks for nodes.
    QAccessible::setActive(true);
    show_page(2);
    QStringList names;
    for (QQuickItem* text : text_items(page())) {
        // Plain text shows markup characters as they are, where Qt's automatic format could take a
        // text that looks like HTML for rich text.
        EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << text->objectName().toStdString();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(text);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->role(), QAccessible::StaticText) << text->objectName().toStdString();
        EXPECT_EQ(node->text(QAccessible::Name), text->property("text").toString());
        names.append(node->text(QAccessible::Name));
    }
    // Header (3), alerts title, 3 rows x 4, 4 cards x 6, the note.
    EXPECT_EQ(names.size(), 3 + 1 + 12 + 24 + 1);
    for (const char* expected : {"MONITORING", "Monitoring", "ALERTS", "●", "High temperature", "Alert",
                                 "91.3 °C (threshold 90 °C)", "Power draw", "BatteryState · powrprof", "18.4 W"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
}

}  // namespace
}  // namespace velarin::ui::test
