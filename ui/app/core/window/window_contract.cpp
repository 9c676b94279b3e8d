#include "velarin/ui/window_contract.hpp"

#include <algorithm>

namespace velarin::ui {
namespace {

#define VELARIN_VALUE_ROW(type, name) PropertySpec{#name, value_type_of<type>()},
#define VELARIN_MODEL_ROW(kind, name) PropertySpec{#name, ValueType::kind},
#define VELARIN_FRAME_ROW(type, name) PropertySpec{#name, value_type_of<type>(), Access::Frame},
#define VELARIN_CALLBACK_ROW(name, ...) CallbackSpec{#name, kCallbackParameters<__VA_ARGS__>},

constexpr PropertySpec kMainWindow[] = {
    VELARIN_MAIN_WINDOW_PROPERTIES(VELARIN_VALUE_ROW, VELARIN_MODEL_ROW, VELARIN_FRAME_ROW)};
constexpr CallbackSpec kMainWindowCallbacks[] = {VELARIN_MAIN_WINDOW_CALLBACKS(VELARIN_CALLBACK_ROW)};
constexpr PropertySpec kOverlay[] = {VELARIN_OVERLAY_PROPERTIES(VELARIN_VALUE_ROW)};
constexpr PropertySpec kTray[] = {VELARIN_TRAY_PROPERTIES(VELARIN_VALUE_ROW)};
constexpr CallbackSpec kTrayCallbacks[] = {VELARIN_TRAY_CALLBACKS(VELARIN_CALLBACK_ROW)};
constexpr PropertySpec kBacklight[] = {VELARIN_BACKLIGHT_PROPERTIES(VELARIN_VALUE_ROW)};
constexpr PropertySpec kTheme[] = {VELARIN_THEME_PROPERTIES(VELARIN_VALUE_ROW)};
#define VELARIN_LABEL_ROW(entry, number, name) PropertySpec{#name, ValueType::Text},
constexpr PropertySpec kTexts[] = {VELARIN_TEXT_ENTRIES(VELARIN_NOT_A_LABEL, VELARIN_LABEL_ROW, VELARIN_LABEL_ROW)};
#undef VELARIN_LABEL_ROW

#undef VELARIN_CALLBACK_ROW
#undef VELARIN_FRAME_ROW
#undef VELARIN_MODEL_ROW
#undef VELARIN_VALUE_ROW

}  // namespace

std::string_view value_type_name(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Real:
            return "real";
        case ValueType::Text:
            return "string";
        case ValueType::StatCardRecord:
            return "card record";
        case ValueType::NavEntries:
            return "navigation entries";
        case ValueType::PageSections:
            return "page sections";
        case ValueType::DetailRows:
            return "detail rows";
        case ValueType::StatCards:
            return "cards";
        case ValueType::GaugeRows:
            return "gauge rows";
        case ValueType::CoreLoads:
            return "core rows";
    }
    return "?";
}

std::span<const PropertySpec> main_window_properties() { return kMainWindow; }
std::span<const CallbackSpec> main_window_callbacks() { return kMainWindowCallbacks; }
std::span<const PropertySpec> overlay_window_properties() { return kOverlay; }
std::span<const PropertySpec> tray_icon_properties() { return kTray; }
std::span<const CallbackSpec> tray_icon_callbacks() { return kTrayCallbacks; }
std::span<const PropertySpec> backlight_global_properties() { return kBacklight; }
std::span<const PropertySpec> theme_global_properties() { return kTheme; }
std::span<const PropertySpec> texts_global_properties() { return kTexts; }

const PropertySpec* find_property(std::span<const PropertySpec> table, std::string_view name) {
    const auto it = std::ranges::find(table, name, &PropertySpec::name);
    return it == table.end() ? nullptr : &*it;
}

std::optional<Property<MainWindowSurface, std::string>> main_window_text_key(std::string_view name) {
    const PropertySpec* entry = find_property(kMainWindow, name);
    if (entry == nullptr || entry->type != ValueType::Text || entry->access != Access::Shell) return std::nullopt;
    return Property<MainWindowSurface, std::string>{entry->name};
}

std::optional<Property<TextsSurface, std::string>> texts_global_key(std::string_view name) {
    const PropertySpec* entry = find_property(kTexts, name);
    if (entry == nullptr) return std::nullopt;
    return Property<TextsSurface, std::string>{entry->name};
}

}  // namespace velarin::ui
