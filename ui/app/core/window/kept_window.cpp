#include "velarin/ui/window/kept_window.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "velarin/ui/window/window_enums.hpp"

namespace velarin::ui {

namespace {

struct Enumerator {
    std::string_view name;  // as QML writes it: Pages.System
    std::int32_t number;
};

#define VELARIN_PAGE_ENUMERATOR(name, number) Enumerator{"Pages." #name, number},
#define VELARIN_LEVEL_ENUMERATOR(name, number) Enumerator{"HealthLevel." #name, number},
#define VELARIN_MODE_ENUMERATOR(name, number) Enumerator{"UsageMode." #name, number},
constexpr Enumerator kEnumerators[] = {VELARIN_PAGES(VELARIN_PAGE_ENUMERATOR) VELARIN_HEALTH_LEVELS(
    VELARIN_LEVEL_ENUMERATOR) VELARIN_USAGE_MODES(VELARIN_MODE_ENUMERATOR)};
#undef VELARIN_PAGE_ENUMERATOR
#undef VELARIN_LEVEL_ENUMERATOR
#undef VELARIN_MODE_ENUMERATOR

std::optional<std::int32_t> integer(std::string_view text) {
    if (const auto found = std::ranges::find(kEnumerators, text, &Enumerator::name); found != std::end(kEnumerators)) {
        return found->number;
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

std::optional<WindowValue> initial_window_value(const PropertySpec& property) {
    const std::string_view text = property.initial;
    switch (property.type) {
        case ValueType::Bool:
            if (text.empty() || text == "false") return false;
            if (text == "true") return true;
            return std::nullopt;
        case ValueType::Int:
            if (text.empty()) return std::int32_t{0};
            if (const auto number = integer(text)) return *number;
            return std::nullopt;
        case ValueType::Real: {
            if (text.empty()) return 0.0;
            double number = 0.0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
            return number;
        }
        case ValueType::Text:
            if (text.empty()) return std::string();
            // A plain string literal: what lies between its quotes.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
                text.substr(1, text.size() - 2).find_first_of("\"\\") == std::string_view::npos) {
                return std::string(text.substr(1, text.size() - 2));
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::size_t property_index(std::span<const PropertySpec> table, std::string_view name) {
    return static_cast<std::size_t>(std::ranges::find(table, name, &PropertySpec::name) - table.begin());
}

}  // namespace velarin::ui
