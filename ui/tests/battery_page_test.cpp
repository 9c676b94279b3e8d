// The Battery page filled with the sample machine (on battery at 64 %): its geometry at two window
// widths, the charge badge, the tiles' captions, the charge gauge, the power card's least height,
// the HEALTH rows, colours in both appearances, accessibility and the French texts.
#include "sample_window_fixture.hpp"

#include <QAccessible>

#include <limits>

namespace velarin::ui::test {
namespace {

// Each test sets a window size or language if it needs one, opens page 5 with show_page, then
// reads named items and compares their geometry, text or colour with expected values. Input
// changes go through write, or through set_rows on the window's models, and settle follows before
// the page is read again, so the checks see bindings and layout brought up to date. Expected sizes
// are derived from the window width, mostly as width - 296 for a full-width block.
class BatteryPageTest : public SampleWindowTest {
protected:
    QString text_of(QQuickItem* item) { return item->property("text").toString(); }
};

TEST_F(BatteryPageTest, BlocksTilesAndRowsFollowTheWindowWidth) {
    // The width 1200 has to come before 1100: its pass replaces this start value, which would
    // otherwise be what the narrower layout is compared with, and no height could reach it.
    double explanation_height = std::numeric_limits<double>::max();
    for (const int w : {1200, 1100}) {
        resize(w, 1400);
        QQuickItem* p = show_page(5);
        ASSERT_TRUE(p);
        // A block is 904 wide at 1200 and 804 at 1100.
        const double block = w - 296;
        QQuickItem* column = at("content_column");
        EXPECT_EQ(rect_in(column, p).topLeft(), QPointF(30, 30)) << w;
        double y = 0;
        for (const char* name : {"header_row", "tiles_row", "power_stat_card", "charge_gauge_place",
                                 "power_explanation", "health_heading", "detail_card"}) {
            // The height is taken from the item itself, so this checks only left edge, top and
            // width. A block that grows moves the expected top of those after it through y.
            EXPECT_EQ(rect_in(at(name), column), QRectF(0, y, block, at(name)->height())) << w << " " << name;
            y += at(name)->height() + 16;
        }
        EXPECT_EQ(at("charge_gauge_place")->height(), 8);
        // The 164 is the part that does not depend on text: 30 above and 30 below, six gaps of 16
        // between the seven blocks (96), and the 8 of the gauge's place.
        EXPECT_EQ(p->property("content_height").toDouble(),
                  164 + at("header_row")->height() + at("tiles_row")->height() + at("power_stat_card")->height() +
                      at("power_explanation")->height() + at("health_heading")->height() + at("detail_card")->height())
            << w;
        // The explanation wraps taller, never shorter, as the window narrows.
        if (w == 1100) {
            // Equal heights pass too, because 100 px less width need not add a line.
            EXPECT_GE(at("power_explanation")->height(), explanation_height);
        }
        explanation_height = at("power_explanation")->height();

        // Badge at the top right, its text's width + 24; the header takes the rest.
        QQuickItem* header_row = at("header_row");
        // The text's width is rounded up to a whole pixel before the 12 px on either side are
        // added, so the text is never given less room than it asks for.
        const double badge = std::ceil(at("charge_badge_text")->implicitWidth()) + 24;
        EXPECT_EQ(rect_in(at("charge_badge"), header_row), QRectF(block - badge, 0, badge, 30)) << w;
        EXPECT_EQ(rect_in(at("charge_badge_text"), at("charge_badge")), QRectF(12, 0, badge - 24, 30)) << w;
        // Header and badge meet without a gap: block - badge is both the header's width and the
        // badge's left edge.
        EXPECT_EQ(rect_in(at("page_header"), header_row), QRectF(0, 0, block - badge, header_row->height())) << w;
        EXPECT_EQ(header_row->height(), std::max(30.0, at("page_header")->implicitHeight()));

        // Two tiles of (W - 308) / 2, 12 apart, as tall as the row.
        const double tile = (w - 308) / 2.0;
        // At 1200 a tile is 446 wide, and 446 + 12 + 446 gives the 904 of the block. At 1100 it is
        // 396, for 804.
        EXPECT_EQ(rect_in(at("power_tile"), at("tiles_row")), QRectF(0, 0, tile, at("tiles_row")->height())) << w;
        EXPECT_EQ(rect_in(at("charge_tile"), at("tiles_row")), QRectF(tile + 12, 0, tile, at("tiles_row")->height()))
            << w;

        ASSERT_EQ(all("BatteryDetailRow").size(), 7);
        // The rows are 36 narrower than the card around them: 868 against 904 at 1200.
        expect_rows_stacked("BatteryDetailRow", "detail_card", w - 332);
    }
}

// Presence decides whether the badge shows, charging decides its text and so the width of its
// place. The case without a battery but charging keeps the two apart: the badge is hidden, yet the
// header has the width that goes with "charging".
TEST_F(BatteryPageTest, BadgeAndCaptionsFollowPresenceAndCharging) {
    resize(1200, 1400);
    show_page(5);
    struct Case {
        bool present;
        bool charging;
        const char* badge;  // null: hidden
    };
    const Case cases[] = {
        {true, true, "charging"}, {true, false, "on battery"}, {false, true, nullptr}, {false, false, nullptr}};
    // The badge's place is as wide as its text (+ 24), shown or not.
    const double on_battery_header = at("page_header")->width();
    // The sample machine starts on battery, so the header's width for that text is read before
    // this write and the width for "charging" after it.
    write(main_window::battery_charging, true);
    settle();
    const double charging_header = at("page_header")->width();
    // If both texts were equally wide, the width checks in the loop could not tell which of them
    // the place follows.
    ASSERT_NE(charging_header, on_battery_header);
    for (const Case& c : cases) {
        write(main_window::battery_present, c.present);
        write(main_window::battery_charging, c.charging);
        settle();
        EXPECT_EQ(at("charge_badge")->isVisible(), c.badge != nullptr) << c.present << c.charging;
        if (c.badge) {
            EXPECT_EQ(text_of(at("charge_badge_text")), c.badge);
        }
        // The badge's place stays when it hides: the header keeps its width.
        EXPECT_EQ(at("page_header")->width(), c.charging ? charging_header : on_battery_header);
        // Without a battery both captions say so; the values stay.
        EXPECT_EQ(text_of(inside(at("power_tile"), "note")),
                  c.present ? "BatteryState · powrprof" : "not available on this machine");
        EXPECT_EQ(text_of(inside(at("charge_tile"), "note")), c.present ? "96 min" : "not available on this machine");
        EXPECT_EQ(text_of(inside(at("power_tile"), "value")), "18.4 W");
        EXPECT_EQ(text_of(inside(at("charge_tile"), "value")), "64 %");
    }
    // The loop ends without a battery, so these also show that the labels do not change with
    // presence as the captions do.
    EXPECT_EQ(text_of(inside(at("power_tile"), "label")), "Instantaneous power");
    EXPECT_EQ(text_of(inside(at("charge_tile"), "label")), "Charge level");
}

// The fill takes its percentage of the 704 px track and shares the rest equally between both
// sides: 50 gives 352 wide at (704 - 352) / 2 = 176, and 1 gives 7.04 at 348.48. Values over 100
// fill the track; zero, negative values and NaN hide the gauge.
TEST_F(BatteryPageTest, GaugeFillIsCentredAndClampedToItsTrack) {
    resize(1000, 1400);
    show_page(5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double percent;
        bool shown;
        // The two fill numbers are compared only when shown is true, so the zeros in the hidden
        // cases are placeholders.
        double fill_x;
        double fill_width;
    };
    // The track is 704 wide at W = 1000.
    const Case cases[] = {{0, false, 0, 0},    {-5, false, 0, 0},   {nan, false, 0, 0},     {50, true, 176, 352},
                          {100, true, 0, 704}, {130, true, 0, 704}, {1, true, 348.48, 7.04}};
    // Read while the gauge shows the sample's 64 %, as the position that hiding it must not
    // change.
    const double explanation_y = at("power_explanation")->y();
    for (const Case& c : cases) {
        write(main_window::battery_percent, c.percent);
        settle();
        EXPECT_EQ(at("charge_gauge")->isVisible(), c.shown) << c.percent;
        // An invisible item keeps its geometry, so the rectangle is checked in the hidden cases as
        // well.
        EXPECT_EQ(rect_in(at("charge_gauge"), at("content_column")), QRectF(0, at("charge_gauge_place")->y(), 704, 8));
        if (c.shown) {
            const QRectF fill = rect_in(at("charge_gauge_fill"), at("charge_gauge"));
            // A tolerance is needed because numbers such as 348.48 and 7.04 have no exact binary
            // form.
            EXPECT_NEAR(fill.x(), c.fill_x, 1e-6) << c.percent;
            EXPECT_NEAR(fill.width(), c.fill_width, 1e-6) << c.percent;
            EXPECT_EQ(fill.height(), 8);
        }
        // Hidden or not, the blocks under it stay where they are.
        EXPECT_EQ(at("power_explanation")->y(), explanation_y) << c.percent;
    }
}

TEST_F(BatteryPageTest, PowerCardIsAtLeast210High) {
    resize(1200, 1400);
    show_page(5);
    QQuickItem* card = at("power_stat_card");
    EXPECT_EQ(text_of(inside(card, "title")), "Power draw");
    EXPECT_EQ(text_of(inside(card, "value")), "18.4 W");
    // Holds whether the sample's content is lower or higher than 210; the empty card below tests
    // the minimum by itself.
    EXPECT_EQ(card->height(), std::max(210.0, card->implicitHeight()));
    // An empty record draws an empty card, still 210 high.
    write(main_window::power_card, StatCard{});
    settle();
    // Shows that the content alone asks for less, so the 210 on the next check can only come from
    // the minimum.
    EXPECT_LT(card->implicitHeight(), 210);
    EXPECT_EQ(card->height(), 210);
    EXPECT_EQ(text_of(inside(card, "value")), "");
}

TEST_F(BatteryPageTest, HealthRowsComeFromTheSixthSectionWithoutItsNote) {
    resize(1200, 1400);
    show_page(5);
    // This local does not hide the namespace of the same name: a name before :: is looked up among
    // namespaces and types only, so rows::PageSection below still compiles.
    QList<QQuickItem*> rows = all("BatteryDetailRow");
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0]->property("label").toString(), "Power supply");
    EXPECT_EQ(rows[0]->property("value").toString(), "on battery");
    EXPECT_EQ(rows[5]->property("label").toString(), "Wear");
    EXPECT_EQ(rows[5]->property("value").toString(), "25 %");
    EXPECT_EQ(text_of(at("health_heading")), "HEALTH");

    // A note in the section is not shown anywhere on the page.
    std::vector<rows::PageSection> sections(12);
    // Index 5 is the sixth section. Its only row has an empty third text and is therefore 32 high,
    // which makes the card 12 + 32 = 44.
    sections[5] = {.rows = {{QStringLiteral("Wear"), QStringLiteral("30 %"), QString()}},
                   .note = QStringLiteral("a note of the battery section")};
    main().source_rows()->set_rows(sections);
    settle();
    // Fetched again because the list from before still holds the seven items of the sample rows.
    rows = all("BatteryDetailRow");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->height(), 32);
    EXPECT_EQ(at("detail_card")->height(), 44);
    for (QQuickItem* text : text_items(page())) EXPECT_NE(text_of(text), "a note of the battery section");

    // No sixth section: an empty card, 12 high, still under the heading.
    sections.resize(5);
    // Five sections leave indices 0 to 4, so the page asks for one beyond the end.
    main().source_rows()->set_rows(sections);
    settle();
    EXPECT_TRUE(all("BatteryDetailRow").isEmpty());
    EXPECT_EQ(at("detail_card")->height(), 12);
    EXPECT_EQ(at("detail_card")->y(), at("health_heading")->y() + at("health_heading")->height() + 16);

    // The title is navigation entry 5's label, empty without one.
    EXPECT_EQ(text_of(inside(at("page_header"), "title")), "Battery");
    std::vector<rows::NavEntry> entries = sample_nav_entries();
    // Entries 0 to 4 remain. The title goes empty while the eyebrow stays, since the eyebrow does
    // not come from the entry.
    entries.resize(5);
    main().nav_items()->set_rows(entries);
    settle();
    EXPECT_EQ(text_of(inside(at("page_header"), "title")), "");
    EXPECT_EQ(text_of(inside(at("page_header"), "eyebrow")), "ENERGY");
}

TEST_F(BatteryPageTest, SwitchingTheAppearanceRecoloursThePageAtOnce) {
    show_page(5);
    // Whatever the appearance was at the start, the second pass is a real switch on a page already
    // built. The expected colours are asked for again after each switch.
    for (const bool dark : {false, true}) {
        set_dark(dark);
        EXPECT_EQ(argb_of(at("charge_badge"), "color"), token("card_background"));
        EXPECT_EQ(argb_of(at("charge_badge_text"), "color"), token("text"));
        EXPECT_EQ(argb_of(inside(at("power_tile"), "accent_bar"), "color"), token("amber"));
        EXPECT_EQ(argb_of(inside(at("charge_tile"), "accent_bar"), "color"), token("green"));
        EXPECT_EQ(argb_of(at("charge_gauge"), "color"), token("card_background"));
        EXPECT_EQ(argb_of(at("charge_gauge_fill"), "color"), token("green"));
        EXPECT_EQ(argb_of(at("power_explanation"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(at("health_heading"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(at("detail_card"), "color"), token("panel_fill"));
        // A Rectangle's border is an object of its own, so its colour is reached in two steps
        // instead of through argb_of.
        EXPECT_EQ(argb(at("detail_card")->property("border").value<QObject*>()->property("color").value<QColor>()),
                  token("glass_border"));
    }
}

TEST_F(BatteryPageTest, TextsAreStaticTextNamedByWhatTheyShow) {
    // Accessibility is switched on by hand, before the page is built, rather than left to an
    // assistive tool being present.
    QAccessible::setActive(true);
    resize(1200, 1400);
    show_page(5);
    const QStringList names = static_text_names();
    for (const char* expected : {"ENERGY", "Battery", "on battery", "Instantaneous power", "64 %", "Power draw",
                                 "HEALTH", "Charge cycles", "412"}) {
        // Only presence is checked, not order. Labels and values are separate names, such as
        // "Charge cycles" and "412".
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
    expect_no_role({"charge_badge", "charge_gauge", "tiles_row", "detail_card"});
}

TEST_F(BatteryPageTest, FrenchTexts) {
    // Passing false fills the window with the French texts, navigation labels included; the page
    // is opened afterwards.
    fill(false);
    show_page(5);
    EXPECT_EQ(text_of(inside(at("page_header"), "eyebrow")), "ÉNERGIE");
    EXPECT_EQ(text_of(inside(at("page_header"), "title")), "Batterie");
    EXPECT_EQ(text_of(inside(at("page_header"), "subtitle")), "Consommation, charge et santé de la batterie");
    EXPECT_EQ(text_of(at("charge_badge_text")), "sur batterie");
    write(main_window::battery_charging, true);
    settle();
    EXPECT_EQ(text_of(at("charge_badge_text")), "en charge");
    EXPECT_EQ(text_of(inside(at("power_tile"), "label")), "Puissance instantanée");
    EXPECT_EQ(text_of(at("health_heading")), "SANTÉ");
    // Only the opening words are compared, so the rest of the paragraph can be reworded without
    // touching this test.
    EXPECT_TRUE(text_of(at("power_explanation")).startsWith("La puissance est lue dans BatteryState."));
    write(main_window::battery_present, false);
    settle();
    EXPECT_EQ(text_of(inside(at("charge_tile"), "note")), "non disponible sur cette machine");
}

}  // namespace
}  // namespace velarin::ui::test
