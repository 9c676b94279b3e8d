// The numbered values that cross the window boundary, each list declared once here: the desktop
// core's enums below and the QML enums of the components (window_enums.hpp there: `Pages`,
// `HealthLevel`, `UsageMode`) are made from them, so that QML names every value and never writes
// its number.
#pragma once

#include <cstddef>
#include <cstdint>

// X(name, number): the main window's pages, by their index in `nav_items`, `source_rows` and
// `page_index`; the BIOS, Profiles and Stability entries share one page.
#define VELARIN_PAGES(X) \
    X(System, 0)         \
    X(Bios, 1)           \
    X(Supervision, 2)    \
    X(Performance, 3)    \
    X(Thermal, 4)        \
    X(Battery, 5)        \
    X(Devices, 6)        \
    X(Profiles, 7)       \
    X(Stability, 8)      \
    X(About, 9)          \
    X(Settings, 10)      \
    X(Diagnostics, 11)

// The level of the machine's health (`health_level`), of an alert or compatibility row (the
// `level` of a GaugeRow record) and of the throttling verdict (`throttling_level`).
#define VELARIN_HEALTH_LEVELS(X) \
    X(Good, 0)                   \
    X(Attention, 1)              \
    X(NotEvaluable, 2)

// The usage modes of the Performance page (`usage_mode`, `apply_usage_mode`), the offered power
// plans in order; Other is any other plan, or none read.
#define VELARIN_USAGE_MODES(X) \
    X(Other, -1)               \
    X(Balanced, 0)             \
    X(HighPerformance, 1)      \
    X(PowerSaver, 2)

namespace velarin::ui {

#define VELARIN_ENUMERATOR(name, number) name = number,
// The page indices, as the sections index them.
enum PageIndex : std::size_t {
#define VELARIN_PAGE_INDEX(name, number) k##name##Page = number,
    VELARIN_PAGES(VELARIN_PAGE_INDEX)
#undef VELARIN_PAGE_INDEX
};
#define VELARIN_COUNT_ONE(name, number) +1
inline constexpr std::size_t kPageCount = 0 VELARIN_PAGES(VELARIN_COUNT_ONE);
#undef VELARIN_COUNT_ONE

enum class HealthLevel : std::int32_t { VELARIN_HEALTH_LEVELS(VELARIN_ENUMERATOR) };
enum class UsageMode : std::int32_t { VELARIN_USAGE_MODES(VELARIN_ENUMERATOR) };
#undef VELARIN_ENUMERATOR

// The value's number, as the window's integer properties hold it.
template <class Enum>
constexpr std::int32_t enum_number(Enum value) {
    return static_cast<std::int32_t>(value);
}

}  // namespace velarin::ui
