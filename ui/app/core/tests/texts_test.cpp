#include "velarin/ui/texts/texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace velarin::ui {
namespace {

const TextValue* find(const std::vector<TextValue>& values, std::string_view property) {
    const auto it = std::ranges::find(values, property, &TextValue::property);
    return it == values.end() ? nullptr : &*it;
}

TEST(Texts, MainWindowFillsEachPropertyOnce) {
    const auto assignments = main_window_text_assignments();
    std::set<std::string_view> texts_props;
    std::set<std::string_view> window_props;
    for (const auto& a : assignments) {
        auto& set = a.target == TextTarget::Texts ? texts_props : window_props;
        EXPECT_TRUE(set.insert(a.property).second) << a.property;
        EXPECT_LT(text_entry_number(a.entry), kTextEntryCount);
    }
    EXPECT_EQ(window_props.size(), 26u);
    std::set<std::string_view> overlay_props;
    for (const auto& a : overlay_text_assignments()) {
        EXPECT_EQ(a.target, TextTarget::Texts);
        EXPECT_TRUE(overlay_props.insert(a.property).second) << a.property;
        EXPECT_FALSE(texts_props.contains(a.property)) << "overlay label also on the main window: " << a.property;
    }
    // The component texts go to the main window's Texts too, in each language.
    for (const bool english : {false, true}) {
        for (const TextValue& v : component_text_values(english)) {
            EXPECT_EQ(v.target, TextTarget::Texts);
            EXPECT_FALSE(v.text.empty()) << v.property;
            if (english) {
                EXPECT_TRUE(texts_props.insert(v.property).second) << v.property;
            }
        }
    }
    // Every property of the Texts global is filled, on the main window or on the overlay.
    for (const PropertySpec& p : texts_global_properties()) {
        EXPECT_TRUE(texts_props.contains(p.name) || overlay_props.contains(p.name)) << p.name;
    }
    EXPECT_EQ(texts_props.size() + overlay_props.size(), texts_global_properties().size());
    // Texts the start-up sets itself are not part of the table filling.
    for (std::string_view p : {"undervolt_title", "undervolt_note", "copy_diagnostics_label", "compatibility_status",
                               "export_profile_label"}) {
        EXPECT_FALSE(window_props.contains(p)) << p;
    }
}

TEST(Texts, ResolvedInBothLanguages) {
    struct Case {
        bool english;
        std::string_view property;
        std::string_view text;
    };
    const Case cases[] = {
        {false, "product_name", "Velarin"},
        {true, "product_name", "Velarin"},
        {false, "supervision_title", "SUPERVISION"},
        {true, "supervision_title", "MONITORING"},
        {false, "version_label", "Version 2.2.1"},
        {true, "version_label", "Version 2.2.1"},
        {false, "health_title", "ÉTAT DE LA MACHINE"},
        {true, "health_report_label", "Health report (HTML)"},
        {true, "not_available_label", "not available on this machine"},
        {false, "thermal_reset_label", "Réinitialiser"},
        {true, "undervolt_section_title", "CPU UNDERVOLT"},
        {true, "restore_button_name", "Restore"},
        {false, "restore_button_name", "Restaurer"},
        {false, "source_code_contact", "Code source : le dépôt du projet"},
    };
    for (const auto& c : cases) {
        const auto values = main_window_text_values(text_table(c.english));
        const auto* v = find(values, c.property);
        ASSERT_NE(v, nullptr) << c.property;
        EXPECT_EQ(v->text, c.text) << c.property;
    }
    const auto values = main_window_text_values(french_texts());
    EXPECT_EQ(find(values, "health_title")->target, TextTarget::Window);
    EXPECT_EQ(find(values, "product_name")->target, TextTarget::Texts);
    // Filling order: the product name first, the tables' texts before the component texts.
    EXPECT_EQ(values.front().property, "product_name");
    EXPECT_EQ(values[main_window_text_assignments().size() - 1].property, "thermal_reset_label");
    EXPECT_EQ(values.back().property, "issue_tracker_contact");
}

TEST(Texts, OverlayGetsOnlyItsSevenLabels) {
    const auto fr = overlay_text_values(french_texts());
    const auto en = overlay_text_values(english_texts());
    ASSERT_EQ(fr.size(), 7u);
    EXPECT_EQ(fr[0].property, "overlay_title");
    EXPECT_EQ(fr[0].text, "MONITORING");
    EXPECT_EQ(fr[1].text, "Images/s");
    EXPECT_EQ(en[1].text, "Frames/s");
    EXPECT_EQ(fr[6].property, "overlay_power_label");
    EXPECT_EQ(en[6].text, "Power");
}

TEST(Texts, NavigationEntries) {
    const auto fr = nav_entries(french_texts());
    const auto en = nav_entries(english_texts());
    ASSERT_EQ(fr.size(), 12u);
    ASSERT_EQ(en.size(), 12u);
    EXPECT_EQ(fr[0].label, "Système");
    EXPECT_EQ(fr[2].label, "Supervision");
    EXPECT_EQ(en[2].label, "Monitoring");
    EXPECT_EQ(en[11].label, "Diagnostics");
    EXPECT_EQ(fr[2].icon, "M22 12h-4l-3 9L9 3l-3 9H2");
    EXPECT_TRUE(std::ranges::all_of(fr, &NavEntry::ready));
    for (std::size_t i = 0; i < fr.size(); ++i) EXPECT_EQ(fr[i].icon, en[i].icon);
}

TEST(Texts, NavModelStopsAtTheShortestList) {
    const std::vector<std::string> labels{"a", "b", "c"};
    const bool ready[] = {true, false};
    const std::string_view icons[] = {"i0", "i1", "i2", "i3"};
    const auto rows = nav_entries_to_model(labels, ready, icons);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (NavEntry{"i1", "b", false}));
    EXPECT_TRUE(nav_entries_to_model({}, ready, icons).empty());
}

}  // namespace
}  // namespace velarin::ui
