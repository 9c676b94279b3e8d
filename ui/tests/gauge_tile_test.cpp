// Gauge row and stat tile: level colours, wrapping and the divider, spacing, the tile's stack,
// elision and the figure font.
#include "quick_harness.hpp"

#include <QFont>
#include <QFontInfo>

namespace velarin::ui::test {
namespace {

class GaugeTileTest : public QuickTest {};

TEST_F(GaugeTileTest, LevelPicksTheColourOfDotAndStatusInBothAppearances) {
    struct Case {
        int level;
        const char* dark;
        const char* light;
    };
    const Case cases[] = {{0, "#ff35d07f", "#ff248a3d"},
                          {1, "#ffffb020", "#ffb26a00"},
                          {2, "#ffff8a72", "#ffd64b2a"},
                          {7, "#ffff8a72", "#ffd64b2a"},
                          {-1, "#ffff8a72", "#ffd64b2a"}};
    QuickHarness h;
    QQuickItem* row = h.load(QStringLiteral("GaugeRow { width: 300; name: 'Charger'; status: 'OK' }"));
    ASSERT_TRUE(row);
    for (const Case& c : cases) {
        row->setProperty("level", c.level);
        h.set_dark(true);
        EXPECT_EQ(argb_of(h.find("dot"), "color"), c.dark) << c.level;
        EXPECT_EQ(argb_of(h.find("status"), "color"), c.dark) << c.level;
        h.set_dark(false);
        EXPECT_EQ(argb_of(h.find("dot"), "color"), c.light) << c.level;
        EXPECT_EQ(argb_of(h.find("status"), "color"), c.light) << c.level;
    }
    EXPECT_EQ(argb_of(h.find("name"), "color"), "#ff1c1c1e");
    EXPECT_EQ(argb_of(h.find("detail"), "color"), "#ff6b6b70");
    EXPECT_EQ(argb_of(h.find("divider"), "color"), "#ffcfc8bf");
}

TEST_F(GaugeTileTest, HeaderLineKeepsEightPixelsBetweenNaturalWidthsOnOneCentreLine) {
    QuickHarness h;
    QQuickItem* row =
        h.load(QStringLiteral("GaugeRow { width: 400; name: 'Battery wear'; status: 'OK'; detail: 'd' }"));
    ASSERT_TRUE(row);
    const auto gaps_are_eight = [&] {
        const QRectF dot = rect_in(h.find("dot"), row);
        const QRectF name = rect_in(h.find("name"), row);
        const QRectF status = rect_in(h.find("status"), row);
        EXPECT_DOUBLE_EQ(dot.left(), 0);
        EXPECT_DOUBLE_EQ(name.left(), dot.right() + 8);
        EXPECT_DOUBLE_EQ(status.left(), name.right() + 8);
        EXPECT_DOUBLE_EQ(name.width(), h.find("name")->implicitWidth());
        EXPECT_DOUBLE_EQ(dot.center().y(), name.center().y());
        EXPECT_DOUBLE_EQ(status.center().y(), name.center().y());
        return status.left();
    };
    const double status_x = gaps_are_eight();
    row->setProperty("name", QStringLiteral("Battery wear, measured against the design capacity"));
    h.settle();
    EXPECT_GT(gaps_are_eight(), status_x + 100) << "a long name pushes the status word right";
    EXPECT_EQ(h.find("name")->property("lineCount").toInt(), 1);
}

TEST_F(GaugeTileTest, DetailWrapsAndTheDividerStaysOnTheLastPixelRow) {
    QuickHarness h;
    QQuickItem* row =
        h.load(QStringLiteral("GaugeRow { width: 240; name: 'Temperature'; status: 'WARM'; detail: 'One line' }"));
    ASSERT_TRUE(row);
    QQuickItem* detail = h.find("detail");
    const double one_line = row->height();
    const double line_height = detail->height();
    EXPECT_EQ(rect_in(h.find("content"), row).top(), 9);
    EXPECT_EQ(rect_in(h.find("divider"), row), QRectF(0, one_line - 1, 240, 1));
    EXPECT_DOUBLE_EQ(rect_in(detail, row).top(), rect_in(h.find("header_line"), row).bottom() + 3);
    EXPECT_DOUBLE_EQ(one_line, 9 + h.find("header_line")->height() + 3 + line_height + 9);

    row->setProperty("detail", QStringLiteral("The processor runs warm under load and the fans cannot keep it "
                                              "below its limit for long periods of time"));
    h.settle();
    ASSERT_EQ(detail->property("lineCount").toInt(), 3);
    EXPECT_NEAR(row->height(), one_line + 2 * line_height, 1.0);
    EXPECT_EQ(rect_in(h.find("divider"), row), QRectF(0, row->height() - 1, 240, 1));

    // An empty detail keeps the gap under the header line and the margin above the divider.
    row->setProperty("detail", QString());
    h.settle();
    EXPECT_DOUBLE_EQ(rect_in(detail, row).top(), rect_in(h.find("header_line"), row).bottom() + 3);
    EXPECT_DOUBLE_EQ(rect_in(h.find("divider"), row).top(), row->height() - 1);
    EXPECT_DOUBLE_EQ(row->height() - rect_in(detail, row).bottom(), 9);
}

TEST_F(GaugeTileTest, StatTileStacksBarAndTextsInsideItsPadding) {
    QuickHarness h;
    QQuickItem* tile =
        h.load(QStringLiteral("StatTile { width: 200; label: 'AVERAGE LOAD'; value: '37 %'; note: '8 logical cores'; "
                              "accent: Theme.salmon }"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(rect_in(h.find("accent_bar"), tile), QRectF(14, 14, 24, 3));
    EXPECT_DOUBLE_EQ(h.find("accent_bar")->property("radius").toDouble(), 2);
    double y = 14 + 3 + 4;
    for (const char* name : {"label", "value", "note"}) {
        QQuickItem* text = h.find(name);
        EXPECT_EQ(rect_in(text, tile), QRectF(14, y, 172, text->implicitHeight())) << name;
        y += text->implicitHeight() + 4;
    }
    EXPECT_DOUBLE_EQ(tile->height(), y - 4 + 14);
    EXPECT_DOUBLE_EQ(tile->property("radius").toDouble(), 16);
    EXPECT_EQ(tile->property("border").value<QObject*>()->property("width").toInt(), 1);
}

TEST_F(GaugeTileTest, StatTileElidesTheNoteButNotTheFigure) {
    QuickHarness h;
    QQuickItem* tile =
        h.load(QStringLiteral("StatTile { width: 120; label: 'POWER'; value: '123456.789 W'; "
                              "note: 'Processor (energy counters) read through the driver' }"));
    ASSERT_TRUE(tile);
    QQuickItem* note = h.find("note");
    QQuickItem* value = h.find("value");
    EXPECT_TRUE(note->property("truncated").toBool());
    EXPECT_EQ(note->property("lineCount").toInt(), 1);
    EXPECT_FALSE(value->property("truncated").toBool());
    EXPECT_GT(value->implicitWidth(), value->width());
    EXPECT_TRUE(tile->clip()) << "the figure is cut at the card's edge";
}

TEST_F(GaugeTileTest, FiguresUseTheMonospaceFaceAndTextsTheInterfaceFace) {
    QuickHarness h;
    ASSERT_TRUE(h.load(QStringLiteral("StatTile { width: 200; label: 'L'; value: '37 %'; note: 'n' }")));
    const QFont value_font = h.find("value")->property("font").value<QFont>();
    EXPECT_EQ(value_font.family(), "Consolas");
    EXPECT_EQ(value_font.pixelSize(), 22);
    EXPECT_EQ(value_font.weight(), 600);
    EXPECT_EQ(QFontInfo(value_font).family(), "JetBrains Mono");
    EXPECT_EQ(QFontInfo(h.find("label")->property("font").value<QFont>()).family(), "Inter");
}

TEST_F(GaugeTileTest, StatTileColoursFollowTheAppearance) {
    QuickHarness h;
    QQuickItem* tile =
        h.load(QStringLiteral("StatTile { width: 200; label: 'L'; value: 'V'; note: 'N'; accent: Theme.amber }"));
    ASSERT_TRUE(tile);
    QObject* border = tile->property("border").value<QObject*>();
    EXPECT_EQ(argb_of(tile, "color"), "#14f6e2d8");
    EXPECT_EQ(argb_of(border, "color"), "#2bffe8dc");
    EXPECT_EQ(argb_of(h.find("accent_bar"), "color"), "#ffffb020");
    EXPECT_EQ(argb_of(h.find("label"), "color"), "#ff8e8e93");
    EXPECT_EQ(argb_of(h.find("value"), "color"), "#ffffffff");
    EXPECT_EQ(argb_of(h.find("note"), "color"), "#ff8e8e93");
    h.set_dark(false);
    EXPECT_EQ(argb_of(tile, "color"), "#e6fffcf7");
    EXPECT_EQ(argb_of(border, "color"), "#262b1d14");
    EXPECT_EQ(argb_of(h.find("accent_bar"), "color"), "#ffb26a00");
    EXPECT_EQ(argb_of(h.find("label"), "color"), "#ff6b6b70");
    EXPECT_EQ(argb_of(h.find("value"), "color"), "#ff000000");
}

}  // namespace
}  // namespace velarin::ui::test
