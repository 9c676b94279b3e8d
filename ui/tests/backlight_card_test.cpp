// The backlight card: colours by availability and level, which activations reach its two
// callbacks, the interface line that hides without moving anything, its column and header
// geometry, and what accessibility sees.
#include "quick_harness.hpp"

#include <QAccessible>
#include <QTest>

namespace velarin::ui::test {
namespace {

// A card in a frame that counts the callbacks and the keys that travel past the card.
const char* const kCard = R"(
Item {
    id: frame
    property int steps: 0
    property int refreshes: 0
    property int passed_keys: 0
    width: 904
    height: 520
    Keys.onPressed: frame.passed_keys++
    BacklightCard {
        objectName: "card"
        width: 904
        height: implicitHeight
        available: true
        level: 1
        title: "KEYBOARD BACKLIGHT"
        subtitle: "Standard HID, Lenovo WMI and ThinkPad control"
        level_text: "Low"
        action_text: "Brighter"
        refresh_text: "Refresh"
        interface_text: "Interface"
        source: "thinkpad-pm"
        note: "State confirmed by hardware read."
        support_note: "Control is offered only when the keyboard exposes the standard HID interface."
        onStep_clicked: frame.steps++
        onRefresh_clicked: frame.refreshes++
    }
}
)";

class BacklightCardTest : public QuickTest {
protected:
    QQuickItem* load(QuickHarness& h) {
        QQuickItem* root = h.load(QString::fromUtf8(kCard));
        card_ = h.find("card");
        return root && card_ ? root : nullptr;
    }
    void key(QuickHarness& h, Qt::Key k) {
        QTest::keyClick(&h.window(), k);
        h.settle();
    }
    QQuickItem* card_ = nullptr;
};

TEST_F(BacklightCardTest, ColoursFollowAvailabilityAndLevel) {
    struct Colours {
        const char* border;
        const char* badge_fill;
        const char* badge_border;
        const char* badge_text;
        const char* note;
    };
    struct Case {
        const char* name;
        bool available;
        int level;
        Colours dark;
        Colours light;
    };
    const Colours lit = {"#ff4a3a18", "#ff2b2212", "#ff6b5424", "#ffffb020", "#fff2f2f7"};
    const Colours lit_light = {"#ff4a3a18", "#ff2b2212", "#ff6b5424", "#ffb26a00", "#ff1c1c1e"};
    const Case cases[] = {
        {"unavailable, whatever the level",
         false,
         2,
         {"#2bffe8dc", "#ff2b2724", "#ff3b3531", "#ff8e8e93", "#ff8e8e93"},
         {"#262b1d14", "#fffffdf9", "#ffcfc8bf", "#ff6b6b70", "#ff6b6b70"}},
        {"available, off",
         true,
         0,
         {"#2bffe8dc", "#ff2b2724", "#ff3b3531", "#fff2f2f7", "#fff2f2f7"},
         {"#262b1d14", "#fffffdf9", "#ffcfc8bf", "#ff1c1c1e", "#ff1c1c1e"}},
        {"a negative level is not lit",
         true,
         -1,
         {"#2bffe8dc", "#ff2b2724", "#ff3b3531", "#fff2f2f7", "#fff2f2f7"},
         {"#262b1d14", "#fffffdf9", "#ffcfc8bf", "#ff1c1c1e", "#ff1c1c1e"}},
        {"level 1", true, 1, lit, lit_light},
        {"level 7, whatever the maximum", true, 7, lit, lit_light},
    };
    QuickHarness h(904, 520);
    ASSERT_TRUE(load(h));
    for (const Case& c : cases) {
        card_->setProperty("available", c.available);
        card_->setProperty("level", c.level);
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (dark ? ", dark" : ", light"));
            h.set_dark(dark);
            const Colours& want = dark ? c.dark : c.light;
            EXPECT_EQ(argb_of(card_->property("border").value<QObject*>(), "color"), want.border);
            EXPECT_EQ(argb_of(h.find("level_badge"), "color"), want.badge_fill);
            EXPECT_EQ(argb_of(h.find("level_badge")->property("border").value<QObject*>(), "color"), want.badge_border);
            EXPECT_EQ(argb_of(h.find("level_badge_text"), "color"), want.badge_text);
            EXPECT_EQ(argb_of(h.find("backlight_note_text"), "color"), want.note);
            // Always the same tokens.
            EXPECT_EQ(argb_of(card_, "color"), dark ? "#14f6e2d8" : "#e6fffcf7");
            EXPECT_EQ(argb_of(h.find("backlight_title_text"), "color"), dark ? "#ffffffff" : "#ff000000");
            EXPECT_EQ(argb_of(h.find("backlight_subtitle_text"), "color"), dark ? "#ff8e8e93" : "#ff6b6b70");
            EXPECT_EQ(argb_of(h.find("interface_line"), "color"), dark ? "#ff8e8e93" : "#ff6b6b70");
            EXPECT_EQ(argb_of(h.find("backlight_support_text"), "color"), dark ? "#ff636366" : "#ffa1a1a6");
            // The level button is the primary one, drawn disabled while there is no interface.
            EXPECT_TRUE(h.find("level_button")->property("primary").toBool());
            EXPECT_EQ(h.find("level_button")->property("available").toBool(), c.available);
            EXPECT_FALSE(h.find("refresh_button")->property("primary").toBool());
        }
    }
}

TEST_F(BacklightCardTest, LevelButtonStepsOnlyWhileAvailableRefreshAlways) {
    struct Case {
        bool available;
        int steps;   // after a click, Space and Return on the level button
        int passed;  // keys that travelled past the card
    };
    for (const Case c : {Case{true, 3, 1}, Case{false, 0, 3}}) {
        SCOPED_TRACE(c.available ? "available" : "unavailable");
        QuickHarness h(904, 520);
        QQuickItem* root = load(h);
        ASSERT_TRUE(root);
        card_->setProperty("available", c.available);
        h.settle();
        h.click(h.find("level_button"));
        // The click gave the level button the focus, even while it cannot step.
        key(h, Qt::Key_Space);
        key(h, Qt::Key_Return);
        key(h, Qt::Key_A);  // never the button's
        EXPECT_EQ(root->property("steps").toInt(), c.steps);
        EXPECT_EQ(root->property("passed_keys").toInt(), c.passed);
        EXPECT_EQ(root->property("refreshes").toInt(), 0);

        h.click(h.find("refresh_button"));
        key(h, Qt::Key_Space);
        key(h, Qt::Key_Return);
        EXPECT_EQ(root->property("refreshes").toInt(), 3);
        EXPECT_EQ(root->property("steps").toInt(), c.steps);
        EXPECT_EQ(root->property("passed_keys").toInt(), c.passed);
    }
}

// A key held as an X11 server reports it (unflagged releases, each followed by a press with its
// timestamp) steps the backlight once; Refresh, which changes nothing, follows every repeat.
TEST_F(BacklightCardTest, AHeldKeyStepsTheBacklightOnce) {
    QuickHarness h(904, 520);
    QQuickItem* root = load(h);
    ASSERT_TRUE(root);
    h.click(h.find("level_button"));
    hold_key_as_x11(h.window(), Qt::Key_Space, QStringLiteral(" "));
    hold_key_as_x11(h.window(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(root->property("steps").toInt(), 1 + 2);
    h.click(h.find("refresh_button"));
    hold_key_as_x11(h.window(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_GT(root->property("refreshes").toInt(), 2);
    EXPECT_EQ(root->property("steps").toInt(), 3);
}

TEST_F(BacklightCardTest, InterfaceLineHidesWithoutMovingAnything) {
    QuickHarness h(904, 520);
    ASSERT_TRUE(load(h));
    QQuickItem* line = h.find("interface_line");
    QQuickItem* cell = h.find("interface_cell");
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("Interface · thinkpad-pm"));
    EXPECT_TRUE(line->isVisible());
    const QRectF level = rect_in(h.find("level_button"), card_);
    const QRectF refresh = rect_in(h.find("refresh_button"), card_);
    const QRectF place = rect_in(cell, card_);
    const double height = card_->height();
    EXPECT_DOUBLE_EQ(place.left(), refresh.right() + 10);
    EXPECT_EQ(place.height(), 36);

    card_->setProperty("source", QString());
    h.settle();
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(rect_in(h.find("level_button"), card_), level);
    EXPECT_EQ(rect_in(h.find("refresh_button"), card_), refresh);
    EXPECT_EQ(rect_in(cell, card_).topLeft(), place.topLeft());
    EXPECT_EQ(card_->height(), height);
}

TEST_F(BacklightCardTest, ColumnStacksItsFiveBlocksInsideTheCardPadding) {
    QuickHarness h(904, 520);
    ASSERT_TRUE(load(h));
    const char* const blocks[] = {"backlight_header", "keyboard_view", "backlight_button_row", "backlight_note_text",
                                  "backlight_support_text"};
    double y = 20;
    for (const char* name : blocks) {
        const QRectF r = rect_in(h.find(name), card_);
        EXPECT_EQ(r.left(), 20) << name;
        EXPECT_EQ(r.width(), 864) << name;
        EXPECT_DOUBLE_EQ(r.top(), y) << name;
        y = r.bottom() + 14;
    }
    EXPECT_DOUBLE_EQ(card_->implicitHeight(), y - 14 + 20);
    EXPECT_EQ(rect_in(h.find("keyboard_view"), card_).height(), 169);
    EXPECT_EQ(rect_in(h.find("backlight_button_row"), card_).height(), 36);
    EXPECT_EQ(card_->property("radius").toDouble(), 16);

    // Buttons at their natural widths from the left, 10 px apart.
    QQuickItem* level = h.find("level_button");
    QQuickItem* refresh = h.find("refresh_button");
    EXPECT_EQ(rect_in(level, h.find("backlight_button_row")), QRectF(0, 0, level->implicitWidth(), 36));
    EXPECT_EQ(rect_in(refresh, h.find("backlight_button_row")),
              QRectF(level->implicitWidth() + 10, 0, refresh->implicitWidth(), 36));

    // An empty note keeps its line and both spacings.
    const double full = card_->height();
    card_->setProperty("note", QString());
    h.settle();
    EXPECT_EQ(card_->height(), full);
}

TEST_F(BacklightCardTest, BadgeTakesWhatItsTextNeedsAndTheHeadingColumnTheRest) {
    QuickHarness h(904, 520);
    ASSERT_TRUE(load(h));
    QQuickItem* header = h.find("backlight_header");
    QQuickItem* badge = h.find("level_badge");
    QQuickItem* column = h.find("backlight_title_column");
    QQuickItem* subtitle = h.find("backlight_subtitle_text");
    const auto check = [&] {
        const double badge_width = std::ceil(h.find("level_badge_text")->implicitWidth()) + 24;
        EXPECT_EQ(rect_in(badge, header), QRectF(864 - badge_width, 0, badge_width, 30));
        EXPECT_EQ(rect_in(h.find("level_badge_text"), badge), QRectF(12, 0, badge_width - 24, 30));
        EXPECT_EQ(rect_in(column, header), QRectF(0, 0, 864 - 12 - badge_width, column->height()));
        EXPECT_DOUBLE_EQ(rect_in(subtitle, column).top(), h.find("backlight_title_text")->height() + 4);
        EXPECT_DOUBLE_EQ(header->height(), std::max(30.0, column->height()));
    };
    check();
    EXPECT_EQ(subtitle->property("lineCount").toInt(), 1);
    const double header_height = header->height();

    // A long level text widens the badge: the subtitle wraps and the header grows; the heading
    // stays on one line.
    card_->setProperty("level_text", QString(QStringLiteral("Level applied (unconfirmed) ")).repeated(5));
    h.settle();
    check();
    EXPECT_GT(subtitle->property("lineCount").toInt(), 1);
    EXPECT_GT(header->height(), header_height);
    EXPECT_EQ(h.find("backlight_title_text")->property("lineCount").toInt(), 1);
}

TEST_F(BacklightCardTest, LongButtonLabelsPushTheRowThenElideWhenItIsShort) {
    QuickHarness h(904, 520);
    ASSERT_TRUE(load(h));
    QQuickItem* level = h.find("level_button");
    QQuickItem* refresh = h.find("refresh_button");
    const double refresh_x = refresh->x();
    card_->setProperty("action_text", QStringLiteral("Brighter, then brighter again, up to the maximum level"));
    h.settle();
    EXPECT_EQ(level->width(), level->implicitWidth());
    EXPECT_GT(refresh->x(), refresh_x);

    card_->setWidth(300);
    h.settle();
    EXPECT_LT(level->width(), level->implicitWidth());
    EXPECT_GE(level->width(), level->property("minimum_width").toDouble());
    bool elided = false;
    for (QQuickItem* text : text_items(level)) {
        elided = elided || text->property("truncated").toBool();
    }
    EXPECT_TRUE(elided);
}

TEST_F(BacklightCardTest, AccessibilitySeesTheTextsInOrder) {
    QAccessible::setActive(true);
    QuickHarness h(904, 520);
    ASSERT_TRUE(load(h));
    QStringList names;
    for (const AccessibleNode& node : accessible_tree(h.window())) {
        const bool button = node.name == "Brighter" || node.name == "Refresh";
        EXPECT_EQ(node.role, button ? QAccessible::Button : QAccessible::StaticText) << node.name.toStdString();
        names.append(node.name);
    }
    ASSERT_EQ(names.size(), 3 + 64 + 5);
    EXPECT_EQ(names.mid(0, 3),
              QStringList({"KEYBOARD BACKLIGHT", "Standard HID, Lenovo WMI and ThinkPad control", "Low"}));
    EXPECT_EQ(names.at(3), "Esc");
    EXPECT_EQ(names.mid(67),
              QStringList({"Brighter", "Refresh", "Interface · thinkpad-pm", "State confirmed by hardware read.",
                           "Control is offered only when the keyboard exposes the standard HID interface."}));
}

}  // namespace
}  // namespace velarin::ui::test
