// A chart's curve as it moves on a second at a time: drawn by adding its new columns to the picture
// it keeps, it shows what a whole drawing of the same paths shows.
#include "quick_harness.hpp"
#include "velarin/ui/components/curve_path.hpp"
#include "velarin/ui/monitor/curves.hpp"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace velarin::ui::test {
namespace {

class CurvePathTest : public QuickTest {};

// How far two pictures of the same size are apart: the largest difference of a channel, and how
// many pixels differ by more than a faint antialiasing step.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

Difference difference(const QImage& a, const QImage& b) {
    const QImage p = a.convertToFormat(QImage::Format_ARGB32), q = b.convertToFormat(QImage::Format_ARGB32);
    Difference d;
    for (int y = 0; y < p.height(); ++y) {
        const auto* row_p = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        const auto* row_q = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < p.width(); ++x) {
            int most = 0;
            for (const int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(int((row_p[x] >> shift) & 0xff) - int((row_q[x] >> shift) & 0xff)));
            d.largest = std::max(d.largest, most);
            if (most > 24) ++d.pixels;
        }
    }
    return d;
}

// A reading that wanders over most of the range, different every second.
double wandering(int second) { return 50 + 35 * std::sin(second * 0.7) + 10 * std::sin(second * 2.3); }

struct Scenario {
    const char* name;
    bool card;    // the opaque chart of a card, or a bare line
    int before;   // seconds of history at the start
    int seconds;  // seconds it then moves on
    std::function<std::optional<double>(int)> reading;
    std::function<CurvePaths(const ReadingHistory&)> paths;
    int most_whole_drawings;  // after the first second's
};

// Each second the moving item takes the new paths and the other draws them whole (its size
// changes and comes back, which makes it forget its picture); both must show the same pixels,
// within the texts' rounding, and the moving one must have drawn only its new columns nearly
// every second. The chart is 590 pixels wide, so that a second is exactly 10 pixels; the runs
// are long enough for the kept picture to move its content back several times.
TEST_F(CurvePathTest, AMovingCurveShowsWhatAWholeDrawingShows) {
    const auto fixed = [](const ReadingHistory& h) { return curve_points(h, 0, 100); };
    const auto line_only = [](const ReadingHistory& h) { return CurvePaths{curve_line(h, 0, 100), ""}; };
    const Scenario scenarios[] = {
        {"a full history moving on", true, 60, 150, [](int s) { return wandering(s); }, fixed, 0},
        {"a history filling up", true, 0, 75, [](int s) { return wandering(s); }, fixed, 1},
        {"a missing reading passing through", true, 60, 80,
         [](int s) { return s == 10 ? std::nullopt : std::optional<double>(wandering(s)); }, fixed, 2},
        // The range follows the readings: every new range draws the whole curve again.
        {"a range that follows the readings", true, 60, 60,
         [](int s) { return s % 20 == 0 ? 95.0 : 30 + 5 * std::sin(s * 0.9); }, usage_curve, 15},
        {"a bare line over the window", false, 60, 100, [](int s) { return wandering(s); }, line_only, 0},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const QString chart =
            scenario.card ? QStringLiteral(
                                "width: 592; height: 122; origin: Qt.point(1, 1); path_scale: Qt.size(0.59, 1.2);"
                                " fill_top: '#59ff8a72'; fill_bottom: '#14ff8a72'; fill_span: 120;"
                                " stroke_color: '#ff8a72'; stroke_width: 1.5; background: '#262a36';"
                                " grid_color: '#3a3f4d'; grid_rows: [0, 60, 119]")
                          : QStringLiteral(
                                "width: 592; height: 62; origin: Qt.point(0.95, 0.85); path_scale: Qt.size(0.59, 0.6);"
                                " stroke_color: '#4fa3ff'; stroke_width: 1.5");
        QuickHarness h(600, 280);
        ASSERT_TRUE(h.load(QStringLiteral("Rectangle { width: 600; height: 280; color: '#f4f5f7'\n"
                                          "  CurvePath { objectName: 'moving'; %1 }\n"
                                          "  CurvePath { objectName: 'whole'; y: 140; %1 } }")
                               .arg(chart)));
        auto* moving = qobject_cast<CurvePath*>(h.find("moving"));
        auto* whole = qobject_cast<CurvePath*>(h.find("whole"));
        ASSERT_TRUE(moving && whole);
        const QRect moving_box = moving->mapRectToScene(moving->boundingRect()).toRect();
        const QRect whole_box = whole->mapRectToScene(whole->boundingRect()).toRect();

        ReadingHistory history;
        int drawn_whole_at_start = 0;
        for (int second = -scenario.before; second < scenario.seconds; ++second) {
            history.push_back(scenario.reading(second));
            if (history.size() > kReadingHistoryLength) history.pop_front();
            const CurvePaths paths = scenario.paths(history);
            for (CurvePath* item : {moving, whole}) {
                item->set_line_path(QString::fromStdString(paths.line));
                item->set_area_path(QString::fromStdString(paths.area));
            }
            whole->setWidth(whole->width() + 1);
            whole->setWidth(whole->width() - 1);
            if (second < 0) continue;
            const QImage frame = h.settle();
            // The frame in device pixels, whatever the screen's scale.
            const qreal ratio = qreal(frame.width()) / h.window().width();
            const auto pixels = [&](const QRect& box) {
                return frame.copy(QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect());
            };
            const Difference d = difference(pixels(moving_box), pixels(whole_box));
            ASSERT_LE(d.largest, 48) << "second " << second;
            ASSERT_LE(d.pixels, 4) << "second " << second;
            if (second == 0) drawn_whole_at_start = moving->whole_drawings();
        }
        EXPECT_LE(moving->whole_drawings() - drawn_whole_at_start, scenario.most_whole_drawings);
    }
}

}  // namespace
}  // namespace velarin::ui::test
