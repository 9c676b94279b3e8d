// Title-bar drag arithmetic and the overlay's corner on its monitor's work area.
#include "velarin/ui/window/window_placement.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velarin::ui {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(DragStep, ThresholdNativeAndManual) {
    struct Case {
        DragState state;
        double dx;
        double dy;
        bool native_available;
        DragState next;
        bool move;
        bool asks_native;
    };
    constexpr Case cases[] = {
        {DragState::idle, 3.9, 3.9, true, DragState::idle, false, false},
        {DragState::idle, -3.9, 0, false, DragState::idle, false, false},
        {DragState::idle, 4, 0, true, DragState::native, false, true},
        {DragState::idle, 0, -4, true, DragState::native, false, true},
        {DragState::idle, 4, 0, false, DragState::manual, true, true},
        {DragState::idle, -10, 2, false, DragState::manual, true, true},
        {DragState::native, 50, 50, true, DragState::native, false, false},
        {DragState::manual, 1, 0, true, DragState::manual, true, false},
        {DragState::manual, 0, 0, false, DragState::manual, true, false},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const DragStep step = drag_step(c.state, c.dx, c.dy, [&] {
            ++asked;
            return c.native_available;
        });
        EXPECT_EQ(step.state, c.next) << c.dx << "," << c.dy;
        EXPECT_EQ(step.move, c.move) << c.dx << "," << c.dy;
        EXPECT_EQ(asked, c.asks_native ? 1 : 0) << c.dx << "," << c.dy;
    }
}

TEST(MovedPosition, TruncatesPhysicalPixelsAndSaturates) {
    struct Case {
        Point from;
        double dx;
        double dy;
        double scale;
        Point to;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{100, 50}, 10, -5, 1.0, {110, 45}},
        {{100, 50}, 2.9, -2.9, 1.0, {102, 48}},
        {{100, 100}, 10, 10, 1.5, {110, 110}},
        {{100, 100}, 1, 1, 1.5, {101, 101}},  // 1.5 physical px truncated to 1, rounded back
        {{0, 0}, nan, 5, 1.0, {0, 5}},
        {{0, 0}, 1e12, -1e12, 1.0, {kMax, kMin}},
        {{10, 10}, 5, 5, 0.0, {15, 15}},  // no scale known: logical px
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moved_position(c.from, c.dx, c.dy, c.scale), c.to) << c.dx << "," << c.dy << " @" << c.scale;
    }
}

TEST(OverlayPosition, CornersOfTheWorkArea) {
    struct Case {
        const char* what;
        MonitorGeometry geometry;
        bool top;
        bool left;
        Point expected;
    };
    // 1920 x 1080 at 150 % with a 48 px (72 physical px) taskbar at the bottom.
    const MonitorGeometry hd{{0, 0, 1920, 1008}, 300, 120, 1.5};
    const Case cases[] = {
        {"bottom right at 150 %: margin 24", hd, false, false, {1596, 864}},
        {"top right", hd, true, false, {1596, 24}},
        {"bottom left", hd, false, true, {24, 864}},
        {"top left", hd, true, true, {24, 24}},
        {"125 %: margin 20", {{0, 0, 1920, 1040}, 295, 260, 1.25}, false, false, {1605, 760}},
        {"wider and taller than the monitor", {{0, 0, 800, 600}, 1000, 700, 1.0}, false, false, {16, 16}},
        {"taskbar on top", {{0, 40, 1920, 1040}, 236, 208, 1.0}, true, true, {16, 56}},
        {"monitor left of the main one", {{-1920, 0, 1920, 1040}, 236, 208, 1.0}, false, false, {-252, 816}},
        {"monitor above, top left", {{-200, -1080, 1920, 1040}, 236, 208, 1.0}, true, true, {-184, -1064}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlay_position(c.geometry, c.top, c.left), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace velarin::ui
