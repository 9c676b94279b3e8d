// The Thermal page filled with the sample machine (six minutes of thermal history built by the
// desktop core): its geometry at two window widths, the verdict's colours, the cause line and the
// note that keep their place, the history cards, the caption, the two buttons and their rings,
// the detail rows of the thermal section, accessibility and the French texts.
#include "sample_window_fixture.hpp"
#include "velarin/ui/monitor/thermal.hpp"

#include <QAccessible>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include <string>

namespace velarin::ui::test {
namespace {

class ThermalPageTest : public SampleWindowTest {
protected:
    double button_width(const char* name) { return std::ceil(inside(at(name), "button_label")->implicitWidth()) + 32; }
    QString caption() { return at("history_caption")->property("text").toString(); }
    // Sections 0..count-1, with entry 4 (when there is one) holding `rows` and `note`.
    void set_sections(int count, const std::vector<rows::DetailRow>& rows, const QString& note) {
        std::vector<rows::PageSection> sections(static_cast<std::size_t>(count));
        if (count > 4) sections[4] = {.rows = rows, .note = note};
        main().source_rows()->set_rows(sections);
        settle();
    }
};

TEST_F(ThermalPageTest, BlocksLinesCardsAndButtonsFollowTheWindowWidth) {
    double explanation_height = 0;
    for (const int w : {1200, 1100}) {
        resize(w, 1400);
        QQuickItem* p = show_page(4);
        ASSERT_TRUE(p);
        const double block = w - 296;
        QQuickItem* column = at("content_column");
        EXPECT_EQ(rect_in(column, p).topLeft(), QPointF(30, 30)) << w;
        double y = 0;
        for (const char* name : {"page_header", "throttling_card", "history_cards", "history_actions", "detail_card",
                                 "section_note_place"}) {
            EXPECT_EQ(rect_in(at(name), column), QRectF(0, y, block, at(name)->height())) << w << " " << name;
            y += at(name)->height() + 16;
        }
        // 60 of padding, five spacings and the cards' 230, with the other five blocks.
        EXPECT_EQ(p->property("content_height").toDouble(),
                  370 + at("page_header")->height() + at("throttling_card")->height() +
                      at("history_actions")->height() + at("detail_card")->height() +
                      at("section_note_place")->height())
            << w;

        // The card's five lines, 20 px in and 8 px apart.
        QQuickItem* card = at("throttling_card");
        double line_y = 20;
        for (const char* name : {"throttling_title", "throttling_status_row", "throttling_measurements",
                                 "throttling_cause_place", "throttling_explanation"}) {
            EXPECT_EQ(rect_in(at(name), card), QRectF(20, line_y, w - 336, at(name)->height())) << w << " " << name;
            line_y += at(name)->height() + 8;
        }
        EXPECT_EQ(card->height(), line_y - 8 + 20) << w;
        EXPECT_GE(at("throttling_explanation")->height(), explanation_height) << w;
        explanation_height = at("throttling_explanation")->height();
        // The dot, then the headline 8 px to its right, both as tall as the row.
        QQuickItem* row = at("throttling_status_row");
        const double dot = at("throttling_dot")->width();
        EXPECT_EQ(rect_in(at("throttling_dot"), row), QRectF(0, 0, dot, row->height()));
        EXPECT_EQ(rect_in(at("throttling_headline"), row), QRectF(dot + 8, 0, w - 336 - dot - 8, row->height()));

        // Three cards in equal shares, 12 px apart (W = 1200: 293.33 wide at 0, 305.33, 610.67).
        const QList<QQuickItem*> cards = all("ThermalCard");
        ASSERT_EQ(cards.size(), 3);
        const double share = (block - 24) / 3;
        for (int i = 0; i < 3; ++i) {
            const QRectF r = rect_in(cards[i], at("history_cards"));
            EXPECT_NEAR(r.x(), i * (share + 12), 1e-3) << w << " card " << i;
            EXPECT_NEAR(r.width(), share, 1e-3) << w << " card " << i;
            EXPECT_EQ(r.y(), 0);
            EXPECT_EQ(r.height(), 230);
        }
        if (w == 1200) {
            const double xs[] = {0, 305.33, 610.67};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(rect_in(cards[i], at("history_cards")).x(), xs[i], 0.01) << i;
                EXPECT_NEAR(cards[i]->width(), 293.33, 0.01) << i;
            }
        }
        EXPECT_EQ(at("history_cards")->height(), 230);

        // The buttons at their labels' widths at the right end; the caption takes the rest.
        QQuickItem* actions = at("history_actions");
        const double reset = button_width("reset_button");
        const double exp = button_width("export_button");
        EXPECT_EQ(rect_in(at("reset_button"), actions), QRectF(block - reset, 0, reset, 36)) << w;
        EXPECT_EQ(rect_in(at("export_button"), actions), QRectF(block - reset - 12 - exp, 0, exp, 36)) << w;
        EXPECT_EQ(rect_in(at("history_caption"), actions), QRectF(0, 0, block - reset - exp - 24, 36)) << w;
        EXPECT_EQ(actions->height(), 36);

        // Detail rows 18 px in, W - 332 wide, touching.
        ASSERT_EQ(all("ThermalDetailRow").size(), 3);
        expect_rows_stacked("ThermalDetailRow", "detail_card", w - 332);
    }
}

TEST_F(ThermalPageTest, VerdictColourFollowsTheLevelAndTheAppearance) {
    struct Case {
        int level;
        const char* token;
    };
    const Case cases[] = {{0, "green"}, {1, "salmon"}, {2, "amber"}, {3, "amber"}, {-1, "amber"}};
    show_page(4);
    for (const bool dark : {true, false}) {
        set_dark(dark);
        for (const Case& c : cases) {
            write(main_window::throttling_level, c.level);
            settle();
            EXPECT_EQ(argb_of(at("throttling_dot"), "color"), token(c.token)) << c.level << " dark " << dark;
            EXPECT_EQ(argb_of(at("throttling_headline"), "color"), token(c.token)) << c.level << " dark " << dark;
        }
        EXPECT_EQ(argb_of(at("throttling_card"), "color"), token("panel_fill"));
        EXPECT_EQ(argb(at("throttling_card")->property("border").value<QObject*>()->property("color").value<QColor>()),
                  token("glass_border"));
        EXPECT_EQ(argb_of(at("throttling_title"), "color"), token("contrast"));
        EXPECT_EQ(argb_of(at("throttling_measurements"), "color"), token("text"));
        EXPECT_EQ(argb_of(at("throttling_cause"), "color"), token("text"));
        EXPECT_EQ(argb_of(at("throttling_explanation"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(at("history_caption"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(at("section_note"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(at("detail_card"), "color"), token("panel_fill"));
        EXPECT_EQ(argb_of(inside(at("export_button"), "button_body"), "color"), token("accent_hover_tint"));
        EXPECT_EQ(argb_of(inside(at("reset_button"), "button_label"), "color"), token("accent_text"));
    }
}

TEST_F(ThermalPageTest, CauseAndNoteHideWithoutMovingAnything) {
    resize(1200, 1400);
    show_page(4);
    EXPECT_EQ(at("throttling_cause")->property("text").toString(),
              "Probable cause: thermal — 91.3 °C (threshold 90 °C)");
    EXPECT_TRUE(at("throttling_cause")->isVisible());
    const double card = at("throttling_card")->height();
    const double explanation_y = at("throttling_explanation")->y();
    const double history_y = at("history_cards")->y();

    write(main_window::throttling_cause, QString());
    settle();
    EXPECT_FALSE(at("throttling_cause")->isVisible());
    EXPECT_EQ(at("throttling_card")->height(), card);
    EXPECT_EQ(at("throttling_explanation")->y(), explanation_y);
    EXPECT_EQ(at("history_cards")->y(), history_y);
    // It comes back between the measurements and the explanation.
    write(main_window::throttling_cause, QStringLiteral("Probable cause: battery discharging on AC"));
    settle();
    EXPECT_TRUE(at("throttling_cause")->isVisible());
    EXPECT_LT(at("throttling_measurements")->y(), at("throttling_cause_place")->y());
    EXPECT_LT(at("throttling_cause_place")->y(), at("throttling_explanation")->y());

    // The note likewise keeps its cell and the 16 px before it.
    const double content = page()->property("content_height").toDouble();
    const QString note = at("section_note")->property("text").toString();
    EXPECT_TRUE(note.startsWith("ACPI thermal zones from firmware."));
    EXPECT_TRUE(at("section_note")->isVisible());
    std::vector<rows::DetailRow> rows;
    for (int i = 0; i < main().source_rows()->rows_of(4)->count(); ++i)
        rows.push_back(main().source_rows()->rows_of(4)->at(i));
    set_sections(12, rows, QString());
    EXPECT_FALSE(at("section_note")->isVisible());
    EXPECT_EQ(all("ThermalDetailRow").size(), 3);
    EXPECT_EQ(page()->property("content_height").toDouble(), content);
    EXPECT_EQ(rect_in(at("section_note_place"), at("content_column")).y(),
              at("detail_card")->y() + at("detail_card")->height() + 16);
}

TEST_F(ThermalPageTest, DetailRowsAndNoteComeFromTheFifthSection) {
    resize(1200, 1400);
    show_page(4);
    const QList<QQuickItem*> rows = all("ThermalDetailRow");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->property("label").toString(), "CPU temperature");
    EXPECT_EQ(rows[0]->property("value").toString(), "91.3 °C");
    EXPECT_EQ(rows[1]->property("source").toString(), "MSAcpi_ThermalZoneTemperature");

    // Mixed heights stack without gaps; one changed row is updated in place.
    const std::vector<rows::DetailRow> mixed = {{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("src")},
                                                {QStringLiteral("B"), QStringLiteral("2"), QString()},
                                                {QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("src")}};
    set_sections(12, mixed, QStringLiteral("note"));
    QList<QQuickItem*> now = all("ThermalDetailRow");
    ASSERT_EQ(now.size(), 3);
    const double ys[] = {6, 54, 86};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rect_in(now[i], at("detail_card")).y(), ys[i]) << i;
    EXPECT_EQ(at("detail_card")->height(), 140);
    std::vector<rows::DetailRow> changed = mixed;
    changed[1].value = QStringLiteral("two");
    set_sections(12, changed, QStringLiteral("note"));
    EXPECT_EQ(all("ThermalDetailRow"), now);
    EXPECT_EQ(now[1]->property("value").toString(), "two");

    // No entry 4: no rows, an empty card 12 px high, no note.
    set_sections(4, {}, QString());
    EXPECT_TRUE(all("ThermalDetailRow").isEmpty());
    EXPECT_EQ(at("detail_card")->height(), 12);
    EXPECT_TRUE(at("detail_card")->isVisible());
    EXPECT_FALSE(at("section_note")->isVisible());
    EXPECT_EQ(at("section_note")->property("text").toString(), "");

    // The title is navigation entry 4's label, empty without one.
    QQuickItem* header = at("page_header");
    EXPECT_EQ(inside(header, "title")->property("text").toString(), "Thermal");
    std::vector<rows::NavEntry> entries = sample_nav_entries();
    entries.resize(4);
    main().nav_items()->set_rows(entries);
    settle();
    EXPECT_EQ(inside(header, "title")->property("text").toString(), "");
    EXPECT_EQ(inside(header, "eyebrow")->property("text").toString(), "Velarin");
    EXPECT_EQ(inside(header, "subtitle")->property("text").toString(), "Values read from this machine, read-only");
}

TEST_F(ThermalPageTest, HistoryCardsFollowTheModelAndKeepTheirRowWhenEmpty) {
    resize(1200, 1400);
    show_page(4);
    QList<QQuickItem*> cards = all("ThermalCard");
    ASSERT_EQ(cards.size(), 3);
    struct Expected {
        const char* title;
        const char* value;
        const char* footnote;
        const char* colour;
        bool title_cut;  // at W = 1200
    };
    // The monitoring's source line shows under the title, its maximum at the card's foot.
    // The values give way to the titles, which all show whole.
    const Expected expected[] = {{"Processor temperature", "91.3 °C", "max 91.3 °C", "green", false},
                                 {"Processor frequency", "1780 MHz", "max 3006 MHz", "azure", false},
                                 {"Processor power", "14.6 W", "max 25.6 W", "amber", false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inside(cards[i], "title")->property("text").toString(), expected[i].title);
        EXPECT_EQ(inside(cards[i], "value")->property("text").toString(), QString::fromUtf8(expected[i].value));
        EXPECT_EQ(inside(cards[i], "subtitle")->property("text").toString(), "Processor");
        EXPECT_EQ(inside(cards[i], "footnote")->property("text").toString(), QString::fromUtf8(expected[i].footnote));
        QObject* stroke = inside(cards[i], "curve");
        EXPECT_EQ(argb_of(stroke, "stroke_color"), token(expected[i].colour)) << i;
        // A title too wide for its share is cut before the value, never drawn under it.
        QQuickItem* title = inside(cards[i], "title");
        EXPECT_LE(rect_in(title, cards[i]).right() + 8, rect_in(inside(cards[i], "value"), cards[i]).left() + 1e-6)
            << i;
        EXPECT_EQ(title->property("truncated").toBool(), expected[i].title_cut) << i;
    }

    // A changed record updates its card in place.
    std::vector<rows::StatCard> records = sample::sample_thermal_cards(true);
    records[2].value = QStringLiteral("9.9 W");
    main().thermal_cards()->set_rows(records);
    settle();
    EXPECT_EQ(all("ThermalCard"), cards);
    EXPECT_EQ(inside(cards[2], "value")->property("text").toString(), "9.9 W");

    // After a reset the model is empty: no card, and the row keeps its 230 px.
    const double actions_y = at("history_actions")->y();
    main().thermal_cards()->set_rows({});
    settle();
    EXPECT_TRUE(all("ThermalCard").isEmpty());
    EXPECT_EQ(at("history_cards")->height(), 230);
    EXPECT_EQ(at("history_actions")->y(), actions_y);
    // Two cards share the row in halves.
    records.resize(2);
    main().thermal_cards()->set_rows(records);
    settle();
    cards = all("ThermalCard");
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(rect_in(cards[1], at("history_cards")), QRectF(458, 0, 446, 230));
}

// The big figure gives way first: at the window's default width every title shows whole on one
// line in both languages, the figure drawn smaller (never under 12 px) in the room left to it; at
// the smallest width each title still shows whole, on two lines at most, beside a 12 px figure.
TEST_F(ThermalPageTest, TitlesShowWholeAtTheDefaultWidthAndReadableAtTheSmallest) {
    for (const bool english : {true, false}) {
        fill(english);
        for (const int w : {1120, 860}) {
            resize(w, 1400);
            show_page(4);
            const QList<QQuickItem*> cards = all("ThermalCard");
            ASSERT_EQ(cards.size(), 3);
            for (QQuickItem* card : cards) {
                QQuickItem* title = inside(card, "title");
                QQuickItem* value = inside(card, "value");
                const std::string what = (english ? "en " : "fr ") + std::to_string(w) + " " +
                                         title->property("text").toString().toStdString();
                EXPECT_FALSE(title->property("truncated").toBool()) << what;
                EXPECT_EQ(title->property("lineCount").toInt() == 1, w == 1120) << what;
                EXPECT_LE(title->property("lineCount").toInt(), 2) << what;
                EXPECT_LE(rect_in(title, card).right() + 8, rect_in(value, card).left() + 1e-6) << what;
                // The figure fits its cell, at 12 px or more.
                const double drawn = value->property("contentWidth").toDouble();
                const QFont font = value->property("font").value<QFont>();
                QFont smallest = font;
                smallest.setPixelSize(12);
                const double floor = QFontMetricsF(smallest).horizontalAdvance(value->property("text").toString());
                EXPECT_LE(drawn, value->width() + 0.5) << what;
                EXPECT_GE(drawn, floor - 0.5) << what;
                EXPECT_FALSE(inside(card, "subtitle")->property("text").toString().isEmpty());
                EXPECT_GT(inside(card, "subtitle")->width(), 40) << what;
            }
        }
    }
}

// Titles that wrap in some cards and not in others: every card's header takes two lines, so the
// three charts start at one height.
TEST_F(ThermalPageTest, HeadersLineUpWhicheverTitlesWrap) {
    resize(860, 1400);
    show_page(4);
    std::vector<rows::StatCard> records = sample::sample_thermal_cards(true);
    ASSERT_EQ(records.size(), 3U);
    for (const char* power : {"14.6 W", "5 W"}) {
        records[2].value = QString::fromLatin1(power);
        main().thermal_cards()->set_rows(records);
        settle();
        const QList<QQuickItem*> cards = all("ThermalCard");
        ASSERT_EQ(cards.size(), 3);
        const double chart_y = rect_in(inside(cards[0], "chart"), cards[0]).y();
        const double header_height = inside(cards[0], "header")->height();
        for (QQuickItem* card : cards) {
            EXPECT_EQ(rect_in(inside(card, "chart"), card).y(), chart_y) << power;
            EXPECT_EQ(inside(card, "header")->height(), header_height) << power;
        }
    }
    // The short figure leaves the last title room on one line: the others still wrap.
    const QList<QQuickItem*> cards = all("ThermalCard");
    EXPECT_EQ(inside(cards[2], "title")->property("lineCount").toInt(), 1);
    EXPECT_EQ(inside(cards[0], "title")->property("lineCount").toInt(), 2);
}

TEST_F(ThermalPageTest, CaptionShowsTheStatusOverTheNoteOnOneLine) {
    resize(1200, 1400);
    show_page(4);
    const QString note = main().get("thermal_history_note").toString();
    ASSERT_TRUE(note.startsWith("One sample per second"));
    struct Case {
        QString status;
        QString shown;
    };
    const Case cases[] = {{QString(), note},
                          {QStringLiteral(" "), QStringLiteral(" ")},
                          {QStringLiteral("Thermal history reset."), QStringLiteral("Thermal history reset.")},
                          {QStringLiteral("CSV saved: C:\\Users\\someone\\AppData\\Roaming\\Velarin\\exports\\"
                                          "thermique-1797379200.csv, every sample of the last eight hours"),
                           QString()}};
    for (const Case& c : cases) {
        write(main_window::thermal_status, c.status);
        settle();
        EXPECT_EQ(caption(), c.shown.isNull() ? c.status : c.shown) << c.status.toStdString();
        // Never wrapped: one line, centred in the 36 px row, cut with an ellipsis when too long.
        EXPECT_EQ(at("history_caption")->property("lineCount").toInt(), 1);
        EXPECT_EQ(at("history_caption")->height(), 36);
        EXPECT_EQ(at("history_caption")->property("verticalAlignment").toInt(), Qt::AlignVCenter);
    }
    EXPECT_TRUE(at("history_caption")->property("truncated").toBool());
    write(main_window::thermal_status, QString());
    settle();
    EXPECT_TRUE(at("history_caption")->property("truncated").toBool());
    write(main_window::thermal_status, QStringLiteral("Export failed: disk full"));
    settle();
    EXPECT_FALSE(at("history_caption")->property("truncated").toBool());
}

// The power card's footnote when the slow counter's refusal stands for the figure (shortened to 48
// characters as every card's note), cut at the window's default width and at 860 px in both
// languages: resting the pointer on it shows it whole.
// The note is shortened to the card's 48 characters, and cut further by the card where it is
// narrow: under the pointer it shows whole, its times included.
TEST_F(ThermalPageTest, ACutFootnoteShowsWholeUnderThePointer) {
    const std::string whole = "données invalides : compteur d'énergie lent (lecture de 1010.0 ms, au plus 20 ms)";
    const QString note = QString::fromStdString(shorten_label(whole));
    ASSERT_TRUE(note.startsWith(QStringLiteral("données invalides : compteur d'énergie lent")));
    for (const bool english : {true, false}) {
        for (const int width : {1120, 860}) {
            SCOPED_TRACE(std::string(english ? "en " : "fr ") + std::to_string(width));
            fill(english);
            std::vector<rows::StatCard> records = sample::sample_thermal_cards(english);
            records[2].value = QStringLiteral("\u2014");
            records[2].footnote = note;
            records[2].full_footnote = QString::fromStdString(whole);
            main().thermal_cards()->set_rows(records);
            resize(width, 900);
            show_page(4);
            QQuickItem* card = all("ThermalCard").value(2);
            ASSERT_TRUE(card);
            QQuickItem* footnote = inside(card, "footnote");
            EXPECT_EQ(footnote->property("text").toString(), note);
            EXPECT_TRUE(footnote->property("truncated").toBool());
            inside(card, "footnote_hint")->setProperty("delay", 0);
            QTest::mouseMove(window(), QPoint(5, 5));
            settle();
            QTest::mouseMove(window(), centre_of(footnote));
            settle();
            QObject* tip = card->findChild<QObject*>(QStringLiteral("elision_tooltip"));
            ASSERT_TRUE(tip);
            EXPECT_EQ(tip->property("text").toString(), QString::fromStdString(whole));
            QTest::mouseMove(window(), QPoint(5, 5));
            settle();
        }
    }
}

TEST_F(ThermalPageTest, ACutCaptionShowsInFullWrappedUnderThePointer) {
    resize(1200, 1400);
    show_page(4);
    at("caption_hint")->setProperty("delay", 0);
    const auto tooltip = [&]() -> QObject* { return page()->findChild<QObject*>(QStringLiteral("elision_tooltip")); };
    const auto hover_caption = [&] {
        QTest::mouseMove(window(), QPoint(5, 5));
        settle();
        QTest::mouseMove(window(), centre_of(at("history_caption")));
        settle();
    };
    // The note is cut: the tooltip holds all of it, wrapped at 420 px rather than one very wide line.
    const QString note = main().get("thermal_history_note").toString();
    hover_caption();
    QObject* tip = tooltip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->property("visible").toBool());
    EXPECT_EQ(tip->property("text").toString(), note);
    const double tip_width = tip->property("width").toDouble();
    EXPECT_LE(tip_width, 420 + 16);
    QQuickItem* text = tip->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(text);
    EXPECT_GT(text->property("lineCount").toInt(), 2);
    EXPECT_LE(text->x() + text->width(), tip_width);
    EXPECT_GE(tip->property("height").toDouble(), text->height());
    // Centred over the caption at the width it has, not at its one-line width.
    EXPECT_NEAR(tip->property("x").toDouble(), (at("history_caption")->width() - tip_width) / 2, 0.5);
    // A status that fits: no tooltip.
    write(main_window::thermal_status, QStringLiteral("Thermal history reset."));
    settle();
    hover_caption();
    EXPECT_EQ(tooltip(), nullptr);
}

TEST_F(ThermalPageTest, ButtonsRaiseTheirCallbacksAndShowOneRingAtATime) {
    resize(1200, 1400);
    show_page(4);
    QSignalSpy exported(window(), SIGNAL(export_thermal_csv()));
    QSignalSpy reset(window(), SIGNAL(reset_thermal_history()));
    EXPECT_EQ(inside(at("export_button"), "button_label")->property("text").toString(), "Export CSV");
    EXPECT_EQ(inside(at("reset_button"), "button_label")->property("text").toString(), "Reset");
    EXPECT_TRUE(all("ThermalExportFocusRing").isEmpty());
    EXPECT_TRUE(all("ThermalResetFocusRing").isEmpty());

    click(at("export_button"));
    EXPECT_EQ(exported.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(all("ThermalExportFocusRing").size(), 1);
    EXPECT_EQ(rect_in(at("ThermalExportFocusRing"), at("export_button")),
              QRectF(-2, -2, at("export_button")->width() + 4, 40));
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_EQ(exported.size(), 3);
    // Held down: every repeated press raises it again.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QGuiApplication::sendEvent(window(), &repeat);
    }
    EXPECT_EQ(exported.size(), 6);
    key(Qt::Key_A);
    key(Qt::Key_F5);
    EXPECT_EQ(exported.size(), 6);

    key(Qt::Key_Tab);
    EXPECT_TRUE(all("ThermalExportFocusRing").isEmpty());
    ASSERT_EQ(all("ThermalResetFocusRing").size(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(reset.size(), 1);
    click(at("reset_button"));
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(exported.size(), 6);
}

TEST_F(ThermalPageTest, TextsAreStaticTextNamedByWhatTheyShow) {
    QAccessible::setActive(true);
    resize(1200, 1400);
    show_page(4);
    const QStringList names = static_text_names();
    for (const char* expected :
         {"Velarin", "Thermal", "THROTTLING DETECTION", "●", "Sustained slowdown detected", "Export CSV", "Reset",
          "Processor temperature", "CPU temperature", "MSAcpi_ThermalZoneTemperature"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
    expect_no_role(
        {"throttling_card", "throttling_status_row", "throttling_cause_place", "export_button", "detail_card"});
}

TEST_F(ThermalPageTest, FrenchTextsAndButtonsAsWideAsTheirLabels) {
    resize(1200, 1400);
    show_page(4);
    const double english_export = at("export_button")->width();
    fill(false);
    show_page(4);
    EXPECT_EQ(inside(at("page_header"), "title")->property("text").toString(), "Thermique");
    EXPECT_EQ(inside(at("page_header"), "subtitle")->property("text").toString(),
              "Valeurs lues sur cette machine, en lecture seule");
    EXPECT_EQ(at("throttling_headline")->property("text").toString(), "Ralentissement soutenu détecté");
    EXPECT_EQ(inside(at("export_button"), "button_label")->property("text").toString(), "Exporter en CSV");
    EXPECT_EQ(inside(at("reset_button"), "button_label")->property("text").toString(), "Réinitialiser");
    EXPECT_EQ(at("export_button")->width(), button_width("export_button"));
    EXPECT_EQ(at("reset_button")->width(), button_width("reset_button"));
    EXPECT_GT(at("export_button")->width(), english_export);
    EXPECT_EQ(inside(all("ThermalCard").at(0), "title")->property("text").toString(), "Température processeur");
}

}  // namespace
}  // namespace velarin::ui::test
