// The window tables: one entry per name, and every property that the program fills by name from
// its data (the label texts of the language tables) is a text property of the main window.
#include "velarin/ui/window/window_contract.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "velarin/ui/texts/texts.hpp"

namespace velarin::ui {
namespace {

TEST(WindowContract, NamesAreUniquePerWindow) {
    const struct {
        std::span<const PropertySpec> properties;
        std::span<const CallbackSpec> callbacks;
    } windows[] = {
        {main_window_properties(), main_window_callbacks()},
        {overlay_window_properties(), {}},
        {tray_icon_properties(), tray_icon_callbacks()},
    };
    for (const auto& window : windows) {
        std::set<std::string_view> names;
        for (const PropertySpec& p : window.properties) EXPECT_TRUE(names.insert(p.name).second) << p.name;
        for (const CallbackSpec& c : window.callbacks) EXPECT_TRUE(names.insert(c.name).second) << c.name;
    }
}

TEST(WindowContract, KeysAndTablesAgree) {
    const PropertySpec* read_only = find_property(main_window_properties(), main_window::read_only.name);
    ASSERT_NE(read_only, nullptr);
    EXPECT_EQ(read_only->type, ValueType::Bool);
    EXPECT_EQ(find_property(main_window_properties(), main_window::battery_percent.name)->type, ValueType::Real);
    EXPECT_EQ(find_property(main_window_properties(), main_window::source_rows.name)->type, ValueType::PageSections);
    EXPECT_EQ(find_property(main_window_properties(), "content_width")->access, Access::Frame);
    EXPECT_EQ(find_property(overlay_window_properties(), overlay_window::fps_text.name)->type, ValueType::Text);

    const auto dragged =
        std::ranges::find(main_window_callbacks(), main_window::title_bar_dragged.name, &CallbackSpec::name);
    ASSERT_NE(dragged, main_window_callbacks().end());
    EXPECT_TRUE(std::ranges::equal(dragged->parameters, std::array{ValueType::Real, ValueType::Real}));
    const auto notice = std::ranges::find(main_window_callbacks(), "acknowledge_notice", &CallbackSpec::name);
    EXPECT_TRUE(notice->parameters.empty());
}

TEST(WindowContract, LanguageTableLabelsAreWindowTexts) {
    for (const TextAssignment& a : main_window_text_assignments()) {
        if (a.target == TextTarget::Window) {
            EXPECT_TRUE(main_window_text_key(a.property)) << a.property;
        }
    }
    EXPECT_FALSE(main_window_text_key("read_only")) << "a flag is not a text";
    EXPECT_FALSE(main_window_text_key("content_width")) << "the window's own";
    EXPECT_FALSE(main_window_text_key("no_such_text"));
}

}  // namespace
}  // namespace velarin::ui
