// The monitoring overlay: a frameless, click-through, unfocusable window of its own with its own
// globals; the card, strip, title line and six readouts; elision; both appearances.
#include "quick_harness.hpp"
#include "window_binding.hpp"

#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/surface.hpp"

#include <QCoreApplication>
#include <QImage>

namespace velarin::ui::test {
namespace {

// Checks the overlay as a window of its own, without the main window or the QML harness. Each test
// gets a fresh, hidden overlay from the fixture, writes its captions through a texts sink into the
// overlay's own globals and, where needed, a value through an overlay sink on the window. Showing
// and grabbing the window then lays out the items, which are looked up by object name and measured
// or read. Writes come before the grab when the geometry depends on them.
class OverlayWindowTest : public QuickTest {
protected:
    // Creation can fail and then carries an error text. The fatal assertion keeps the test body
    // from running, so the tests may use the overlay without checking it; TearDown still runs, and
    // resetting an empty pointer does nothing.
    void SetUp() override {
        QuickTest::SetUp();
        auto created = OverlayWindow::create();
        ASSERT_TRUE(created) << created.error().toStdString();
        overlay = std::move(*created);
    }
    void TearDown() override {
        // Destroys the window before the base class's TearDown; left to the member's destructor,
        // it would still be alive at that point.
        overlay.reset();
        QuickTest::TearDown();
    }

    QQuickWindow& window() const { return *overlay->window(); }
    // Fills only the captions. The six values are not touched, so they keep their initial dash
    // until a test writes one.
    void fill_labels() const {
        QtTextsSink texts(*overlay->globals().texts);
        texts.set(texts_global::overlay_title, "MONITORING");
        texts.set(texts_global::overlay_fps_label, "Frames/s");
        texts.set(texts_global::overlay_cpu_label, "CPU");
        texts.set(texts_global::overlay_memory_label, "Memory");
        texts.set(texts_global::overlay_gpu_label, "GPU");
        texts.set(texts_global::overlay_temperature_label, "Temperature");
        texts.set(texts_global::overlay_power_label, "Power");
    }
    // Grabbing renders a frame, which also brings pending layout up to date. Some tests therefore
    // call this and drop the picture, just to have final positions to measure.
    QImage show_and_grab() const {
        window().show();
        QCoreApplication::processEvents();
        return window().grabWindow();
    }
    // The first item named `name` under `root` (the window's content when null), depth first.
    QQuickItem* find(const char* name, QQuickItem* root = nullptr) const {
        if (root == nullptr) root = window().contentItem();
        if (root->objectName() == QLatin1String(name)) return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = find(name, child)) return found;
        }
        return nullptr;
    }
    // The label and value texts of readout `name`.
    std::pair<QQuickItem*, QQuickItem*> readout(const char* name) const {
        QQuickItem* line = find(name);
        return {find("overlay_label", line), find("overlay_value", line)};
    }

    std::unique_ptr<OverlayWindow> overlay;
};

// Looks at the window before it is ever shown, since these properties must hold from its first
// appearance.
TEST_F(OverlayWindowTest, NeverTakesThePointerTheFocusOrATaskbarEntry) {
    const Qt::WindowFlags flags = window().flags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput)) << "clicks go through";
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    // Compared as a whole type because window types share bits, so testing for the Tool flag alone
    // could also match another type.
    EXPECT_EQ(window().type(), Qt::Tool) << "no taskbar entry";
    EXPECT_EQ(window().format().alphaBufferSize(), 8);
    EXPECT_EQ(window().format().samples(), kSurfaceSamples) << "smooth curves as in the main window";
    EXPECT_FALSE(window().isVisible()) << "not shown when created";
    fill_labels();
    // Read after the labels are filled: the second half of the title is the translated overlay
    // title.
    EXPECT_EQ(window().title(), QStringLiteral("Velarin · MONITORING")) << "never the main window's title";
    EXPECT_EQ(window().size(), QSize(236, 208));
    // A minimum equal to the size keeps the window from being made smaller than its fixed layout.
    EXPECT_EQ(window().minimumSize(), QSize(236, 208));
}

// Follows the column from top to bottom and requires it to fill the card exactly. The sides take
// 14 px each, leaving 236 - 28 = 208 for every line. If all seven lines were 18 px high, the title
// would span 15 to 33, the first readout 42 to 60 and the sixth 177 to 195, which is the card's
// 208 less the bottom padding of 13.
TEST_F(OverlayWindowTest, CardStripTitleAndSixReadoutsInAColumn) {
    fill_labels();
    const QImage frame = show_and_grab();
    EXPECT_EQ(rect_in(find("overlay_card")), QRectF(0, 0, 236, 208));
    EXPECT_EQ(rect_in(find("overlay_strip")), QRectF(0, 0, 236, 3));
    const QRectF title_line = rect_in(find("overlay_title_line"));
    EXPECT_EQ(title_line.x(), 14);
    EXPECT_EQ(title_line.width(), 208);
    EXPECT_EQ(title_line.y(), 15) << "padding 15 at the top";
    const QRectF dot = rect_in(find("overlay_dot"));
    EXPECT_EQ(dot.size(), QSizeF(6, 6));
    EXPECT_NEAR(dot.center().y(), title_line.center().y(), 0.5);
    // Left padding, then the dot's width, then a gap of 7.
    EXPECT_EQ(rect_in(find("overlay_title")).x(), 14 + 6 + 7);

    const char* lines[] = {"overlay_fps", "overlay_cpu",         "overlay_memory",
                           "overlay_gpu", "overlay_temperature", "overlay_power"};
    const char* labels[] = {"Frames/s", "CPU", "Memory", "GPU", "Temperature", "Power"};
    // Each line is measured from the real bottom of the one before, so the check does not depend
    // on the font's line height; only the final sum does.
    double previous_bottom = title_line.bottom();
    for (int i = 0; i < 6; ++i) {
        const QRectF line = rect_in(find(lines[i]));
        EXPECT_EQ(line.x(), 14) << lines[i];
        EXPECT_EQ(line.width(), 208) << lines[i];
        EXPECT_NEAR(line.y(), previous_bottom + 9, 0.5) << "spacing 9 before " << lines[i];
        previous_bottom = line.bottom();
        const auto [label, value] = readout(lines[i]);
        EXPECT_EQ(label->property("text").toString(), QString::fromLatin1(labels[i]));
        EXPECT_EQ(value->property("text").toString(), QStringLiteral("—")) << "before the first write";
        EXPECT_NEAR(rect_in(value).right(), 14 + 208, 0.5) << "value at the right end";
        EXPECT_EQ(rect_in(label).x(), 14);
    }
    EXPECT_NEAR(previous_bottom, 208 - 13, 0.5) << "padding 13 at the bottom";

    // Outside the card's rounded corners the window is transparent (its clear colour; how much
    // shows through is the window system's compositing).
    EXPECT_EQ(argb(window().color()), "#00000000");
    // The centre of the card, between the labels at the left and the dashes at the right, shows
    // the plain card colour. It is the dark one, so a new overlay starts in the dark appearance.
    EXPECT_EQ(argb(frame.pixelColor(118, 104)), "#ff2b2724");
}

// When a line is too narrow for both texts, the value gives way: the label keeps its natural
// width, at least 12 px stay between them, and the value is elided on a single line instead of
// wrapping or running past the right edge at 222.
TEST_F(OverlayWindowTest, LongValuesAreCutAtTheirEndBesideTheirLabel) {
    fill_labels();
    QtOverlaySink(window()).set(overlay_window::temperature_text, "123456789012345678901234567890 °C");
    show_and_grab();
    const auto [label, value] = readout("overlay_temperature");
    EXPECT_EQ(rect_in(label).x(), 14);
    EXPECT_GE(rect_in(label).width(), label->implicitWidth());
    EXPECT_LE(rect_in(value).right(), 14 + 208 + 0.5);
    EXPECT_GE(rect_in(value).x(), rect_in(label).right() + 12 - 0.5);
    EXPECT_TRUE(value->property("truncated").toBool());
    EXPECT_EQ(value->property("lineCount").toInt(), 1);
}

// Switches the theme object that belongs to this overlay and reads the colours straight after,
// with no wait, so they must change at once.
TEST_F(OverlayWindowTest, AppearanceFollowsItsOwnTheme) {
    fill_labels();
    show_and_grab();
    QObject* theme = overlay->globals().theme;
    struct Expect {
        const char* item;
        const char* property;
        const char* dark;
        const char* light;
    };
    const Expect colours[] = {
        {"overlay_card", "color", "#ff2b2724", "#fffffdf9"},
        {"overlay_strip", "color", "#ffff7a5c", "#ffcf4520"},
        {"overlay_dot", "color", "#ffff7a5c", "#ffcf4520"},
        {"overlay_title", "color", "#ffff7a5c", "#ffcf4520"},
    };
    for (const bool dark : {true, false}) {
        set_theme_dark(theme, dark);
        for (const Expect& e : colours) {
            EXPECT_EQ(argb_of(find(e.item), e.property), dark ? e.dark : e.light) << e.item;
        }
        // The border is a grouped property, an object with its own colour, so it cannot go in the
        // table above. Its colour is the strip's accent made translucent: alpha 0x59 is about 35 %
        // in dark, 0x47 about 28 % in light.
        QObject* border = find("overlay_card")->property("border").value<QObject*>();
        EXPECT_EQ(argb_of(border, "color"), dark ? "#59ff7a5c" : "#47cf4520");
        const auto [label, value] = readout("overlay_cpu");
        EXPECT_EQ(argb_of(label, "color"), dark ? "#ff8e8e93" : "#ff6b6b70");
        EXPECT_EQ(argb_of(value, "color"), dark ? "#fff2f2f7" : "#ff1c1c1e");
    }
}

// Thirteen is the title plus six labels and six values. Five of the values are still dashes and
// count as well; the card, strip and dot must add no text of their own.
TEST_F(OverlayWindowTest, ThirteenTextsAreReadAloud) {
    fill_labels();
    QtOverlaySink(window()).set(overlay_window::cpu_text, "12 %");
    show_and_grab();
    QStringList names;
    for (const AccessibleNode& node : accessible_tree(window())) {
        if (node.role == QAccessible::StaticText) names << node.name;
    }
    EXPECT_EQ(names.size(), 13);
    EXPECT_TRUE(names.contains(QStringLiteral("MONITORING")));
    EXPECT_TRUE(names.contains(QStringLiteral("12 %")));
    EXPECT_TRUE(names.contains(QStringLiteral("Temperature")));
}

}  // namespace
}  // namespace velarin::ui::test
