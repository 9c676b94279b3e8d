// The window kept for the whole run while the window itself comes and goes: reads without a
// window, what a new window receives, what is taken back from a window that goes, and the
// initial values of every window's table.
#include "velarin/ui/window/kept_window.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "recording_sink.hpp"

namespace velarin::ui {
namespace {

using test::RecordingSink;

TEST(KeptWindow, EveryValueOfEveryTableHasItsInitialValue) {
    const std::span<const PropertySpec> tables[] = {main_window_properties(),  overlay_window_properties(),
                                                    tray_icon_properties(),    backlight_global_properties(),
                                                    theme_global_properties(), texts_global_properties()};
    for (const auto table : tables) {
        for (const PropertySpec& property : table) {
            const bool model = property.type > ValueType::Text;
            EXPECT_EQ(initial_window_value(property).has_value(), !model) << property.name << " " << property.initial;
        }
    }
    const struct {
        std::span<const PropertySpec> table;
        std::string_view name;
        WindowValue initial;
    } cases[] = {
        {main_window_properties(), main_window::page_index.name, std::int32_t{0}},    // Pages.System
        {main_window_properties(), main_window::health_level.name, std::int32_t{2}},  // HealthLevel.NotEvaluable
        {main_window_properties(), main_window::usage_mode.name, std::int32_t{-1}},   // UsageMode.Other
        {main_window_properties(), main_window::backlight_max_level.name, std::int32_t{2}},
        {main_window_properties(), main_window::overlay_top.name, true},
        {main_window_properties(), main_window::overlay_left.name, false},
        {main_window_properties(), main_window::battery_percent.name, 0.0},
        {main_window_properties(), main_window::model_name.name, std::string()},
        {overlay_window_properties(), overlay_window::fps_text.name, std::string("—")},
        {theme_global_properties(), theme_global::dark.name, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initial_window_value(*find_property(c.table, c.name)), c.initial) << c.name;
    }
    // What the table could hold but this cannot read.
    for (const std::string_view unreadable : {"Pages.Nowhere", "2.5", "\"a\\\"b\"", "maybe"}) {
        EXPECT_FALSE(initial_window_value({.name = "x", .type = ValueType::Int, .initial = unreadable}));
    }
    EXPECT_FALSE(initial_window_value({.name = "x", .type = ValueType::Bool, .initial = "yes"}));
}

TEST(KeptWindow, WithoutAWindowReadsWhatWasWrittenElseTheInitialValue) {
    KeptMainWindowSink kept;
    EXPECT_FALSE(kept.attached());
    EXPECT_EQ(kept.get(main_window::page_index), 0);
    EXPECT_EQ(kept.get(main_window::health_level), 2);
    EXPECT_TRUE(kept.get(main_window::overlay_top));
    kept.set(main_window::page_index, std::int32_t{2});
    kept.set(main_window::model_name, "ThinkPad X260");
    EXPECT_EQ(kept.get(main_window::page_index), 2);
    EXPECT_EQ(kept.get(main_window::model_name), "ThinkPad X260");
    EXPECT_EQ(kept.kept_values(), (std::vector<std::pair<std::string_view, WindowValue>>{
                                      {"model_name", std::string("ThinkPad X260")}, {"page_index", std::int32_t{2}}}))
        << "in the table's order";
}

// A window made after the writes receives them all, values first, each once, in the table's
// order; one made with the values already receives only the models.
TEST(KeptWindow, AWindowAttachedReceivesEverythingKept) {
    KeptMainWindowSink kept;
    kept.set(main_window::page_index, std::int32_t{3});
    kept.set(main_window::monitor_cards, {StatCard{.title = "CPU"}});
    kept.set(main_window::read_only, true);
    kept.set(main_window::read_only, false);
    kept.set(main_window::alerts_title, "ALERTS");

    RecordingSink<MainWindowSurface> window;
    kept.attach(window);
    EXPECT_TRUE(kept.attached());
    EXPECT_EQ(window.writes(), (std::vector<std::string>{"page_index", "alerts_title", "read_only", "monitor_cards"}));
    EXPECT_EQ(window.written(main_window::read_only), false) << "the last value written";
    ASSERT_TRUE(window.written(main_window::monitor_cards));
    EXPECT_EQ(window.written(main_window::monitor_cards)->at(0).title, "CPU");

    RecordingSink<MainWindowSurface> made_with_values;
    kept.detach();
    kept.attach(made_with_values, true);
    EXPECT_EQ(made_with_values.writes(), std::vector<std::string>{"monitor_cards"});
}

// While a window is attached, writes reach it as they come and reads are its own; when it goes,
// what its own controls changed is kept, as are the writes made while no window shows, for the
// next window.
TEST(KeptWindow, WhatTheWindowChangedItselfOutlivesIt) {
    KeptMainWindowSink kept;
    RecordingSink<MainWindowSurface> first;
    kept.attach(first);
    kept.set(main_window::cpu_power_text, "7.4 W");
    EXPECT_EQ(first.written(main_window::cpu_power_text), "7.4 W");
    // The sidebar and a Settings switch write the window's properties themselves.
    first.set(main_window::page_index, std::int32_t{4});
    first.set(main_window::run_in_background, true);
    EXPECT_EQ(kept.get(main_window::page_index), 4) << "the window's own value";

    kept.detach();
    EXPECT_FALSE(kept.attached());
    first.clear();
    kept.set(main_window::cpu_power_text, "8.0 W");
    kept.set(main_window::thermal_cards, {StatCard{.value = "51.0 °C"}});
    EXPECT_TRUE(first.writes().empty()) << "the window that went receives nothing";
    EXPECT_EQ(kept.get(main_window::page_index), 4);
    EXPECT_TRUE(kept.get(main_window::run_in_background));

    RecordingSink<MainWindowSurface> second;
    kept.attach(second);
    EXPECT_EQ(second.written(main_window::page_index), 4);
    EXPECT_EQ(second.written(main_window::run_in_background), true);
    EXPECT_EQ(second.written(main_window::cpu_power_text), "8.0 W");
    ASSERT_TRUE(second.written(main_window::thermal_cards));
    EXPECT_EQ(second.written(main_window::thermal_cards)->at(0).value, "51.0 °C");
    EXPECT_FALSE(second.written(main_window::monitor_cards)) << "never written";
}

TEST(KeptWindow, IsLiveOnlyOnItsOwnThread) {
    KeptMainWindowSink kept;
    EXPECT_EQ(kept.live(), &kept);
    WindowSink<MainWindowSurface>* elsewhere = &kept;
    std::thread([&] { elsewhere = kept.live(); }).join();
    EXPECT_EQ(elsewhere, nullptr);
}

}  // namespace
}  // namespace velarin::ui
