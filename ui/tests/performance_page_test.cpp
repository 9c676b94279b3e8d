// The Performance page filled with the sample machine: the column and its cells at several window
// widths, the tiles with and without a battery, the usage-mode buttons (plan indexes, highlight,
// clicks and keys), the per-core grid for 0 to 8 cores and its cards (layout, curve fit, colours,
// long clock texts), the counters note, the details list and note, texts in both languages and
// accessibility.
#include "sample_window_fixture.hpp"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include <cmath>

#include <algorithm>

namespace velarin::ui::test {
namespace {

class PerformancePageTest : public SampleWindowTest {
protected:
    // `n` cores: the sample's four rows repeated, relabelled Core 0 to Core n - 1.
    static std::vector<rows::CoreLoad> cores(int n, bool english = true) {
        const std::vector<rows::CoreLoad> sample = sample::sample_core_loads(english);
        std::vector<rows::CoreLoad> out;
        for (int i = 0; i < n; ++i) {
            rows::CoreLoad row = sample[static_cast<std::size_t>(i % 4)];
            row.label = QStringLiteral("%1 %2").arg(english ? "Core" : "Cœur").arg(i);
            out.push_back(row);
        }
        return out;
    }
    void set_cores(const std::vector<rows::CoreLoad>& rows) {
        main().core_loads()->set_rows(rows);
        settle();
    }

    QQuickItem* column() const { return at("content_column"); }
    // The column's cells in order, as the page holds them now.
    QList<QQuickItem*> cells() const {
        QList<QQuickItem*> list;
        for (QQuickItem* child : column()->childItems()) {
            if (child->isVisible()) list.append(child);
        }
        return list;
    }
    // The box the card's curve is drawn in, in `box`'s coordinates: where the curve item puts its
    // path's origin, as wide and high as 1000 x 100 at its scale.
    static QRectF curve_box_in(QQuickItem* bar, QQuickItem* box) {
        QQuickItem* curve = inside(bar, "core_curve");
        const QSizeF scale = curve->property("path_scale").toSizeF();
        return {rect_in(curve, box).topLeft() + curve->property("origin").toPointF(),
                QSizeF(1000 * scale.width(), 100 * scale.height())};
    }
    QList<QQuickItem*> buttons() const { return {at("eco_button"), at("balanced_button"), at("performance_button")}; }

    // A key press (and its release) as the window receives it, auto-repeated or not.
    void send_key(Qt::Key key, const QString& text, bool repeat) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
        QGuiApplication::sendEvent(window(), &press);
        if (!repeat) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, false);
            QGuiApplication::sendEvent(window(), &release);
        }
        settle();
    }
};

TEST_F(PerformancePageTest, ColumnCellsAndRowsFollowTheWindowWidth) {
    for (const int w : {860, 1000, 1180}) {
        resize(w, 1400);
        QQuickItem* p = show_page(3);
        ASSERT_TRUE(p);
        const double c = w - 296;
        EXPECT_EQ(rect_in(column(), p).topLeft(), QPointF(30, 30)) << w;
        const char* names[] = {"page_header",           "summary_row",  "usage_heading_label", "usage_card",
                               "power_heading_label",   "power_row",    "cores_heading_label", "core_grid",
                               "details_heading_label", "details_card", "details_note_place"};
        const QList<QQuickItem*> present = cells();
        ASSERT_EQ(present.size(), 11) << w;
        double y = 0;
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(present[i]->objectName().toStdString(), names[i]) << w;
            EXPECT_EQ(rect_in(present[i], column()), QRectF(0, y, c, present[i]->height())) << w << " " << names[i];
            y += present[i]->height() + 16;
        }
        EXPECT_EQ(p->property("content_height").toDouble(), 30 + y - 16 + 30) << w;
        EXPECT_EQ(flickable()->property("contentWidth").toDouble(), w - 236) << w;

        // Tiles (W - 308) / 2 wide, 12 apart, as tall as their row.
        const double tile = (w - 308) / 2.0;
        for (const char* row : {"summary_row", "power_row"}) {
            QQuickItem* r = at(row);
            const QList<QQuickItem*> tiles = r->childItems();
            ASSERT_EQ(tiles.size(), 2);
            EXPECT_EQ(rect_in(tiles[0], r), QRectF(0, 0, tile, r->height())) << w << row;
            EXPECT_EQ(rect_in(tiles[1], r), QRectF(tile + 12, 0, tile, r->height())) << w << row;
            EXPECT_EQ(r->height(), std::max(tiles[0]->implicitHeight(), tiles[1]->implicitHeight()));
        }

        // The usage card: the button row at (18, 18), the status line at (18, 64), 18 px under it.
        QQuickItem* card = at("usage_card");
        EXPECT_EQ(rect_in(at("mode_button_row"), card), QRectF(18, 18, c - 36, 36)) << w;
        QQuickItem* status = at("plan_status_text");
        EXPECT_EQ(rect_in(status, card), QRectF(18, 64, c - 36, status->height())) << w;
        EXPECT_EQ(card->height(), 64 + status->height() + 18) << w;

        // The buttons start from their label + 32 and share the rest of the row equally, 8 apart.
        const QList<QQuickItem*> b = buttons();
        double natural = 0;
        for (QQuickItem* button : b) natural += button->implicitWidth();
        const double extra = (c - 36 - 16 - natural) / 3;
        ASSERT_GT(extra, 0);
        double x = 0;
        for (QQuickItem* button : b) {
            EXPECT_EQ(rect_in(button, at("mode_button_row")), QRectF(x, 0, button->implicitWidth() + extra, 36)) << w;
            x += button->width() + 8;
        }
        EXPECT_DOUBLE_EQ(x - 8, c - 36) << w;
    }
}

TEST_F(PerformancePageTest, TheGridPlacesCardsFourToARow) {
    struct Case {
        int n;
        int columns;
        double height;
    };
    const Case cases[] = {{8, 4, 234}, {5, 4, 234}, {4, 4, 112}, {3, 3, 112}, {2, 2, 112}, {1, 1, 112}, {0, 0, 0}};
    resize(1180, 1400);
    show_page(3);
    const double c = 1180 - 296;
    for (const Case& k : cases) {
        set_cores(cores(k.n));
        QQuickItem* grid = at("core_grid");
        EXPECT_EQ(grid->height(), k.height) << k.n;
        const QList<QQuickItem*> bars = all("CoreLoadBar");
        ASSERT_EQ(bars.size(), k.n);
        if (k.n == 0) continue;

        // The columns share the width in equal parts, whatever the cards' texts, on whole pixels
        // (884 px make columns of 213.5 px): 10 px apart, the last one ending where the grid does,
        // as every other card of the page.
        const double width = (c - 10 * (k.columns - 1)) / k.columns;
        for (int i = 0; i < k.n; ++i) {
            const QRectF r = rect_in(bars[i], grid);
            const double left = (i % 4) * (width + 10);
            EXPECT_EQ(r.x(), std::round(left)) << k.n << " bar " << i;
            EXPECT_EQ(r.x() + r.width(), std::round(left + width)) << k.n << " bar " << i;
            if (i % 4 == k.columns - 1) {
                EXPECT_EQ(r.x() + r.width(), c) << k.n << " bar " << i;
            }
            EXPECT_EQ(r.y(), (i / 4) * 122) << k.n << " bar " << i;
            EXPECT_EQ(r.height(), 112) << k.n << " bar " << i;
            EXPECT_EQ(inside(bars[i], "core_label_text")->property("text").toString(),
                      QStringLiteral("Core %1").arg(i));
        }
    }
}

// A machine of many processors: the grid is as tall as all its rows, but only the rows in view
// (and one beyond each edge) have cards; scrolling brings the cards of the rows that come into
// view, with their own records, and a second's new figures change neither widths nor places.
// The page tells the program the cards on screen, without those beyond the edges.
TEST_F(PerformancePageTest, OnlyTheRowsInViewHaveCards) {
    QSignalSpy told(window(), SIGNAL(core_rows_in_view(int, int)));
    resize(1180, 800);
    show_page(3);
    std::vector<rows::CoreLoad> rows = cores(256);
    set_cores(rows);
    QQuickItem* grid = at("core_grid");
    EXPECT_EQ(grid->height(), 64 * 112 + 63 * 10);
    auto* view = qobject_cast<QQuickItem*>(flickable());
    const double view_height = view->height();
    const auto check = [&](const char* what) {
        const QList<QQuickItem*> bars = all("CoreLoadBar");
        ASSERT_FALSE(bars.isEmpty()) << what;
        EXPECT_LE(bars.size(), (static_cast<int>(view_height / 122) + 4) * 4) << what;
        const double top = view->property("contentY").toDouble();
        const QQuickItem* content = view->property("contentItem").value<QQuickItem*>();
        std::vector<int> shown;
        for (QQuickItem* bar : bars) {
            const int index = bar->property("row_index").toInt();
            shown.push_back(index);
            EXPECT_EQ(inside(bar, "core_label_text")->property("text").toString(), QStringLiteral("Core %1").arg(index))
                << what;
            EXPECT_EQ(inside(bar, "core_load_figure")->property("text").toString(),
                      rows[static_cast<std::size_t>(index)].load_text)
                << what;
            EXPECT_EQ(rect_in(bar, grid).y(), (index / 4) * 122) << what;
        }
        std::ranges::sort(shown);
        // Every card whose row is in view is there, and the page told exactly those.
        ASSERT_FALSE(told.isEmpty()) << what;
        const int first = told.last().at(0).toInt();
        const int count = told.last().at(1).toInt();
        for (int index = 0; index < 256; ++index) {
            const double y = rect_in(grid, content).y() + (index / 4) * 122;
            const bool in_view = y + 112 > top && y < top + view_height;
            if (in_view) {
                EXPECT_TRUE(std::ranges::binary_search(shown, index)) << what << " " << index;
            }
            EXPECT_EQ(index >= first && index < first + count, in_view) << what << " " << index;
        }
    };
    check("at the top");
    const double grid_top = rect_in(grid, view->property("contentItem").value<QQuickItem*>()).y();
    view->setProperty("contentY", grid_top + 30 * 122 + 40);
    settle();
    check("in the middle");
    view->setProperty("contentY", view->property("contentHeight").toDouble() - view_height);
    settle();
    check("at the end");

    // A new second: other figures, same cards in the same places.
    const QList<QQuickItem*> before = all("CoreLoadBar");
    std::vector<QRectF> places;
    for (QQuickItem* bar : before) places.push_back(rect_in(bar, grid));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].load_text = i % 2 == 0 ? QStringLiteral("100 %") : QStringLiteral("1 %");
        rows[i].frequency = QStringLiteral("0.80 GHz");
    }
    set_cores(rows);
    EXPECT_EQ(all("CoreLoadBar"), before);
    for (int i = 0; i < before.size(); ++i) EXPECT_EQ(rect_in(before[i], grid), places[static_cast<std::size_t>(i)]);
    check("after a second");
}

TEST_F(PerformancePageTest, LongClockTextsNeverPushCardsOutOfThePage) {
    fill(false);
    std::vector<rows::CoreLoad> rows = cores(4, false);
    for (rows::CoreLoad& row : rows) row.frequency = QStringLiteral("non disponible sur cette machine");
    set_cores(rows);

    // Wide enough: each card keeps its whole clock line.
    resize(1600, 900);
    show_page(3);
    for (QQuickItem* bar : all("CoreLoadBar")) {
        EXPECT_FALSE(inside(bar, "core_frequency_text")->property("truncated").toBool());
        EXPECT_GE(bar->width(), bar->implicitWidth());
    }

    // At the narrowest window the four columns share the width in equal parts and the clock lines
    // are cut; every card stays inside the grid.
    resize(860, 900);
    QQuickItem* grid = at("core_grid");
    const QList<QQuickItem*> bars = all("CoreLoadBar");
    ASSERT_EQ(bars.size(), 4);
    ASSERT_GT(4 * bars[0]->implicitWidth() + 30, 564) << "the texts must ask for more than the width";
    for (int i = 0; i < 4; ++i) {
        const double left = std::round(i * (534 / 4.0 + 10));
        const double width = std::round(i * (534 / 4.0 + 10) + 534 / 4.0) - left;  // 133.5 px to the pixel
        EXPECT_EQ(rect_in(bars[i], grid), QRectF(left, 0, width, 112)) << i;
        QQuickItem* clock = inside(bars[i], "core_frequency_text");
        EXPECT_TRUE(clock->property("truncated").toBool()) << i;
        EXPECT_EQ(clock->width(), width - 24) << i;
        // The figure keeps its width and ends at the inner right edge.
        const QRectF figure = rect_in(inside(bars[i], "core_load_figure"), bars[i]);
        EXPECT_EQ(figure.right(), width - 12) << i;
        EXPECT_FALSE(inside(bars[i], "core_label_text")->property("truncated").toBool()) << i;
    }
    EXPECT_LE(rect_in(bars[3], page()).right(), 860 - 236 - 30);
}

TEST_F(PerformancePageTest, CardLayoutAndCurveFit) {
    resize(1180, 1400);
    show_page(3);
    QQuickItem* bar = all("CoreLoadBar").at(0);
    const double w = bar->width();
    QQuickItem* label = inside(bar, "core_label_text");
    QQuickItem* figure = inside(bar, "core_load_figure");
    QQuickItem* clock = inside(bar, "core_frequency_text");
    EXPECT_EQ(bar->implicitWidth(),
              std::max(label->implicitWidth() + figure->implicitWidth(), clock->implicitWidth()) + 24);

    const double header = std::max(label->implicitHeight(), figure->implicitHeight());
    EXPECT_EQ(rect_in(inside(bar, "core_card_header"), bar), QRectF(12, 12, w - 24, header));
    const double box_height = 112 - 24 - 12 - header - clock->implicitHeight();
    ASSERT_GE(box_height, 34);
    QQuickItem* box = inside(bar, "core_curve_box");
    EXPECT_EQ(rect_in(box, bar), QRectF(12, 12 + header + 6, w - 24, box_height));
    EXPECT_EQ(rect_in(clock, bar), QRectF(12, 12 + header + 6 + box_height + 6, w - 24, clock->implicitHeight()));

    // Extra width is shared by the two texts: the figure, right-aligned, ends at the inner edge.
    const double extra = w - 24 - label->implicitWidth() - figure->implicitWidth();
    EXPECT_EQ(rect_in(label, bar), QRectF(12, 12, label->implicitWidth() + extra / 2, header));
    EXPECT_EQ(rect_in(figure, bar).right(), w - 12);
    EXPECT_EQ(figure->property("horizontalAlignment").toInt(), Qt::AlignRight);

    // The 1000 x 100 box scaled uniformly into the box less 1.5, centred: a wide box gives the
    // curve the whole inset width and a tenth of it in height.
    const double scale = std::min((w - 24 - 1.5) / 1000, (box_height - 1.5) / 100);
    ASSERT_EQ(scale, (w - 24 - 1.5) / 1000);
    EXPECT_EQ(curve_box_in(bar, box),
              QRectF(0.75, 0.75 + (box_height - 1.5 - 100 * scale) / 2, 1000 * scale, 100 * scale));
    QObject* stroke = inside(bar, "core_curve");
    EXPECT_EQ(stroke->property("path_scale").toSizeF(), QSizeF(scale, scale));
    EXPECT_DOUBLE_EQ(stroke->property("stroke_width").toDouble(), 1.5);

    // A box more than ten times as wide as high: the curve takes the whole inset height, centred.
    bar->setWidth(1200);
    settle();
    const double tall = (box_height - 1.5) / 100;
    EXPECT_EQ(curve_box_in(bar, box),
              QRectF(0.75 + (1200 - 24 - 1.5 - 1000 * tall) / 2, 0.75, 1000 * tall, box_height - 1.5));
}

TEST_F(PerformancePageTest, CurveColourFollowsTheLoad) {
    struct Case {
        float load;
        const char* token;
    };
    const Case cases[] = {{0, "green"},     {49.9F, "green"}, {50, "amber"},
                          {79.9F, "amber"}, {80, "salmon"},   {100, "salmon"}};
    show_page(3);
    for (const bool dark : {true, false}) {
        set_dark(dark);
        for (const Case& c : cases) {
            std::vector<rows::CoreLoad> rows = cores(1);
            rows[0].load = c.load;
            set_cores(rows);
            QQuickItem* bar = at("CoreLoadBar");
            QObject* stroke = inside(bar, "core_curve");
            EXPECT_EQ(argb_of(stroke, "stroke_color"), token(c.token)) << c.load << (dark ? " dark" : " light");
        }
        QQuickItem* bar = at("CoreLoadBar");
        EXPECT_EQ(argb_of(bar, "color"), token("panel_fill"));
        EXPECT_EQ(argb_of(inside(bar, "core_label_text"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(inside(bar, "core_load_figure"), "color"), token("contrast"));
        EXPECT_EQ(argb_of(inside(bar, "core_frequency_text"), "color"), token("text_muted"));
    }
}

TEST_F(PerformancePageTest, TheCountersNoteStandsInWhileThereIsNoCore) {
    resize(1000, 1400);
    show_page(3);
    EXPECT_TRUE(all("CoreCountersNote").isEmpty());
    ASSERT_EQ(all("CoreLoadBar").size(), 4);

    set_cores({});
    QQuickItem* note = at("CoreCountersNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(all("CoreLoadBar").isEmpty());
    QQuickItem* text = inside(note, "counters_note_text");
    EXPECT_EQ(text->property("text").toString(), "Per-core counters are not exposed on this machine.");
    EXPECT_EQ(text->property("lineCount").toInt(), 1);
    EXPECT_EQ(rect_in(text, note), QRectF(18, 18, 1000 - 332, text->height()));
    EXPECT_EQ(note->height(), text->height() + 36);
    // Right under the heading; the flat grid keeps its cell and the spacing around it.
    const QRectF heading = rect_in(at("cores_heading_label"), column());
    const QRectF placed = rect_in(note, column());
    EXPECT_EQ(placed, QRectF(0, heading.bottom() + 16, 1000 - 296, note->height()));
    EXPECT_EQ(rect_in(at("core_grid"), column()).y(), placed.bottom() + 16);
    EXPECT_EQ(rect_in(at("details_heading_label"), column()).y(), placed.bottom() + 32);
    EXPECT_EQ(argb_of(note, "color"), token("panel_fill"));
    EXPECT_EQ(argb_of(text, "color"), token("text_muted"));

    // A sentence longer than the width wraps, and the note grows by its lines.
    main().globals().texts->setProperty("per_core_unavailable_note",
                                        QString("Per-core counters are not exposed on this machine. ").repeated(6));
    settle();
    EXPECT_GE(text->property("lineCount").toInt(), 2);
    EXPECT_EQ(note->height(), text->height() + 36);
    EXPECT_EQ(rect_in(at("core_grid"), column()).y(), rect_in(note, column()).bottom() + 16);

    // The first core takes the note away; the grid moves up to the heading.
    set_cores(cores(1));
    EXPECT_TRUE(all("CoreCountersNote").isEmpty());
    EXPECT_EQ(all("CoreLoadBar").size(), 1);
    EXPECT_EQ(rect_in(at("core_grid"), column()).y(), heading.bottom() + 16);
}

TEST_F(PerformancePageTest, TilesWithAndWithoutABattery) {
    show_page(3);
    struct Tile {
        const char* name;
        const char* label;
        const char* value;
        const char* note;
        const char* accent;
    };
    const auto check = [&](const Tile& t) {
        QQuickItem* tile = at(t.name);
        EXPECT_EQ(inside(tile, "label")->property("text").toString(), QString::fromUtf8(t.label)) << t.name;
        EXPECT_EQ(inside(tile, "value")->property("text").toString(), QString::fromUtf8(t.value)) << t.name;
        EXPECT_EQ(inside(tile, "note")->property("text").toString(), QString::fromUtf8(t.note)) << t.name;
        EXPECT_EQ(argb_of(inside(tile, "accent_bar"), "color"), token(t.accent)) << t.name;
    };
    const Tile present[] = {
        {"average_load_tile", "Average load", "49 %", "4 logical cores", "salmon"},
        {"busiest_core_tile", "Busiest core", "Core 0 · 92 %", "4 logical cores", "amber"},
        {"cpu_power_tile", "Processor (energy counters)", "14.6 W", "processor energy counters (PawnIO)", "amber"},
        {"battery_power_tile", "Battery", "18.4 W", "64 %", "salmon"},
    };
    for (const Tile& t : present) check(t);

    write(main_window::battery_present, false);
    write(main_window::battery_power_note, QStringLiteral("no battery detected"));
    write(main_window::logical_core_count, 0);
    settle();
    check({"battery_power_tile", "Battery", "not available on this machine", "no battery detected", "salmon"});
    check({"average_load_tile", "Average load", "49 %", "0 logical cores", "salmon"});
    check({"busiest_core_tile", "Busiest core", "Core 0 · 92 %", "0 logical cores", "amber"});

    write(main_window::battery_present, true);
    write(main_window::logical_core_count, 8);
    settle();
    check({"battery_power_tile", "Battery", "18.4 W", "64 %", "salmon"});
    check({"busiest_core_tile", "Busiest core", "Core 0 · 92 %", "8 logical cores", "amber"});
}

TEST_F(PerformancePageTest, ASentenceInAFiguresPlaceShowsWholeInANarrowTile) {
    fill(false);
    write(main_window::battery_present, false);
    resize(860, 800);
    show_page(3);
    QQuickItem* value = inside(at("battery_power_tile"), "value");
    ASSERT_EQ(value->property("text").toString(), "non disponible sur cette machine");
    ASSERT_GT(value->implicitWidth(), value->width()) << "too wide at its full size";
    EXPECT_LE(value->property("contentWidth").toDouble(), value->width());
    EXPECT_LT(value->property("contentWidth").toDouble(), value->implicitWidth());
    // Figures that fit keep their size, and both tiles keep the same height.
    QQuickItem* figure = inside(at("cpu_power_tile"), "value");
    EXPECT_EQ(figure->property("contentWidth").toDouble(), figure->implicitWidth());
    EXPECT_EQ(value->height(), figure->height());
    EXPECT_EQ(at("battery_power_tile")->height(), at("cpu_power_tile")->height());
}

// The slow counter's refusal is cut in the power tile at the window's default width and at 860 px,
// in both languages: resting the pointer on the tile shows it whole.
TEST_F(PerformancePageTest, ACutPowerNoteShowsWholeUnderThePointer) {
    const QString refusal =
        QStringLiteral("données invalides : compteur d'énergie lent (lecture de 1010.0 ms, au plus 20 ms)");
    for (const bool english : {true, false}) {
        for (const int width : {1120, 860}) {
            SCOPED_TRACE(std::string(english ? "en " : "fr ") + std::to_string(width));
            fill(english);
            write(main_window::cpu_power_text, QStringLiteral("\u2014"));
            write(main_window::cpu_power_source, refusal);
            resize(width, 800);
            show_page(3);
            QQuickItem* note = inside(at("cpu_power_tile"), "note");
            EXPECT_TRUE(note->property("truncated").toBool());
            inside(at("cpu_power_tile"), "note_hint")->setProperty("delay", 0);
            QTest::mouseMove(window(), QPoint(5, 5));
            settle();
            QTest::mouseMove(window(), centre_of(note));
            settle();
            QObject* tip = page()->findChild<QObject*>(QStringLiteral("elision_tooltip"));
            ASSERT_TRUE(tip);
            EXPECT_EQ(tip->property("text").toString(), refusal);
            QTest::mouseMove(window(), QPoint(5, 5));
            settle();
        }
    }
}

TEST_F(PerformancePageTest, TheHighlightFollowsTheUsageModeAndEveryButtonRaisesItsPlan) {
    struct Case {
        int mode;
        int primary;  // index on screen, -1 for none
    };
    const Case cases[] = {{-1, -1}, {0, 1}, {1, 2}, {2, 0}, {3, -1}};
    show_page(3);
    for (const bool dark : {true, false}) {
        set_dark(dark);
        for (const Case& c : cases) {
            write(main_window::usage_mode, c.mode);
            settle();
            for (int i = 0; i < 3; ++i) {
                QQuickItem* b = buttons()[i];
                const bool primary = i == c.primary;
                EXPECT_EQ(b->property("primary").toBool(), primary) << c.mode << " " << i;
                EXPECT_EQ(argb_of(inside(b, "button_body"), "color"),
                          token(primary ? "accent_strong" : "accent_hover_tint"))
                    << c.mode << " " << i;
                EXPECT_EQ(argb_of(inside(b, "button_label"), "color"), token(primary ? "on_accent" : "accent_text"))
                    << c.mode << " " << i;
                EXPECT_EQ(inside(b, "button_shadow")->isVisible(), primary) << c.mode << " " << i;
            }
        }
    }

    // Eco, Balanced and Performance raise 2, 0 and 1; the highlight stays until the program
    // writes usage_mode, and the highlighted button raises its plan again.
    write(main_window::usage_mode, 0);
    settle();
    QSignalSpy applied(window(), SIGNAL(apply_usage_mode(int)));
    for (QQuickItem* b : buttons()) click(b);
    click(at("balanced_button"));
    ASSERT_EQ(applied.size(), 4);
    EXPECT_EQ(applied[0][0].toInt(), 2);
    EXPECT_EQ(applied[1][0].toInt(), 0);
    EXPECT_EQ(applied[2][0].toInt(), 1);
    EXPECT_EQ(applied[3][0].toInt(), 0);
    EXPECT_TRUE(at("balanced_button")->property("primary").toBool());
    EXPECT_FALSE(at("performance_button")->property("primary").toBool());

    const QStringList labels = {"Eco", "Balanced", "Performance"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inside(buttons()[i], "button_label")->property("text").toString(), labels[i]);
    }
    EXPECT_EQ(at("plan_status_text")->property("text").toString(), "Active plan: Balanced");
    write(main_window::plan_status, QStringLiteral("Read-only mode: change refused."));
    settle();
    EXPECT_EQ(at("plan_status_text")->property("text").toString(), "Read-only mode: change refused.");
}

TEST_F(PerformancePageTest, KeysActivateOncePerPressAndTabVisitsTheButtonsInOrder) {
    show_page(3);
    QSignalSpy applied(window(), SIGNAL(apply_usage_mode(int)));
    EXPECT_TRUE(all("EcoModeFocusRing").isEmpty()) << "no button has focus on a fresh page";

    at("eco_button")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    const char* rings[] = {"EcoModeFocusRing", "BalancedModeFocusRing", "PerformanceModeFocusRing"};
    const int plans[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) key(Qt::Key_Tab);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(all(rings[r]).size(), r == i ? 1 : 0) << "focus on " << i << ", ring " << r;
        }
        EXPECT_EQ(rect_in(at(rings[i]), buttons()[i]), QRectF(-2, -2, buttons()[i]->width() + 4, 40));

        // Space once, Return once; a held key's repeats add nothing.
        applied.clear();
        send_key(Qt::Key_Space, QStringLiteral(" "), false);
        send_key(Qt::Key_Return, QStringLiteral("\r"), false);
        ASSERT_EQ(applied.size(), 2) << i;
        send_key(Qt::Key_Space, QStringLiteral(" "), false);
        for (int repeat = 0; repeat < 5; ++repeat) send_key(Qt::Key_Space, QStringLiteral(" "), true);
        for (int repeat = 0; repeat < 5; ++repeat) send_key(Qt::Key_Return, QStringLiteral("\r"), true);
        ASSERT_EQ(applied.size(), 3) << i;
        // Held where the window system sends presses alone, not flagged, until the release.
        for (int repeat = 0; repeat < 5; ++repeat) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QGuiApplication::sendEvent(window(), &press);
        }
        send_key(Qt::Key_Space, QStringLiteral(" "), false);
        ASSERT_EQ(applied.size(), 4) << i;
        for (const QList<QVariant>& call : applied) EXPECT_EQ(call[0].toInt(), plans[i]) << i;
    }
}

// Held for two seconds as an X11 server reports it (unflagged releases, each followed by a press
// with its timestamp), Space or Return switches the plan once.
TEST_F(PerformancePageTest, AKeyHeldAsX11ReportsItSwitchesThePlanOnce) {
    show_page(3);
    QSignalSpy applied(window(), SIGNAL(apply_usage_mode(int)));
    const int plans[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        inside(buttons()[i], "button_focus")->forceActiveFocus(Qt::TabFocusReason);
        for (const auto& [key, text] : {std::pair{Qt::Key_Space, " "}, std::pair{Qt::Key_Return, "\r"}}) {
            applied.clear();
            hold_key_as_x11(*window(), key, QString::fromLatin1(text));
            ASSERT_EQ(applied.size(), 1) << i << " " << key;
            EXPECT_EQ(applied.at(0).at(0).toInt(), plans[i]);
        }
    }
}

TEST_F(PerformancePageTest, DetailsListAndNote) {
    resize(1000, 1400);
    show_page(3);
    QList<QQuickItem*> rows = all("PerformanceDetailRow");
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0]->property("label").toString(), "Processor");
    EXPECT_EQ(rows[0]->property("value").toString(), "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz");
    double y = 6;
    for (QQuickItem* row : rows) {
        EXPECT_EQ(rect_in(row, at("details_card")), QRectF(18, y, 1000 - 332, row->implicitHeight()));
        y += row->height();
    }
    EXPECT_EQ(at("details_card")->height(), y + 6);
    QQuickItem* note = at("details_note");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->property("text").toString().startsWith("Utilization and frequency are reported by Windows."));
    EXPECT_EQ(note->width(), 1000 - 296);

    // An empty note is hidden, yet its cell and the spacing above it stay; a lone space shows.
    const QRectF card = rect_in(at("details_card"), column());
    for (const char* text : {"", " "}) {
        sample::set_section(main(), kPerformancePage, {{detail_row("Processor", "x", "")}, text});
        settle();
        EXPECT_EQ(note->isVisible(), text[0] != 0) << '"' << text << '"';
        EXPECT_EQ(rect_in(at("details_note_place"), column()).y(), rect_in(at("details_card"), column()).bottom() + 16);
    }
    EXPECT_EQ(all("PerformanceDetailRow").size(), 1);
    EXPECT_EQ(at("details_card")->height(), 12 + 32);
    EXPECT_LT(at("details_card")->height(), card.height());

    // No entry 3 in source_rows: no row and no note.
    main().source_rows()->set_rows({{}, {}, {}});
    settle();
    EXPECT_TRUE(all("PerformanceDetailRow").isEmpty());
    EXPECT_EQ(at("details_card")->height(), 12);
    EXPECT_FALSE(note->isVisible());
}

TEST_F(PerformancePageTest, HeaderAndFrenchTexts) {
    show_page(3);
    QQuickItem* header = at("page_header");
    EXPECT_EQ(inside(header, "eyebrow")->property("text").toString(), "PERFORMANCE");
    EXPECT_EQ(inside(header, "title")->property("text").toString(), "Performance");
    EXPECT_EQ(inside(header, "subtitle")->property("text").toString(),
              "Per-core load and frequencies reported by Windows");

    fill(false);
    show_page(3);
    header = at("page_header");
    EXPECT_EQ(inside(header, "eyebrow")->property("text").toString(), "PERFORMANCE");
    EXPECT_EQ(inside(header, "subtitle")->property("text").toString(),
              "Charge par cœur et fréquences rapportées par Windows");
    const std::pair<const char*, const char*> texts[] = {
        {"usage_heading_label", "MODE D'UTILISATION"},  {"power_heading_label", "CONSOMMATION"},
        {"cores_heading_label", "CHARGE PAR CŒUR"},     {"details_heading_label", "DÉTAILS"},
        {"plan_status_text", "Plan actif : Équilibré"},
    };
    for (const auto& [name, text] : texts) {
        EXPECT_EQ(at(name)->property("text").toString(), QString::fromUtf8(text)) << name;
    }
    const char* labels[] = {"Éco", "Équilibré", "Performant"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inside(buttons()[i], "button_label")->property("text").toString(), QString::fromUtf8(labels[i]));
    }
    EXPECT_EQ(inside(at("average_load_tile"), "note")->property("text").toString(), "4 cœurs logiques");
    EXPECT_EQ(inside(all("CoreLoadBar").at(3), "core_label_text")->property("text").toString(), "Cœur 3");
    write(main_window::battery_present, false);
    settle();
    EXPECT_EQ(inside(at("battery_power_tile"), "value")->property("text").toString(),
              "non disponible sur cette machine");

    // Fewer than four navigation entries: no title, the rest stays.
    std::vector<rows::NavEntry> entries = sample_nav_entries();
    entries.resize(3);
    main().nav_items()->set_rows(entries);
    settle();
    EXPECT_EQ(inside(header, "title")->property("text").toString(), "");
    EXPECT_EQ(inside(header, "eyebrow")->property("text").toString(), "PERFORMANCE");
}

TEST_F(PerformancePageTest, TextsAndButtonsAreExposedEachNamedByWhatItShows) {
    QAccessible::setActive(true);
    show_page(3);
    click(at("eco_button"));  // with a focus ring
    QStringList names;
    for (QQuickItem* text : text_items(page())) {
        if (!text->isVisible()) continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(text);
        ASSERT_TRUE(node);
        if (text->objectName() == "button_label") continue;  // named by its button
        EXPECT_EQ(node->role(), QAccessible::StaticText) << text->objectName().toStdString();
        EXPECT_EQ(node->text(QAccessible::Name), text->property("text").toString());
        EXPECT_TRUE(node->text(QAccessible::Description).isEmpty());
        names.append(node->text(QAccessible::Name));
    }
    for (const char* expected :
         {"PERFORMANCE", "Per-core load and frequencies reported by Windows", "USAGE MODE", "Active plan: Balanced",
          "Core 0 · 92 %", "18.4 W", "Core 3", "92 %", "2.79 GHz", "DETAILS"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
    // Through the window's accessibility tree each mode button is one button named by its label,
    // with a press action (its label is not exposed again); the cards show only as their texts,
    // with no action of their own.
    QStringList buttons;
    QStringList seen;
    for (const AccessibleNode& node : accessible_tree(*window())) {
        QStringList own = node.actions;
        own.removeAll(QAccessibleActionInterface::setFocusAction());
        if (node.role == QAccessible::Button && (node.name == "Eco" || node.name == "Balanced")) {
            buttons.append(node.name);
            EXPECT_TRUE(own.contains(QAccessibleActionInterface::pressAction())) << node.name.toStdString();
            continue;
        }
        EXPECT_NE(node.name, "Eco") << node.role;
        for (const char* name : {"Active plan: Balanced", "Core 0", "2.79 GHz"}) {
            if (node.name != QString::fromUtf8(name)) continue;
            seen.append(node.name);
            EXPECT_EQ(node.role, QAccessible::StaticText) << name;
            // Qt itself offers "set focus" on every text; the page adds no action.
            EXPECT_TRUE(own.isEmpty()) << name;
        }
    }
    EXPECT_EQ(buttons, QStringList({QStringLiteral("Eco"), QStringLiteral("Balanced")}));
    seen.removeDuplicates();
    EXPECT_EQ(seen.size(), 3);
}

}  // namespace
}  // namespace velarin::ui::test
