// Stroked paths as the program shows them: in a real window drawn by the hardware scene-graph
// backend, whose path geometry has no antialiasing of its own, every glyph, icon and curve still
// has smoothed edges, that is pixels partly covered by the stroke, between its colour and the
// background's. Drawn without them, each pixel is either the stroke or the background.
#include "main_window_fixture.hpp"
#include "quick_harness.hpp"

#include "velarin/ui/components/surface.hpp"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QSGRendererInterface>

#include <algorithm>
#include <cstdlib>

namespace velarin::ui::test {
namespace {

int distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The pixels of `area` that lie clearly between its background (its most frequent colour) and its
// stroke (the colour farthest from the background).
int partly_covered_pixels(const QImage& image, QRect area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    QColor stroke = QColor::fromRgb(background);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (distance(QColor::fromRgb(it.key()), QColor::fromRgb(background)) >
            distance(stroke, QColor::fromRgb(background))) {
            stroke = QColor::fromRgb(it.key());
        }
    }
    const int span = distance(stroke, QColor::fromRgb(background));
    int partial = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor colour = QColor::fromRgb(it.key());
        if (distance(colour, QColor::fromRgb(background)) * 8 > span && distance(colour, stroke) * 8 > span) {
            partial += it.value();
        }
    }
    return partial;
}

QRect pixels_of(const QQuickItem* item) { return rect_in(item).toAlignedRect(); }

// Without a hardware backend the pictures below prove nothing: the software one smooths paths itself.
bool drawn_by_hardware(QQuickWindow& window) {
    const QSGRendererInterface* renderer = window.rendererInterface();
    return renderer && QSGRendererInterface::isApiRhiBased(renderer->graphicsApi());
}

class SmoothStrokesTest : public MainWindowTest {};

TEST_F(SmoothStrokesTest, TitleBarGlyphsAndNavigationIconsHaveSmoothEdges) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    ASSERT_TRUE(drawn_by_hardware(*window()));
    struct Case {
        const char* name;
        QQuickItem* item;
    };
    auto glyph_of = [this](const char* button) {
        return find(QString::fromLatin1(button))->findChild<QQuickItem*>(QStringLiteral("glyph"));
    };
    const QList<QQuickItem*> nav_icons = find_all(QStringLiteral("icon"));
    ASSERT_GE(nav_icons.size(), 3);
    const Case cases[] = {
        {"close glyph", glyph_of("close_button")},
        {"maximise glyph", glyph_of("maximize_button")},
        {"page icon", find(QStringLiteral("page_icon"))},
        {"selected navigation icon", nav_icons.at(0)},
        {"navigation icon", nav_icons.at(2)},
    };
    for (const bool dark : {true, false}) {
        main().globals().theme->setProperty("dark", dark);
        const QImage frame = grab_presented(*window());
        ASSERT_FALSE(frame.isNull());
        for (const Case& c : cases) {
            ASSERT_TRUE(c.item) << c.name;
            EXPECT_GE(partly_covered_pixels(frame, pixels_of(c.item)), 4) << c.name << (dark ? " dark" : " light");
        }
    }
}

class CardCurveTest : public QuickTest {};

TEST_F(CardCurveTest, TheCurveHasSmoothEdgesInAWindowWithTheProgramSurface) {
    QuickHarness h(420, 300);
    // An opaque window, as the program's are.
    h.window().setColor(h.globals().theme->property("window_background").value<QColor>());
    prepare_surface(h.window());
    ASSERT_TRUE(h.load(stat_card_qml(QStringLiteral("x: 10; y: 10; width: 400; height: 280"),
                                     QStringLiteral("{ kind: 'cpu', line_path: 'M 0 100 L 1000 0' }"))));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window()));
    ASSERT_TRUE(drawn_by_hardware(h.window()));
    const QImage frame = grab_presented(h.window());
    ASSERT_FALSE(frame.isNull());
    // A stretch of the diagonal away from the grid lines and the scale labels.
    const QRectF chart = rect_in(h.find("chart"));
    const QRect stretch(QPointF(chart.left() + 0.15 * chart.width(), chart.bottom() - 0.4 * chart.height()).toPoint(),
                        QPointF(chart.left() + 0.4 * chart.width(), chart.bottom() - 0.1 * chart.height()).toPoint());
    EXPECT_GE(partly_covered_pixels(frame, stretch), 20);
}

}  // namespace
}  // namespace velarin::ui::test
