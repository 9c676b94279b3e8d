// The per-window globals: the theme's colour tokens in both appearances, its fixed values, the
// backlight flags, the texts, and the independence of two windows' copies.
#include "quick_harness.hpp"
#include "window_binding.hpp"

#include "velarin/ui/texts/texts.hpp"

#include <QMetaProperty>
#include <QVariant>

#include <set>
#include <string>

namespace velarin::ui::test {
namespace {

struct TokenCase {
    const char* name;
    const char* dark;
    const char* light;
};

// Every colour token with its dark and light colour, #aarrggbb.
constexpr TokenCase kTokens[] = {
    {"accent", "#ffff7a5c", "#ffcf4520"},
    {"accent_alias", "#ffff7a5c", "#ffcf4520"},
    {"accent_glow", "#59ff7a5c", "#47cf4520"},
    {"accent_tint", "#2eff7a5c", "#1fcf4520"},
    {"accent_strong", "#ffc4401d", "#ffcf4520"},
    {"accent_strong_tint", "#5cc4401d", "#30cf4520"},
    {"primary_fill", "#ffcc4720", "#ffb93c1b"},
    {"primary_fill_pressed", "#ffa83815", "#ffa33617"},
    {"window_background", "#ff0c0a09", "#fff4f1ec"},
    {"border", "#ff3b3531", "#ffcfc8bf"},
    {"border_strong", "#ff4c443e", "#ffa8a096"},
    {"glass_fill", "#16ffe9df", "#8cffffff"},
    {"glass_border", "#2bffe8dc", "#262b1d14"},
    {"surface", "#ff140f0f", "#ffe9e9ee"},
    {"keyboard_frame", "#ff5a4520", "#ff8a6a2a"},
    {"salmon", "#ffff8a72", "#ffd64b2a"},
    {"green", "#ff35d07f", "#ff248a3d"},
    {"amber", "#ffffb020", "#ffb26a00"},
    {"azure", "#ff4da3ff", "#ff0a84ff"},
    {"accent_hover_tint", "#29ff7a5c", "#1acf4520"},
    {"selection_fill", "#47ff7a5c", "#30cf4520"},
    {"selection_fill_strong", "#47ff7a5c", "#38cf4520"},
    {"accent_text", "#ffff9c85", "#ffcf4520"},
    {"hover_fill", "#17ffffff", "#247c7570"},
    {"card_fill", "#0affffff", "#b3ffffff"},
    {"panel_fill", "#14f6e2d8", "#e6fffcf7"},
    {"card_background", "#ff2b2724", "#fffffdf9"},
    {"card_border", "#ff3a342f", "#ffebe6df"},
    {"divider", "#ff39393d", "#ffe5e5ea"},
    {"text", "#fff2f2f7", "#ff1c1c1e"},
    {"text_faint", "#ff636366", "#ffa1a1a6"},
    {"text_muted", "#ff8e8e93", "#ff6b6b70"},
    {"contrast", "#ffffffff", "#ff000000"},
    {"overlay_fill", "#1fffe9df", "#308a7a70"},
    {"overlay_border", "#33ffe9df", "#4a8a7a70"},
};

// Fixed colours: the same in both appearances.
constexpr TokenCase kFixed[] = {
    {"key_off_fill", "#ff2b2212", nullptr},  {"key_off_border", "#ff6b5424", nullptr},
    {"key_low_fill", "#ff4a3a18", nullptr},  {"key_low_glow", "#ffffd98a", nullptr},
    {"key_dim_fill", "#ff3a2c14", nullptr},  {"key_dim_border", "#ff8a6a2a", nullptr},
    {"key_high_fill", "#ffffb020", nullptr}, {"key_high_text", "#ff1b1204", nullptr},
    {"on_accent", "#fffffaf7", nullptr},     {"shadow", "#e6000000", nullptr},
    {"accent_fixed", "#ffcf4520", nullptr},  {"white", "#ffffffff", nullptr},
    {"blue_glow", "#59ffb020", nullptr},     {"blue_tint", "#1fffb020", nullptr},
};

class GlobalsTest : public QuickTest {};

TEST_F(GlobalsTest, EveryTokenTakesItsPairAndFollowsTheAppearanceBothWays) {
    QuickHarness h;
    QObject* theme = h.globals().theme;
    ASSERT_TRUE(theme->property("dark").toBool()) << "a fresh window starts dark";
    for (const TokenCase& t : kTokens) {
        EXPECT_EQ(argb_of(theme, t.name), t.dark) << t.name << " (dark)";
    }
    set_theme_dark(theme, false);
    for (const TokenCase& t : kTokens) {
        EXPECT_EQ(argb_of(theme, t.name), t.light) << t.name << " (light)";
    }
    set_theme_dark(theme, true);
    for (const TokenCase& t : kTokens) {
        EXPECT_EQ(argb_of(theme, t.name), t.dark) << t.name << " (dark again)";
    }
}

TEST_F(GlobalsTest, FixedValuesIgnoreTheAppearance) {
    QuickHarness h;
    QObject* theme = h.globals().theme;
    for (bool dark : {true, false}) {
        set_theme_dark(theme, dark);
        for (const TokenCase& t : kFixed) {
            EXPECT_EQ(argb_of(theme, t.name), t.dark) << t.name << (dark ? " (dark)" : " (light)");
        }
        EXPECT_EQ(theme->property("medium_size").toInt(), 16);
        EXPECT_EQ(theme->property("small_size").toInt(), 10);
        EXPECT_EQ(theme->property("large_size").toInt(), 42);
        EXPECT_EQ(theme->property("font_family").toString(), "SF Pro Text");
        EXPECT_EQ(theme->property("mono_font_family").toString(), "Consolas");
    }
}

TEST_F(GlobalsTest, TokensAreReadOnly) {
    QuickHarness h;
    QObject* theme = h.globals().theme;
    for (const TokenCase& t : kTokens) {
        EXPECT_FALSE(theme->setProperty(t.name, QColor(Qt::red))) << t.name;
    }
    WarningLog::take();  // the refused writes are reported; that is what this test wants
}

TEST_F(GlobalsTest, WritingTheCurrentAppearanceNotifiesNothing) {
    QuickHarness h;
    QQuickItem* root =
        h.load(QStringLiteral("Rectangle { property int changes: 0; color: Theme.text; onColorChanged: changes++ }"));
    ASSERT_TRUE(root);
    const int before = root->property("changes").toInt();
    set_theme_dark(h.globals().theme, true);
    EXPECT_EQ(root->property("changes").toInt(), before);
    set_theme_dark(h.globals().theme, false);
    EXPECT_EQ(root->property("changes").toInt(), before + 1);
    EXPECT_EQ(argb_of(root, "color"), "#ff1c1c1e");
}

TEST_F(GlobalsTest, BacklightFlags) {
    struct Case {
        int level;
        int max_level;
        bool lit;
        bool at_max;
    };
    constexpr Case cases[] = {
        {0, 1, false, false},   {0, 0, false, false}, {0, 3, false, false}, {-1, 2, false, false},
        {-1, -5, false, false}, {1, 2, true, false},  {2, 2, true, true},   {3, 2, true, true},
        {2, 3, true, false},    {3, 3, true, true},   {1, 0, true, true},
    };
    QuickHarness h;
    QObject* backlight = h.globals().backlight;
    QtBacklightSink sink(*backlight);
    EXPECT_FALSE(backlight->property("available").toBool());
    EXPECT_FALSE(backlight->property("known").toBool());
    EXPECT_EQ(backlight->property("level").toInt(), 0);
    EXPECT_EQ(backlight->property("max_level").toInt(), 1);
    EXPECT_FALSE(backlight->property("lit").toBool());
    EXPECT_FALSE(backlight->property("at_max").toBool());
    for (const Case& c : cases) {
        sink.set(backlight_global::level, c.level);
        sink.set(backlight_global::max_level, c.max_level);
        EXPECT_EQ(backlight->property("lit").toBool(), c.lit) << c.level << "/" << c.max_level;
        EXPECT_EQ(backlight->property("at_max").toBool(), c.at_max) << c.level << "/" << c.max_level;
    }
    EXPECT_FALSE(backlight->setProperty("lit", true));
    EXPECT_FALSE(backlight->setProperty("at_max", true));
    WarningLog::take();
}

TEST_F(GlobalsTest, TextsStartEmptyAndHoldWhatTheShellWrites) {
    QuickHarness h;
    QObject* texts = h.globals().texts;
    for (const char* name : {"product_name", "version_label", "overlay_title", "system_title", "notice_body",
                             "soon_badge", "read_only_keyboard_badge"}) {
        const QVariant value = texts->property(name);
        ASSERT_TRUE(value.isValid()) << name << " is missing";
        EXPECT_EQ(value.toString(), QString()) << name;
    }
    QQuickItem* root = h.load(QStringLiteral("Text { text: Texts.product_name }"));
    ASSERT_TRUE(root);
    QtTextsSink(*texts).set(texts_global::product_name, "Velarin");
    EXPECT_EQ(root->property("text").toString(), "Velarin");
}

TEST_F(GlobalsTest, EveryTextHasOneLanguageEntryAndEveryEntryItsText) {
    using velarin::ui::TextAssignment;
    using velarin::ui::TextTarget;
    QuickHarness h;
    const QMetaObject* meta = h.globals().texts->metaObject();
    std::set<std::string> declared;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        declared.insert(meta->property(i).name());
    }
    std::set<std::string> mapped;
    std::set<TextEntry> entries;
    for (const TextAssignment& t : velarin::ui::main_window_text_assignments()) {
        if (t.target != TextTarget::Texts) continue;
        EXPECT_TRUE(mapped.insert(std::string(t.property)).second) << t.property;
        EXPECT_TRUE(entries.insert(t.entry).second) << text_entry_number(t.entry);
    }
    for (const TextAssignment& t : velarin::ui::overlay_text_assignments()) {
        EXPECT_EQ(t.target, TextTarget::Texts) << t.property;
        EXPECT_TRUE(mapped.insert(std::string(t.property)).second) << t.property;
        EXPECT_TRUE(entries.insert(t.entry).second) << text_entry_number(t.entry);
        EXPECT_EQ(t.property.substr(0, 8), "overlay_") << t.property;
    }
    for (const velarin::ui::TextValue& t : velarin::ui::component_text_values(true)) {
        EXPECT_TRUE(mapped.insert(std::string(t.property)).second) << t.property;
    }
    EXPECT_EQ(declared, mapped);
    EXPECT_EQ(declared.size(), velarin::ui::texts_global_properties().size());

    const auto entry_of = [](std::string_view property) -> std::optional<std::size_t> {
        for (const TextAssignment& t : velarin::ui::main_window_text_assignments()) {
            if (t.target == TextTarget::Texts && t.property == property) {
                return text_entry_number(t.entry);
            }
        }
        return std::nullopt;
    };
    EXPECT_EQ(entry_of("product_name"), 0u);
    EXPECT_EQ(entry_of("notice_body"), 3u);
    EXPECT_EQ(entry_of("read_only_keyboard_badge"), 28u);
    EXPECT_EQ(entry_of("version_label"), 57u);
    EXPECT_EQ(entry_of("soon_badge"), 6u);
    EXPECT_EQ(velarin::ui::overlay_text_assignments().front().property, "overlay_title");
    EXPECT_EQ(text_entry_number(velarin::ui::overlay_text_assignments().front().entry), 155u);
}

TEST_F(GlobalsTest, EachWindowHasItsOwnCopy) {
    QuickHarness main_window;
    QuickHarness overlay;
    const WindowGlobals a = main_window.globals();
    const WindowGlobals b = overlay.globals();
    ASSERT_NE(a.theme, b.theme);
    EXPECT_EQ(a.theme, main_window.globals().theme) << "one copy per window, not per lookup";

    set_theme_dark(a.theme, false);
    QtTextsSink(*a.texts).set(texts_global::product_name, "Velarin");
    QtBacklightSink(*a.backlight).set(backlight_global::level, std::int32_t{2});
    EXPECT_TRUE(b.theme->property("dark").toBool());
    EXPECT_EQ(argb_of(b.theme, "window_background"), "#ff0c0a09");
    EXPECT_EQ(b.texts->property("product_name").toString(), QString());
    EXPECT_EQ(b.backlight->property("level").toInt(), 0);

    // A component of a window reads that window's copy.
    QQuickItem* in_main = main_window.load(QStringLiteral("Rectangle { color: Theme.window_background }"));
    QQuickItem* in_overlay = overlay.load(QStringLiteral("Rectangle { color: Theme.window_background }"));
    ASSERT_TRUE(in_main && in_overlay);
    EXPECT_EQ(argb_of(in_main, "color"), "#fff4f1ec");
    EXPECT_EQ(argb_of(in_overlay, "color"), "#ff0c0a09");
}

}  // namespace
}  // namespace velarin::ui::test
