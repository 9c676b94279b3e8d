// The System page filled with the sample machine: its geometry at two window widths, the identity
// rows and their source badges, the machine health card, the hardware rows, the two buttons with
// their result lines, accessibility, appearance and the page's life across visits.
#include "sample_window_fixture.hpp"

#include <QAccessible>
#include <QSignalSpy>

namespace velarin::ui::test {
namespace {

// Opens page index 0 of a full window and checks what reaches the items when its data changes.
// Single texts and levels are set with write(), while the health and hardware rows come from
// models replaced as a whole through set_rows; either way settle() comes before the items are
// read. Clicks and keys are sent to the window as a user would send them. The last test also moves
// a clock by hand, because the page's entrance depends on it.
class SystemPageTest : public SampleWindowTest {};

TEST_F(SystemPageTest, ColumnsFollowTheWindowWidth) {
    for (const int w : {1000, 1180}) {
        resize(w, 900);
        QQuickItem* p = show_page(0);
        ASSERT_TRUE(p);
        // The page starts 236 px from the left and 42 px down, and its 900 - 72 = 828 px leave 30
        // px of the window below it.
        EXPECT_EQ(rect_in(p), QRectF(236, 42, w - 236, 900 - 72)) << w;
        EXPECT_EQ(flickable()->property("contentWidth").toDouble(), w - 236) << w;
        const QRectF main_column = rect_in(at("main_column"), p);
        EXPECT_EQ(main_column, QRectF(30, 30, 340, at("main_column")->implicitHeight())) << w;
        // x is 30 + 340 + 20 = 390. The width is what the page has left after that and a 30 px
        // right margin: w - 236 - 390 - 30 = w - 656, so 344 px at 1000 and 524 px at 1180. The
        // left column doesn't grow.
        EXPECT_EQ(rect_in(at("hardware_column"), p), QRectF(390, 30, w - 656, at("hardware_column")->implicitHeight()))
            << w;
        EXPECT_EQ(at("hardware_card")->width(), w - 656) << w;
        const QList<QQuickItem*> rows = all("HardwareRow");
        ASSERT_EQ(rows.size(), 6) << w;
        double y = 6;
        for (QQuickItem* row : rows) {
            // Rows have 18 px on each side inside the card, hence w - 656 - 36 = w - 692. They
            // touch one another, and the card adds 6 px above the first and below the last.
            EXPECT_EQ(rect_in(row, at("hardware_card")), QRectF(18, y, w - 692, row->implicitHeight())) << w;
            y += row->height();
        }
        EXPECT_EQ(at("hardware_card")->height(), y + 6) << w;
        EXPECT_EQ(rect_in(at("hardware_card"), at("hardware_column")).y(), at("hardware_heading")->height() + 10);
    }
    // With W = 1000 the columns span 30..370 and 390..734.
    EXPECT_EQ(rect_in(at("hardware_column"), page()).right(), 1180 - 236 - 30);
}

TEST_F(SystemPageTest, MainColumnBlocksAre340WideAnd14Apart) {
    resize(1000, 1200);
    QQuickItem* column = show_page(0)->findChild<QQuickItem*>(QStringLiteral("main_column"));
    // Listed from top to bottom, as the running y below depends on that order. The gap added after
    // the last block is taken off again for the column's height.
    const char* blocks[] = {"page_header", "machine_health_card", "identity_card", "actions_block", "note_card"};
    double y = 0;
    for (const char* name : blocks) {
        QQuickItem* block = at(name);
        ASSERT_TRUE(block) << name;
        EXPECT_EQ(rect_in(block, column), QRectF(0, y, 340, block->height())) << name;
        y += block->height() + 14;
    }
    EXPECT_EQ(column->implicitHeight(), y - 14);
    // The content is 30 + the taller column + 30, and no taller than the page needs.
    EXPECT_EQ(page()->property("content_height").toDouble(), 30 + column->implicitHeight() + 30);

    // Buttons 340 x 36, 10 apart; the result lines under them, 6 apart.
    QQuickItem* actions = at("actions_block");
    // The second button starts at 36 + 10 = 46, so the box around both ends at 46 + 36 = 82.
    EXPECT_EQ(rect_in(at("export_profile_button"), actions), QRectF(0, 0, 340, 36));
    EXPECT_EQ(rect_in(at("health_report_button"), actions), QRectF(0, 46, 340, 36));
    EXPECT_EQ(at("buttons_box")->height(), 82);
    for (const char* name : {"read_only_scope_note", "backend_text"}) {
        EXPECT_EQ(rect_in(at(name), at("note_card")).x(), 14) << name;
        EXPECT_EQ(at(name)->width(), 312) << name;
    }
    EXPECT_EQ(rect_in(at("read_only_scope_note"), at("note_card")).y(), 14);
    EXPECT_EQ(at("note_card")->height(),
              14 + at("read_only_scope_note")->height() + 6 + at("backend_text")->height() + 14);
}

TEST_F(SystemPageTest, IdentityRowsShowTheirSourceOnlyWhenTheyHaveOne) {
    show_page(0);
    const QList<QQuickItem*> rows = all("identity_row");
    ASSERT_EQ(rows.size(), 6);
    const char* labels[] = {"Manufacturer", "MTM (type-model)", "BIOS version",
                            "BIOS date",    "Machine profile",  "Data source"};
    const char* values[] = {"LENOVO",
                            "20F6",
                            "LENOVO R02ET71W (1.44 )",
                            "07/08/2019",
                            "exact profile : ThinkPad X260",
                            "Native Windows (read-only, keyboard excepted)"};
    double y = 6;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i]->property("label").toString(), labels[i]) << i;
        EXPECT_EQ(rows[i]->property("value").toString(), values[i]) << i;
        // A row is 32 px high without a source and the badge adds 16, so the card comes to 6 + 4 x
        // 48 + 2 x 32 + 6 = 268.
        const bool badge = i < 4;
        EXPECT_EQ(inside(rows[i], "source")->isVisible(), badge) << i;
        EXPECT_EQ(rect_in(rows[i], at("identity_card")), QRectF(18, y, 304, badge ? 48 : 32)) << i;
        y += rows[i]->height();
    }
    EXPECT_EQ(at("identity_card")->height(), 268);
    EXPECT_EQ(inside(rows[3], "source")->property("text").toString(), "SMBIOS type 0 (BIOS) : Release Date");

    // A row whose source is emptied drops its badge and 16 px; the blocks below move up.
    const double actions_y = at("actions_block")->y();
    // The rows looked up earlier are read again after this write, so the change has to reach the
    // existing items.
    write(main_window::bios_date_source, QString());
    settle();
    EXPECT_FALSE(inside(rows[3], "source")->isVisible());
    EXPECT_EQ(rows[3]->height(), 32);
    EXPECT_EQ(at("identity_card")->height(), 252);
    EXPECT_EQ(at("actions_block")->y(), actions_y - 16);
    // Rows 5 and 6 never show one: the page gives them no source.
    EXPECT_EQ(inside(rows[4], "source")->property("text").toString(), "");
}

TEST_F(SystemPageTest, HealthCardHeightFollowsItsRows) {
    show_page(0);
    QQuickItem* card = at("machine_health_card");
    QQuickItem* header = at("health_header");
    const QList<QQuickItem*> rows = all("MachineHealthRow");
    ASSERT_EQ(rows.size(), 3);
    double y = 14 + header->height();
    for (QQuickItem* row : rows) {
        // The 4 px come before each row, the first included, so only the card's 6 px of padding
        // follow the last one.
        y += 4;
        EXPECT_EQ(rect_in(row, card), QRectF(18, y, 304, 48));
        y += row->height();
    }
    EXPECT_EQ(card->height(), y + 6);
    EXPECT_EQ(rect_in(header, card), QRectF(18, 14, 304, header->height()));
    // As tall as its tallest text (the layout rounds up to whole pixels).
    EXPECT_EQ(header->height(),
              std::ceil(std::max({at("level_dot")->implicitHeight(), at("health_card_title")->implicitHeight(),
                                  at("health_card_summary")->implicitHeight()})));
    EXPECT_EQ(rows[2]->property("label").toString(), "BIOS");
    EXPECT_EQ(rows[2]->property("value").toString(), "Update available");

    // A row without a source is 32 high; with no rows the card is its header alone.
    main().health_rows()->set_rows({{QStringLiteral("Battery"), QStringLiteral("OK"), QString()}});
    settle();
    // 14 above the header, 4 before the single row, 32 for a row without a badge and 6 at the
    // bottom. The card and the header keep their items while the rows change.
    EXPECT_EQ(card->height(), 14 + header->height() + 4 + 32 + 6);
    main().health_rows()->set_rows({});
    settle();
    EXPECT_TRUE(all("MachineHealthRow").isEmpty());
    EXPECT_EQ(card->height(), 14 + header->height() + 6);
}

TEST_F(SystemPageTest, HealthLevelColoursTheDotAndTheVerdict) {
    struct Case {
        int level;
        const char* token;
    };
    // Only 0 and 1 have a colour of their own. 2, and the values beyond on either side, -1 and 3,
    // fall back to the muted colour, unlike the alert levels, where 2 and 7 are salmon.
    const Case cases[] = {{0, "green"}, {1, "amber"}, {2, "text_muted"}, {-1, "text_muted"}, {3, "text_muted"}};
    show_page(0);
    for (const bool dark : {true, false}) {
        set_dark(dark);
        for (const Case& c : cases) {
            write(main_window::health_level, c.level);
            settle();
            EXPECT_EQ(argb_of(at("level_dot"), "color"), token(c.token)) << c.level << (dark ? " dark" : " light");
            EXPECT_EQ(argb_of(at("health_card_summary"), "color"), token(c.token)) << c.level;
            EXPECT_EQ(argb_of(at("health_card_title"), "color"), token("text_muted")) << c.level;
        }
    }
    EXPECT_EQ(at("health_card_title")->property("text").toString(), "MACHINE HEALTH");

    // An empty verdict is hidden; the dot and the title stay, the title on one line.
    write(main_window::health_summary, QString());
    // The verdict is already empty here, so the title is too long even with the rest of the header
    // to itself.
    write(main_window::health_title,
          QStringLiteral("A VERY LONG TITLE THAT WOULD NEVER FIT BETWEEN THE DOT AND THE EDGE"));
    settle();
    EXPECT_FALSE(at("health_card_summary")->isVisible());
    EXPECT_TRUE(at("level_dot")->isVisible());
    EXPECT_EQ(at("health_card_title")->property("lineCount").toInt(), 1);
    // 304 is the header's width, 340 - 2 x 18. The title's box has to stop there, and the clip
    // cuts off the letters that would otherwise be painted past it.
    EXPECT_LE(rect_in(at("health_card_title"), at("health_header")).right(), 304);
    EXPECT_TRUE(at("health_card_title")->clip());
}

TEST_F(SystemPageTest, HardwareRowsStackTheirTextsAndGrowWithALongValue) {
    resize(1000, 900);
    show_page(0);
    QList<QQuickItem*> rows = all("HardwareRow");
    ASSERT_EQ(rows.size(), 6);
    for (QQuickItem* row : rows) {
        QQuickItem* label = inside(row, "label");
        QQuickItem* value = inside(row, "value");
        QQuickItem* source_place = inside(row, "source_place");
        // source_place is measured instead of the source text, because it keeps its height when
        // the source is hidden.
        const double stack = label->height() + 3 + value->height() + 3 + source_place->height();
        EXPECT_EQ(row->height(), stack + 28);
        // The hardware column is 344 px wide in a 1000 px window, less 18 px on each side. This
        // box starts 8 px down and is as tall as the row, so it reaches past the row's bottom and
        // says nothing about where the texts end.
        EXPECT_EQ(rect_in(inside(row, "text_column"), row), QRectF(0, 8, 344 - 36, row->height()));
        EXPECT_EQ(rect_in(inside(row, "divider"), row), QRectF(0, row->height() - 1, 344 - 36, 1));
        // The texts lie inside the row, above the divider.
        EXPECT_GE(rect_in(label, row).y(), 8);
        EXPECT_LE(rect_in(source_place, row).bottom(), row->height() - 1);
    }
    EXPECT_EQ(inside(rows[0], "label")->property("text").toString(), "Processor");
    EXPECT_EQ(inside(rows[0], "source")->property("text").toString(), "Win32_Processor");

    // A long value wraps and pushes the rows below; an empty source keeps its (empty) line.
    const double second_y = rows[1]->y();
    std::vector<rows::DetailRow> records = sample::sample_hardware_rows(true);
    records[0].value = QStringLiteral(
        "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz with a description long enough to "
        "need three lines in a column this narrow");
    records[1].source.clear();
    // Taken before set_rows. Row 1 loses its source but keeps its label and value, so an equal
    // height afterwards means the empty line is still reserved.
    const double with_source = rows[1]->height();
    main().hardware_rows()->set_rows(records);
    settle();
    rows = all("HardwareRow");
    EXPECT_GE(inside(rows[0], "value")->property("lineCount").toInt(), 2);
    EXPECT_GT(rows[1]->y(), second_y);
    EXPECT_FALSE(inside(rows[1], "source")->isVisible());
    EXPECT_EQ(rows[1]->height(), with_source);

    // No rows: the heading and an empty card 12 high.
    main().hardware_rows()->set_rows({});
    settle();
    EXPECT_TRUE(all("HardwareRow").isEmpty());
    EXPECT_EQ(at("hardware_card")->height(), 12);
    EXPECT_TRUE(at("hardware_card")->isVisible());
}

TEST_F(SystemPageTest, ButtonsRaiseTheirCallbacksAndTheResultLinesShowTheOutcome) {
    resize(1000, 1000);
    show_page(0);
    // The signals are named as strings and looked up when the spy is made, so a renamed signal
    // shows up when the test runs, not when it compiles.
    QSignalSpy exported(window(), SIGNAL(export_profile()));
    QSignalSpy reported(window(), SIGNAL(save_health_report()));
    QQuickItem* export_status = at("export_profile_status");
    QQuickItem* report_status = at("health_report_status");
    EXPECT_EQ(export_status->height(), 0);
    EXPECT_EQ(report_status->height(), 0);
    // Empty result lines have no height but keep the 6 px gap above them: 82 + 6 + 6 = 94.
    EXPECT_EQ(at("actions_block")->height(), 82 + 6 + 6);
    EXPECT_EQ(inside(at("export_profile_button"), "button_label")->property("text").toString(),
              "Export profile (JSON)");
    EXPECT_EQ(inside(at("health_report_button"), "button_label")->property("text").toString(), "Health report (HTML)");

    click(at("export_profile_button"));
    EXPECT_EQ(exported.size(), 1);
    EXPECT_EQ(all("ExportProfileFocusRing").size(), 1);
    // The click also gave the button the keyboard focus, which these keys rely on. Space and
    // Return each count as a press, so one click and two keys make 3.
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_EQ(exported.size(), 3);
    key(Qt::Key_Tab);
    EXPECT_TRUE(all("ExportProfileFocusRing").isEmpty());
    EXPECT_EQ(all("HealthReportFocusRing").size(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(exported.size(), 3);
    // A double click is two full clicks and each raises the signal: 1 from Return plus 2 gives 3.
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, centre_of(at("health_report_button")));
    settle();
    EXPECT_EQ(reported.size(), 3);

    // The handler's text shows in its own line only, wrapped within 340 px.
    const QString path = QStringLiteral(
        "Profile saved: C:\\Users\\someone\\AppData\\Roaming\\Velarin\\exports\\"
        "profil-1797379200.json · exports folder");
    write(main_window::export_profile_status, path);
    settle();
    EXPECT_EQ(export_status->property("text").toString(), path);
    EXPECT_GE(export_status->property("lineCount").toInt(), 2);
    EXPECT_EQ(export_status->width(), 340);
    EXPECT_GT(export_status->height(), 0);
    EXPECT_EQ(report_status->property("text").toString(), "");
    // The second line starts below the first however high the wrapped text is, so it moves down
    // although it is still empty itself.
    EXPECT_EQ(rect_in(report_status, at("actions_block")).y(), 82 + 6 + export_status->height() + 6);

    // Read-only mode changes nothing here.
    write(main_window::read_only, true);
    settle();
    click(at("export_profile_button"));
    EXPECT_EQ(exported.size(), 4);
}

TEST_F(SystemPageTest, TextsAreStaticTextNamedByWhatTheyShow) {
    QAccessible::setActive(true);
    show_page(0);
    const QList<QQuickItem*> texts = text_items(page());
    QStringList names;
    for (QQuickItem* text : texts) {
        EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << text->objectName().toStdString();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(text);
        ASSERT_TRUE(node);
        // Hidden texts, such as the source of a row that has none, still need a node, but their
        // role and name are not checked.
        if (!text->isVisible()) {
            continue;
        }
        EXPECT_EQ(node->role(), QAccessible::StaticText) << text->objectName().toStdString();
        EXPECT_EQ(node->text(QAccessible::Name), text->property("text").toString());
        names.append(node->text(QAccessible::Name));
    }
    for (const char* expected :
         {"VELARIN", "ThinkPad X260", "Identity and hardware of this machine", "●", "MACHINE HEALTH", "Needs attention",
          "Manufacturer", "LENOVO", "SMBIOS type 1 (System) : Manufacturer", "Export profile (JSON)",
          "Health report (HTML)", "HARDWARE", "Win32_BaseBoard"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
    // Neither the page, its cards nor its buttons carry a role.
    for (const char* name : {"identity_card", "export_profile_button", "hardware_card"}) {
        // No node, NoRole and Client are accepted alike: in none of them is the item presented as
        // a button or a group.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(at(name));
        EXPECT_TRUE(!node || node->role() == QAccessible::NoRole || node->role() == QAccessible::Client) << name;
    }
}

TEST_F(SystemPageTest, FrenchTextsAndTheFixedEyebrow) {
    fill(false);
    show_page(0);
    EXPECT_EQ(inside(at("page_header"), "eyebrow")->property("text").toString(), "VELARIN");
    EXPECT_EQ(inside(at("page_header"), "subtitle")->property("text").toString(),
              "Identification et matériel de cette machine");
    EXPECT_EQ(all("identity_row").at(1)->property("label").toString(), "MTM (type-modèle)");
    EXPECT_EQ(at("hardware_heading")->property("text").toString(), "MATÉRIEL");
    EXPECT_EQ(inside(at("export_profile_button"), "button_label")->property("text").toString(),
              "Exporter le profil (JSON)");
    EXPECT_EQ(at("health_card_summary")->property("text").toString(), "À surveiller");
}

TEST_F(SystemPageTest, SwitchingTheAppearanceRecoloursThePageAtOnce) {
    show_page(0);
    // The page stays open through both passes, so its colours have to follow the change. Going
    // from light to dark makes sure of one real switch, whatever appearance the window started in.
    for (const bool dark : {false, true}) {
        set_dark(dark);
        for (const char* card : {"machine_health_card", "identity_card", "note_card", "hardware_card"}) {
            EXPECT_EQ(argb_of(at(card), "color"), token("panel_fill")) << card;
            // border is an object with properties of its own, so it is fetched as a QObject first
            // and the colour is read from that.
            EXPECT_EQ(argb(at(card)->property("border").value<QObject*>()->property("color").value<QColor>()),
                      token("glass_border"))
                << card;
        }
        EXPECT_EQ(argb_of(inside(at("page_header"), "title"), "color"), token("contrast"));
        EXPECT_EQ(argb_of(at("read_only_scope_note"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(at("backend_text"), "color"), token("text"));
        EXPECT_EQ(argb_of(inside(all("HardwareRow").first(), "divider"), "color"), token("border"));
        EXPECT_EQ(argb_of(inside(all("HardwareRow").first(), "value"), "color"), token("text"));
        EXPECT_EQ(argb_of(inside(at("export_profile_button"), "button_body"), "color"), token("accent_hover_tint"));
    }
}

TEST_F(SystemPageTest, EachVisitBuildsAFreshPageAtTheTopWithItsEntrance) {
    resize(1000, 600);
    show_page(0);
    // The page is 600 - 72 = 528 px high. Its content must be taller, or there would be nothing to
    // scroll and the offset set next would mean little.
    ASSERT_GT(flickable()->property("contentHeight").toDouble(), 600 - 72);
    flickable()->setProperty("contentY", 200);
    click(find(QStringLiteral("nav_item")));  // the System entry again: nothing changes
    settle();
    EXPECT_EQ(flickable()->property("contentY").toDouble(), 200);

    write(main_window::page_index, 2);
    settle();
    write(main_window::page_index, 0);
    settle();
    // Looked up after the return, because the page of the first visit is not the one now shown.
    QQuickItem* p = page();
    // settle() has run and the entrance is still at its start, 16 px to the right, so the
    // animation advances with clock() and not with real time.
    EXPECT_DOUBLE_EQ(p->property("reveal").toDouble(), 0);
    EXPECT_DOUBLE_EQ(p->x(), 16);
    EXPECT_EQ(flickable()->property("contentY").toDouble(), 0);
    // 170 on the clock is enough to finish the entrance: x is back at 0 and the opacity is full.
    clock().advance(170);
    settle();
    EXPECT_DOUBLE_EQ(p->x(), 0);
    EXPECT_DOUBLE_EQ(p->opacity(), 1);
}

}  // namespace
}  // namespace velarin::ui::test
