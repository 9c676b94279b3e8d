// The keyboard drawing: the look of every key and of the frame for each backlight state, the five
// rows and the weighted key widths, legends centred and never elided, and what accessibility sees.
#include "quick_harness.hpp"

#include <QAccessible>

#include <cmath>

namespace velarin::ui::test {
namespace {

const QStringList kLegends = {
    "Esc",   "1",     "2",     "3",   "4",   "5", "6",   "7",    "8",    "9",  "0",    "-",     "=",
    "Back",  "Tab",   "Q",     "W",   "E",   "R", "T",   "Y",    "U",    "I",  "O",    "P",     "[",
    "]",     "\\",    "Caps",  "A",   "S",   "D", "F",   "G",    "H",    "J",  "K",    "L",     ";",
    "'",     "Enter", "Shift", "Z",   "X",   "C", "V",   "B",    "N",    "M",  ",",    ".",     "/",
    "Shift", "Ctrl",  "Fn",    "Win", "Alt", "",  "Alt", "Ctrl", "Left", "Up", "Down", "Right",
};
const int kRowSizes[] = {14, 14, 13, 12, 11};

class KeyboardViewTest : public QuickTest {
protected:
    static void set_backlight(QuickHarness& h, bool available, int level, int max_level) {
        QObject* backlight = h.globals().backlight;
        backlight->setProperty("available", available);
        backlight->setProperty("max_level", max_level);
        backlight->setProperty("level", level);
        h.settle();
    }
    static QQuickItem* legend_of(QQuickItem* cap) {
        for (QQuickItem* child : cap->childItems()) {
            if (child->objectName() == "legend") {
                return child;
            }
        }
        return nullptr;
    }
};

TEST_F(KeyboardViewTest, EveryKeyAndTheFrameTakeTheLookOfTheBacklightState) {
    struct Look {
        const char* fill;
        const char* border;
        const char* legend;
        const char* frame;
    };
    struct Case {
        const char* name;
        bool available;
        int level;
        int max_level;
        Look dark;
        Look light;
    };
    const Look lit = {"#ff3a2c14", "#ff8a6a2a", "#ffffd98a", "#ff5a4520"};
    const Look lit_light = {"#ff3a2c14", "#ff8a6a2a", "#ffffd98a", "#ff8a6a2a"};
    const Look high = {"#ffffb020", "#ffffd98a", "#ff1b1204", "#ff5a4520"};
    const Look high_light = {"#ffffb020", "#ffffd98a", "#ff1b1204", "#ff8a6a2a"};
    const Look off = {"#ff2b2724", "#ff3b3531", "#ff8e8e93", "#ff3b3531"};
    const Look off_light = {"#fffffdf9", "#ffcfc8bf", "#ff6b6b70", "#ffcfc8bf"};
    const Look unavailable = {"#ff2b2724", "#ff3b3531", "#ff636366", "#ff3b3531"};
    const Look unavailable_light = {"#fffffdf9", "#ffcfc8bf", "#ffa1a1a6", "#ffcfc8bf"};
    const Case cases[] = {
        {"unavailable, whatever the level", false, 2, 2, unavailable, unavailable_light},
        {"before the first read", false, 0, 2, unavailable, unavailable_light},
        {"off", true, 0, 2, off, off_light},
        {"a negative level is off", true, -1, 2, off, off_light},
        {"level 1 of 2", true, 1, 2, lit, lit_light},
        {"level 2 of 2", true, 2, 2, high, high_light},
        {"level 1 of 1 is already the maximum", true, 1, 1, high, high_light},
        {"above the maximum", true, 3, 2, high, high_light},
    };
    QuickHarness h(900, 200);
    QQuickItem* view = h.load(QStringLiteral("KeyboardView { width: 864; height: 169 }"));
    ASSERT_TRUE(view);
    const QList<QQuickItem*> caps = h.find_all("key_cap");
    ASSERT_EQ(caps.size(), 64);
    for (const Case& c : cases) {
        set_backlight(h, c.available, c.level, c.max_level);
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (dark ? ", dark" : ", light"));
            h.set_dark(dark);
            const Look& want = dark ? c.dark : c.light;
            EXPECT_EQ(argb_of(view->property("border").value<QObject*>(), "color"), want.frame);
            EXPECT_EQ(argb_of(view, "color"), dark ? "#ff140f0f" : "#ffe9e9ee");
            for (QQuickItem* cap : caps) {
                EXPECT_EQ(argb_of(cap, "color"), want.fill);
                EXPECT_EQ(argb_of(cap->property("border").value<QObject*>(), "color"), want.border);
                EXPECT_EQ(argb_of(legend_of(cap), "color"), want.legend);
                if (HasFailure()) {
                    return;  // one key tells it; the other 63 would repeat it
                }
            }
        }
    }
}

TEST_F(KeyboardViewTest, RowsOfWeightedKeysEndAtTheFramePadding) {
    QuickHarness h(900, 300);
    QQuickItem* view = h.load(QStringLiteral("KeyboardView { width: 864; height: 250 }"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->implicitHeight(), 169);
    EXPECT_EQ(view->property("radius").toDouble(), 16);
    EXPECT_EQ(view->property("border").value<QObject*>()->property("width").toDouble(), 1);

    const QList<QQuickItem*> rows = h.find_all("key_row");
    ASSERT_EQ(rows.size(), 5);
    QStringList legends;
    double widest_natural = 0;
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        QQuickItem* row = rows[r];
        // A view taller than 169 px keeps the rows where they are; the rest is empty frame.
        EXPECT_EQ(rect_in(row, view), QRectF(14, 14 + 29 * r, 836, 25));
        QList<QQuickItem*> caps;
        for (QQuickItem* child : row->childItems()) {
            if (child->objectName() == "key_cap") {
                caps.append(child);
            }
        }
        ASSERT_EQ(caps.size(), kRowSizes[r]);
        double x = 0;
        double weights = 0;
        double naturals = 0;
        for (QQuickItem* cap : caps) {
            legends.append(cap->property("label").toString());
            EXPECT_DOUBLE_EQ(cap->x(), x);
            EXPECT_EQ(cap->y(), 0);
            EXPECT_EQ(cap->height(), 25);
            EXPECT_EQ(cap->property("radius").toDouble(), 5);
            x += cap->width() + 4;
            weights += cap->property("stretch").toDouble();
            naturals += cap->implicitWidth();
        }
        EXPECT_NEAR(x - 4, 836, 1e-6) << "the row ends 14 px before the frame's right edge";
        // Each key is its natural width plus its weight's share of the spare width.
        const double share = (836 - 4 * (caps.size() - 1) - naturals) / weights;
        for (QQuickItem* cap : caps) {
            EXPECT_NEAR(cap->width(), cap->implicitWidth() + share * cap->property("stretch").toDouble(), 1e-6)
                << cap->property("label").toString().toStdString();
        }
        widest_natural = std::max(widest_natural, naturals + 4 * (caps.size() - 1));
    }
    EXPECT_EQ(legends, kLegends);
    EXPECT_DOUBLE_EQ(view->implicitWidth(), 28 + widest_natural);

    // The space bar has no legend, so its natural width is 0: all its width is its 4.2 shares.
    QQuickItem* space = h.find_all("key_cap").at(57);
    QQuickItem* alt = h.find_all("key_cap").at(56);
    EXPECT_EQ(space->implicitWidth(), 0);
    EXPECT_EQ(space->property("minimum_width").toDouble(), 0);
    EXPECT_NEAR(space->width() / (alt->width() - alt->implicitWidth()), 4.2, 1e-9);
}

TEST_F(KeyboardViewTest, LegendsKeepTheirNaturalSizeCentredOnTheKey) {
    QuickHarness h(900, 200);
    QQuickItem* view = h.load(QStringLiteral("KeyboardView { width: 864; height: 169 }"));
    ASSERT_TRUE(view);
    const auto legends_centred = [&] {
        for (QQuickItem* cap : h.find_all("key_cap")) {
            QQuickItem* legend = legend_of(cap);
            SCOPED_TRACE(cap->property("label").toString().toStdString());
            EXPECT_EQ(legend->width(), std::ceil(legend->implicitWidth()));
            EXPECT_EQ(legend->height(), std::ceil(legend->implicitHeight()));
            EXPECT_DOUBLE_EQ(legend->x(), (cap->width() - legend->width()) / 2);
            EXPECT_DOUBLE_EQ(legend->y(), (25 - legend->height()) / 2);
            EXPECT_FALSE(legend->property("truncated").toBool());
            EXPECT_EQ(legend->property("lineCount").toInt(), 1);
            EXPECT_FALSE(cap->clip());
        }
    };
    legends_centred();
    const QFont font = legend_of(h.find("key_cap"))->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 9);
    EXPECT_EQ(font.weight(), 600);

    // Far too narrow: the keys shrink to their minimum widths (the width of "…" at most) and the
    // rows run past the frame; the legends overhang their keys, still whole.
    view->setWidth(120);
    h.settle();
    legends_centred();
    bool overhangs = false;
    for (QQuickItem* cap : h.find_all("key_cap")) {
        EXPECT_GE(cap->width(), cap->property("minimum_width").toDouble());
        EXPECT_LE(cap->width(), cap->implicitWidth());
        overhangs = overhangs || legend_of(cap)->x() < 0;
    }
    EXPECT_TRUE(overhangs);
    QQuickItem* top_row = h.find("key_row");
    const QQuickItem* last = h.find_all("key_cap").at(13);
    EXPECT_GT(last->x() + last->width(), top_row->width()) << "minimums that do not fit run past the row";
    EXPECT_DOUBLE_EQ(view->property("minimum_width").toDouble(), 28 + top_row->property("minimum_width").toDouble());
}

TEST_F(KeyboardViewTest, ShrinkingTakesWidthByWeightFromTheKeysThatCanGiveIt) {
    QuickHarness h(900, 200);
    QQuickItem* view = h.load(QStringLiteral("KeyboardView { width: 864; height: 169 }"));
    ASSERT_TRUE(view);
    // A key can give up width only down to its minimum (its legend or "…", the narrower): short
    // legends cannot shrink at all. Take exactly the weights of the top row's keys that can give,
    // so that each of them is one pixel per unit of weight narrower than its natural width.
    QQuickItem* top_row = h.find("key_row");
    const QList<QQuickItem*> caps = h.find_all("key_cap").mid(0, 14);
    double giving = 0;
    for (QQuickItem* cap : caps) {
        const double room = cap->implicitWidth() - cap->property("minimum_width").toDouble();
        if (room > 0) {
            ASSERT_GT(room, cap->property("stretch").toDouble()) << cap->property("label").toString().toStdString();
            giving += cap->property("stretch").toDouble();
        }
    }
    ASSERT_GT(giving, 0);
    view->setWidth(28 + top_row->implicitWidth() - giving);
    h.settle();
    for (QQuickItem* cap : caps) {
        const bool can_give = cap->implicitWidth() > cap->property("minimum_width").toDouble();
        EXPECT_NEAR(cap->implicitWidth() - cap->width(), can_give ? cap->property("stretch").toDouble() : 0, 1e-9)
            << cap->property("label").toString().toStdString();
    }
    EXPECT_NEAR(caps.last()->x() + caps.last()->width(), top_row->width(), 1e-9);
}

TEST_F(KeyboardViewTest, AccessibilitySeesTheSixtyFourLegendsOnly) {
    QAccessible::setActive(true);
    QuickHarness h(900, 200);
    ASSERT_TRUE(h.load(QStringLiteral("KeyboardView { width: 864; height: 169 }")));
    QStringList names;
    for (const AccessibleNode& node : accessible_tree(h.window())) {
        EXPECT_EQ(node.role, QAccessible::StaticText) << node.name.toStdString();
        names.append(node.name);
    }
    EXPECT_EQ(names, kLegends);
}

}  // namespace
}  // namespace velarin::ui::test
