#include "velarin/ui/window/window_contract.hpp"

#include <algorithm>

namespace velarin::ui {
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

const PropertySpec* find_property(std::span<const PropertySpec> table, std::string_view name) {
    const auto it = std::ranges::find(table, name, &PropertySpec::name);
    return it == table.end() ? nullptr : &*it;
}

std::optional<Property<MainWindowSurface, std::string>> main_window_text_key(std::string_view name) {
    const PropertySpec* entry = find_property(main_window_properties(), name);
    if (entry == nullptr || entry->type != ValueType::Text || entry->access != Access::Shell) return std::nullopt;
    return Property<MainWindowSurface, std::string>{entry->name};
}

std::optional<Property<TextsSurface, std::string>> texts_global_key(std::string_view name) {
    const PropertySpec* entry = find_property(texts_global_properties(), name);
    if (entry == nullptr) return std::nullopt;
    return Property<TextsSurface, std::string>{entry->name};
}

}  // namespace velarin::ui
