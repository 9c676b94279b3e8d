// Metric card: colours by kind, the curve mapped onto the chart, the chart's grid and scale
// labels, the card's arrangement and its texts.
#include "quick_harness.hpp"
#include "velarin/ui/components/curve_path.hpp"

#include <QFont>
#include <QImage>
#include <QQmlComponent>
#include <QtMath>
#include <QVariantMap>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace velarin::ui::test {
namespace {

class StatCardTest : public QuickTest {};

QString card_with(const QString& record, int width = 320, int height = 220) {
    return stat_card_qml(QStringLiteral("x: 10; y: 10; width: %1; height: %2").arg(width).arg(height), record);
}

constexpr auto kFull =
    "{ title: 'PROCESSOR', subtitle: 'i7-1260P · 12 cores', value: '37 %', kind: 'cpu', "
    "scale_top: '100 %', scale_bottom: '0 %', footnote: 'Load over 60 s', "
    "line_path: 'M 0 70 L 1000 30', area_path: 'M 0 70 L 1000 30 L 1000 100 L 0 100 Z', "
    "reading: 37 }";

TEST_F(StatCardTest, KindPicksTheLineColourAndTheFixedAreaGradient) {
    struct Case {
        const char* kind;
        const char* line_dark;
        const char* line_light;
        const char* rgb;
    };
    const Case cases[] = {
        {"cpu", "#ffff8a72", "#ffd64b2a", "ff8a72"},  {"ram", "#ff4da3ff", "#ff0a84ff", "4da3ff"},
        {"gpu", "#ff35d07f", "#ff248a3d", "35d07f"},  {"temp", "#ff35d07f", "#ff248a3d", "35d07f"},
        {"freq", "#ff4da3ff", "#ff0a84ff", "4da3ff"}, {"power", "#ffffb020", "#ffb26a00", "ffb020"},
        {"", "#ffffb020", "#ffb26a00", "ffb020"},     {"CPU", "#ffffb020", "#ffb26a00", "ffb020"},
        {"cpu ", "#ffffb020", "#ffb26a00", "ffb020"},
    };
    QuickHarness h;
    QQuickItem* card = h.load(card_with(QString::fromLatin1(kFull)));
    ASSERT_TRUE(card);
    QObject* curve = h.find("curve");
    ASSERT_TRUE(curve);
    for (const Case& c : cases) {
        QVariantMap record;
        record.insert(QStringLiteral("kind"), QString::fromLatin1(c.kind));
        card->setProperty("card", record);
        for (const bool dark : {true, false}) {
            h.set_dark(dark);
            EXPECT_EQ(argb_of(curve, "stroke_color"), dark ? c.line_dark : c.line_light) << "'" << c.kind << "'";
            EXPECT_EQ(argb_of(curve, "fill_top"), std::string("#59") + c.rgb) << "'" << c.kind << "'";
            EXPECT_EQ(argb_of(curve, "fill_bottom"), std::string("#14") + c.rgb) << "'" << c.kind << "'";
        }
    }
    EXPECT_DOUBLE_EQ(curve->property("stroke_width").toDouble(), 1.5);
}

// The largest difference of one colour channel between two colours.
int channel_distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Whether some pixel within one pixel of `p` is close to `colour`.
bool drawn_near(const QImage& image, QPointF p, QColor colour) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint at(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
            if (image.rect().contains(at) && channel_distance(image.pixelColor(at), colour) < 70) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(StatCardTest, TheCurveBoxIsStretchedOntoTheChartWhateverItsAspect) {
    for (const QSize size : {QSize(600, 220), QSize(240, 420)}) {
        QuickHarness h(size.width() + 20, size.height() + 20);
        QQuickItem* card = h.load(
            card_with(QStringLiteral("{ kind: 'cpu', line_path: 'M 0 100 L 1000 0' }"), size.width(), size.height()));
        ASSERT_TRUE(card);
        h.window().setColor(Qt::black);
        const QImage frame = h.settle();
        const QRectF chart = rect_in(h.find("chart"));
        const QColor salmon(0xff, 0x8a, 0x72);
        for (const double t : {0.03, 0.25, 0.5, 0.75, 0.97}) {
            const QPointF on_line(chart.left() + t * chart.width(), chart.bottom() - t * chart.height());
            EXPECT_TRUE(drawn_near(frame, on_line, salmon)) << size.width() << "x" << size.height() << " t=" << t;
        }
        // Off the diagonal nothing is drawn in the curve's colour.
        const QPointF off_line(chart.left() + 0.25 * chart.width(), chart.top() + 0.25 * chart.height());
        EXPECT_FALSE(drawn_near(frame, off_line, salmon));
    }
}

// How opaque the area is at each height of the chart: its fill, seen against the same card
// without it, fades from 35 % at the top of the chart to 8 % at the bottom, whatever the chart's
// height.
TEST_F(StatCardTest, TheAreaFadesFromTopToBottomOfTheChartAtAnyHeight) {
    const QColor area_colour(0xff, 0x8a, 0x72);
    for (const int card_height : {120, 260, 440}) {
        const auto chart_frame = [&](const QString& area, QRectF* chart) {
            QuickHarness h(340, card_height + 20);
            h.load(card_with(QStringLiteral("{ kind: 'cpu', area_path: '%1' }").arg(area), 320, card_height));
            h.window().setColor(Qt::black);
            *chart = rect_in(h.find("chart"));
            return h.settle();
        };
        QRectF chart;
        const QImage with_area = chart_frame(QStringLiteral("M 0 0 L 1000 0 L 1000 100 L 0 100 Z"), &chart);
        const QImage without = chart_frame(QString(), &chart);
        for (const double f : {0.2, 0.4, 0.7, 0.9}) {
            const QPoint at(qRound(chart.left() + 0.3 * chart.width()), qFloor(chart.top() + f * chart.height()));
            const QColor shown = with_area.pixelColor(at);
            const QColor under = without.pixelColor(at);
            // The red channel differs most between the area's colour and the dark card.
            const double opacity = double(shown.red() - under.red()) / (area_colour.red() - under.red());
            const double position = (at.y() + 0.5 - chart.top()) / chart.height();
            const double expected = (0x59 + (0x14 - 0x59) * position) / 255.0;
            EXPECT_NEAR(opacity, expected, 0.015) << "chart " << chart.height() << " px high, at " << f * 100 << " %";
        }
    }
}

TEST_F(StatCardTest, AMoveAloneOrAnEmptyPathDrawsNothing) {
    const auto chart_pixels = [](const QString& line, const QString& area) {
        QuickHarness h;
        h.load(card_with(QStringLiteral("{ kind: 'cpu', line_path: '%1', area_path: '%2' }").arg(line, area)));
        const QImage frame = h.settle();
        return frame.copy(rect_in(h.find("chart")).toAlignedRect());
    };
    const QImage empty = chart_pixels(QString(), QString());
    EXPECT_EQ(chart_pixels(QStringLiteral("M 0 0"), QStringLiteral("M 0 0")), empty);
    EXPECT_NE(chart_pixels(QStringLiteral("M 0 50 L 1000 50"), QStringLiteral("M 0 0")), empty);
    EXPECT_NE(chart_pixels(QStringLiteral("M 0 0"), QStringLiteral("M 0 50 L 1000 50 L 1000 100 L 0 100 Z")), empty);
}

// The path texts as the chart reads them: its own one-decimal numbers, and any other number form
// read as such; a token that is no finite number ends the path where it stands.
TEST(CurvePathText, ReadsMovesLinesAndClosesUpToTheFirstBadToken) {
    struct Case {
        const char* text;
        QList<QPointF> points;
    };
    const Case cases[] = {
        {"M 0.0 70.0 L 1000.0 30.5", {{0, 70}, {1000, 30.5}}},
        {"M -12.5 +3 L 7. 0.25", {{-12.5, 3}, {7, 0.25}}},
        {"M 1e2 2.5E1 L 1234567890123456789 0.1234567", {{100, 25}, {1234567890123456789.0, 0.1234567}}},
        {"M 1,2\tL 3\n4", {{1, 2}, {3, 4}}},
        {"M 0 0 L 5 x L 9 9", {{0, 0}}},
        {"M 0 0 L 5 inf", {{0, 0}}},
        {"M 0 0 L nan 1", {{0, 0}}},
        {"M 0 0 L . 1", {{0, 0}}},
        {"M 0 0 L - 1", {{0, 0}}},
        {"M 0 0 L +-3 1", {{0, 0}}},
        {"M 0 0 L 5 \u0663", {{0, 0}}},
        {"M 0 0 L 1 1.5.5", {{0, 0}}},
        {"M 0 0 C 1 1 2 2 3 3", {{0, 0}}},
        {"M 0 0 L 4", {{0, 0}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<CurveStep> steps = read_curve_steps(QString::fromUtf8(c.text));
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(c.points.size()));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].command, i == 0 ? 'M' : 'L');
            EXPECT_DOUBLE_EQ(steps[i].x, c.points[qsizetype(i)].x());
            EXPECT_DOUBLE_EQ(steps[i].y, c.points[qsizetype(i)].y());
        }
    }
    const std::vector<CurveStep> closed = read_curve_steps(u"M 0 100 L 0 50 L 10 40 Z M 20 100");
    std::string commands;
    for (const CurveStep& step : closed) commands += step.command;
    EXPECT_EQ(commands, "MLLZM");
    EXPECT_EQ(closed.back().x, 20);
    EXPECT_EQ(closed.back().y, 100);
}

TEST_F(StatCardTest, ChartGridAndScaleLabels) {
    QuickHarness h;
    QQuickItem* card = h.load(card_with(QString::fromLatin1(kFull), 320, 231));
    ASSERT_TRUE(card);
    QQuickItem* chart = h.find("chart");
    const double w = chart->width();
    const double c = chart->height();
    EXPECT_EQ(rect_in(h.find("grid_top"), chart), QRectF(0, 0, w, 1));
    EXPECT_EQ(rect_in(h.find("grid_middle"), chart), QRectF(0, c * 0.5, w, 1));
    EXPECT_EQ(rect_in(h.find("grid_bottom"), chart), QRectF(0, c - 1, w, 1));
    EXPECT_EQ(rect_in(h.find("scale_top"), chart), QRectF(0, 3, w - 6, h.find("scale_top")->implicitHeight()));
    EXPECT_EQ(rect_in(h.find("scale_bottom"), chart),
              QRectF(0, c - 14, w - 6, h.find("scale_bottom")->implicitHeight()));
    // The curve's box is the chart's (its item a pixel larger all round, for the line's width);
    // the area's gradient spans the chart's height.
    QQuickItem* curve = h.find("curve");
    EXPECT_EQ(rect_in(curve, chart), QRectF(-1, -1, w + 2, c + 2));
    EXPECT_EQ(curve->property("origin").toPointF(), QPointF(1, 1));
    EXPECT_EQ(curve->property("path_scale").toSizeF(), QSizeF(w / 1000, c / 100));
    EXPECT_DOUBLE_EQ(curve->property("fill_span").toDouble(), c);
    for (const char* name : {"scale_top", "scale_bottom"}) {
        const QFont font = h.find(name)->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), 9);
        EXPECT_EQ(font.family(), "Consolas");
        EXPECT_EQ(h.find(name)->property("horizontalAlignment").toInt(), Qt::AlignRight);
    }
    EXPECT_EQ(argb_of(h.find("grid_middle"), "color"), "#ff3b3531");
}

TEST_F(StatCardTest, ArrangementOnlyTheChartTakesExtraHeight) {
    QuickHarness h(400, 600);
    QQuickItem* card = h.load(card_with(QString::fromLatin1(kFull), 320, 200));
    ASSERT_TRUE(card);
    const auto rows = [&] {
        return std::vector<QRectF>{rect_in(h.find("header"), card), rect_in(h.find("chart"), card),
                                   rect_in(h.find("footnote"), card)};
    };
    const std::vector<QRectF> small = rows();
    EXPECT_DOUBLE_EQ(small[0].top(), 18);
    EXPECT_DOUBLE_EQ(small[1].top(), small[0].bottom() + 10);
    EXPECT_DOUBLE_EQ(small[2].top(), small[1].bottom() + 10);
    EXPECT_DOUBLE_EQ(small[2].bottom(), 200 - 18);
    for (const QRectF& r : small) {
        EXPECT_DOUBLE_EQ(r.left(), 18);
        EXPECT_DOUBLE_EQ(r.width(), 320 - 36);
    }
    // The value sits on the header's top edge, right-aligned; the title column takes the rest.
    const QRectF value = rect_in(h.find("value"), card);
    EXPECT_DOUBLE_EQ(value.top(), 18);
    EXPECT_DOUBLE_EQ(value.right(), 320 - 18);

    card->setProperty("height", 400);
    h.settle();
    const std::vector<QRectF> tall = rows();
    EXPECT_EQ(tall[0], small[0]);
    EXPECT_DOUBLE_EQ(tall[1].height(), small[1].height() + 200);
    EXPECT_EQ(tall[2].height(), small[2].height());

    // The card asks for 18 + header + 10 + 54 + 10 + footnote + 18 at least.
    EXPECT_DOUBLE_EQ(card->implicitHeight(), 18 + small[0].height() + 10 + 54 + 10 + small[2].height() + 18);
}

// A second's new figures (a longer value, another footnote) change what the card asks for, but
// not the natural width of the column's cells: only the value moves, the title's column (whose
// texts still fit beside it) and the card's column keep their arrangement.
TEST_F(StatCardTest, NewFiguresChangeTheCardsNeedsButNotItsCells) {
    QuickHarness h(400, 600);
    QQuickItem* card = h.load(card_with(QString::fromLatin1(kFull), 320, 200));
    ASSERT_TRUE(card);
    h.settle();
    const double header_cell = h.find("header_cell")->implicitWidth();
    const double footnote_cell = h.find("footnote_cell")->implicitWidth();
    const double asked = card->implicitWidth();
    const QRectF value_before = rect_in(h.find("value"), card);
    const QRectF title_column = rect_in(h.find("left_column"), card);

    card->setProperty("value", QStringLiteral("100.0 %"));
    card->setProperty("footnote", QStringLiteral("Load over the last minute, every second of it, written out"));
    // The header's parts move at once, before any frame: a layout pass inside the next frame
    // would have Qt draw one more frame after it.
    const QRectF value_now = rect_in(h.find("value"), card);
    EXPECT_GT(value_now.width(), value_before.width());
    EXPECT_DOUBLE_EQ(value_now.right(), 320 - 18);
    EXPECT_EQ(rect_in(h.find("left_column"), card), title_column);
    EXPECT_LE(title_column.right(), value_now.left());
    h.settle();
    EXPECT_EQ(h.find("header_cell")->implicitWidth(), header_cell);
    EXPECT_EQ(h.find("footnote_cell")->implicitWidth(), footnote_cell);
    EXPECT_GT(card->implicitWidth(), asked) << "the card still tells what its texts need";
    const QRectF value_after = rect_in(h.find("value"), card);
    EXPECT_GT(value_after.width(), value_before.width());
    EXPECT_DOUBLE_EQ(value_after.right(), 320 - 18) << "the header was laid out for the wider value";
    EXPECT_DOUBLE_EQ(rect_in(h.find("footnote"), card).bottom(), 200 - 18);
}

TEST_F(StatCardTest, TextsStylesAndElision) {
    QuickHarness h;
    QQuickItem* card = h.load(
        card_with(QStringLiteral("{ title: 'GRAPHICS ADAPTER LOAD OF THE DISCRETE CARD', value: '100 %', "
                                 "subtitle: 'NVIDIA GeForce RTX 2050 with a name much longer than the column', "
                                 "footnote: 'A caption much too long for the foot of this card, which is narrow' }"),
                  260, 220));
    ASSERT_TRUE(card);
    EXPECT_TRUE(h.find("subtitle")->property("truncated").toBool());
    // Too long to fit, the secondary line is elided at the value's left.
    EXPECT_DOUBLE_EQ(rect_in(h.find("left_column"), card).right(), rect_in(h.find("value"), card).left());
    EXPECT_TRUE(h.find("footnote")->property("truncated").toBool());
    EXPECT_FALSE(h.find("title")->property("truncated").toBool());
    EXPECT_EQ(h.find("title")->property("lineCount").toInt(), 1);

    struct Style {
        const char* item;
        int size;
        int weight;
        const char* family;  // null: the window's default font
    };
    const Style styles[] = {{"title", 10, 600, nullptr},
                            {"subtitle", 12, 400, "Consolas"},
                            {"value", 28, 600, "Consolas"},
                            {"footnote", 11, 400, nullptr}};
    for (const Style& s : styles) {
        const QFont font = h.find(s.item)->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), s.size) << s.item;
        EXPECT_EQ(font.weight(), s.weight) << s.item;
        if (s.family) {
            EXPECT_EQ(font.family(), s.family) << s.item;
        }
    }
    EXPECT_NEAR(h.find("title")->property("font").value<QFont>().letterSpacing(), 1.5, 0.02);

    const char* const dark[] = {"#ff8e8e93", "#fff2f2f7", "#ffffffff", "#ff8e8e93"};
    const char* const light[] = {"#ff6b6b70", "#ff1c1c1e", "#ff000000", "#ff6b6b70"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(argb_of(h.find(styles[i].item), "color"), dark[i]) << styles[i].item;
    }
    EXPECT_EQ(argb_of(card, "color"), "#14f6e2d8");
    h.set_dark(false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(argb_of(h.find(styles[i].item), "color"), light[i]) << styles[i].item;
    }
    EXPECT_EQ(argb_of(card, "color"), "#e6fffcf7");
    EXPECT_EQ(argb_of(card->property("border").value<QObject*>(), "color"), "#262b1d14");
}

// The card's record fields are required: a card given none, or a field it does not have, is not
// created, where it once showed an empty text.
TEST_F(StatCardTest, AMissingOrMisspeltFieldIsAnErrorAtCreation) {
    QuickHarness h;
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {"", "was not initialized"},
        {"titel: 'PROCESSOR'", "titel"},
    };
    for (const auto& c : cases) {
        QQmlComponent component(&h.engine());
        component.setData(
            QStringLiteral("import Velarin.Components\nStatCard { %1 }\n").arg(QLatin1String(c.fields)).toUtf8(),
            QUrl(QStringLiteral("qrc:/velarin-test/Missing.qml")));
        const std::unique_ptr<QObject> object(component.create());
        EXPECT_FALSE(object) << c.fields;
        WarningLog::take();  // the engine also logs what it refused
        EXPECT_TRUE(component.errorString().contains(QLatin1String(c.error))) << component.errorString().toStdString();
    }
}

// A record with some fields shows the others empty (the tests' card_with fills the rest).
TEST_F(StatCardTest, PartialRecordsShowTheirFields) {
    QuickHarness h;
    QQuickItem* card = h.load(stat_card_qml(QStringLiteral("width: 300; height: 200"), QStringLiteral("{}")));
    ASSERT_TRUE(card);
    for (const char* name : {"title", "subtitle", "value", "scale_top", "scale_bottom", "footnote"}) {
        EXPECT_EQ(h.find(name)->property("text").toString(), QString()) << name;
    }
    QVariantMap partial;
    partial.insert(QStringLiteral("value"), QStringLiteral("12.4 W"));
    card->setProperty("card", partial);
    h.settle();
    EXPECT_EQ(h.find("value")->property("text").toString(), "12.4 W");
    EXPECT_EQ(h.find("footnote")->property("text").toString(), QString());
}

}  // namespace
}  // namespace velarin::ui::test

namespace velarin::ui::test {
namespace {

// The chart's curve item is opaque, so that a new curve redraws nothing under it: it paints the
// card's fill over the window's background and the grid itself, and nothing of it shows. Its
// pixels where the curve is not are those of the card around it, and its grid lines lie where
// the grid's are, in both appearances.
TEST_F(StatCardTest, TheOpaqueCurveCannotBeToldFromTheCard) {
    for (const bool dark : {true, false}) {
        QuickHarness h(400, 300);
        h.set_dark(dark);
        // On the window's background, as every page puts its cards.
        ASSERT_TRUE(h.load(
            QStringLiteral("Rectangle { width: 400; height: 300; color: Theme.window_background\n"
                           "  StatCard { objectName: 'card'; x: 10; y: 10; width: 320; height: 220;"
                           " kind: 'ram'; line_path: 'M 0 90 L 1000 90'; area_path: ''; title: '';"
                           " subtitle: ''; footnote: ''; full_footnote: ''; scale_top: ''; scale_bottom: ''; value: '';"
                           " reading: 0 } }")));
        QQuickItem* card = h.find("card");
        const QImage frame = h.settle();
        QQuickItem* chart = h.find("chart");
        const QPoint padding = card->mapToScene(QPointF(9, card->height() / 2)).toPoint();
        const QPoint inside = chart->mapToScene(QPointF(chart->width() / 3, chart->height() / 4)).toPoint();
        const QPoint margin = chart->mapToScene(QPointF(chart->width() / 3, -1)).toPoint();
        EXPECT_EQ(frame.pixelColor(inside), frame.pixelColor(padding)) << dark;
        EXPECT_EQ(frame.pixelColor(margin), frame.pixelColor(padding)) << dark;
        for (const char* name : {"grid_top", "grid_middle", "grid_bottom"}) {
            QQuickItem* line = h.find(name);
            const QPoint on = line->mapToScene(QPointF(line->width() / 3, 0)).toPoint();
            EXPECT_NE(frame.pixelColor(on), frame.pixelColor(padding)) << name << " " << dark;
            EXPECT_LT(channel_distance(frame.pixelColor(on), line->property("color").value<QColor>()), 3)
                << name << " " << dark;
        }
    }
}

}  // namespace
}  // namespace velarin::ui::test
