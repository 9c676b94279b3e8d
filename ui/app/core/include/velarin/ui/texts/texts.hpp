// Where the interface texts go at start: the main window's Texts global and label properties,
// the overlay window's seven labels and the twelve navigation entries, from the language tables;
// and the component texts (component_texts.hpp), which have no entry in the tables. The mapping is data
// (entry -> property name) that the window shell applies in the order given.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/row_records.hpp"
#include "velarin/ui/window/window_contract.hpp"

namespace velarin::ui {

inline constexpr std::string_view kProgramVersion = "2.2.1";

enum class TextTarget {
    Texts,   // a property of the window's own Texts global
    Window,  // a property of the main window itself
};

struct TextAssignment {
    // Made from the typed key of the property, so that only a text property of the Texts global
    // or of the main window can be named.
    constexpr TextAssignment(Property<TextsSurface, std::string> key, TextEntry text, std::string_view form = "{}")
        : target(TextTarget::Texts), property(key.name), entry(text), format(form) {}
    constexpr TextAssignment(Property<MainWindowSurface, std::string> key, TextEntry text, std::string_view form = "{}")
        : target(TextTarget::Window), property(key.name), entry(text), format(form) {}

    TextTarget target;
    std::string_view property;
    TextEntry entry;
    // "{}" stands for the entry's text; "{} 2.2.1" appends the program version.
    std::string_view format;
};

// One text ready to set: the target, the property and the text.
struct TextValue {
    TextTarget target;
    std::string_view property;
    std::string text;

    friend bool operator==(const TextValue&, const TextValue&) = default;
};

// The 73 Texts properties and 26 main-window properties filled at start, in filling order.
std::span<const TextAssignment> main_window_text_assignments();
// The seven labels of the overlay window's own Texts global, in filling order.
std::span<const TextAssignment> overlay_text_assignments();

// The assignments resolved against the chosen table.
std::vector<TextValue> resolve_texts(std::span<const TextAssignment> assignments, const TextTable& table);
// The component texts (component_texts.hpp) of the main window's Texts global, in one language.
std::vector<TextValue> component_text_values(bool english);
// The main window's assignments resolved against the chosen table, then its component texts in
// the table's language (English for the compiled English table, French for any other).
std::vector<TextValue> main_window_text_values(const TextTable& table);
std::vector<TextValue> overlay_text_values(const TextTable& table);

// The twelve icons, in sidebar order (System … Diagnostics).
std::span<const std::string_view> nav_icons();
// Pairs the lists position by position, stopping at the end of the shortest.
std::vector<NavEntry> nav_entries_to_model(std::span<const std::string> labels, std::span<const bool> ready,
                                           std::span<const std::string_view> icons);
// The twelve rows of nav_items: labels from entries NavSystem to NavDiagnostics, all ready.
std::vector<NavEntry> nav_entries(const TextTable& table);

}  // namespace velarin::ui
