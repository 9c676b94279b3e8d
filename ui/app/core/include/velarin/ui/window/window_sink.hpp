// Where the program's logic writes what a window shows. The start-up, the timers and the handlers
// write properties through a WindowSink of the window, named by the typed keys of
// window_contract.hpp; the shell implements it over the real window, tests over a recording fake.
// A value must have exactly the key's type (an int is not silently taken for a real, nor a text
// for a flag). A model is written whole, as the list of the program's own row records that its
// kind holds (the record alone for a single-record property such as `power_card`).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"
#include "velarin/ui/texts/texts.hpp"
#include "velarin/ui/window/window_contract.hpp"

namespace velarin::ui {

using WindowValue = std::variant<bool, std::int32_t, double, std::string>;

// What a model property of each kind holds.
template <ValueType Kind>
struct ModelRecords;
template <>
struct ModelRecords<ValueType::StatCardRecord> {
    using type = StatCard;
};
template <>
struct ModelRecords<ValueType::NavEntries> {
    using type = std::vector<NavEntry>;
};
template <>
struct ModelRecords<ValueType::PageSections> {
    using type = std::vector<PageSection>;
};
template <>
struct ModelRecords<ValueType::DetailRows> {
    using type = std::vector<DetailRow>;
};
template <>
struct ModelRecords<ValueType::StatCards> {
    using type = std::vector<StatCard>;
};
template <>
struct ModelRecords<ValueType::GaugeRows> {
    using type = std::vector<GaugeRow>;
};
template <>
struct ModelRecords<ValueType::CoreLoads> {
    using type = std::vector<CoreLoad>;
};

template <ValueType Kind>
using ModelRecordsOf = typename ModelRecords<Kind>::type;

using ModelValue = std::variant<StatCard, std::vector<NavEntry>, std::vector<PageSection>, std::vector<DetailRow>,
                                std::vector<StatCard>, std::vector<GaugeRow>, std::vector<CoreLoad>>;

template <class T, class V>
concept WindowValueFor = std::same_as<std::remove_cvref_t<V>, T> ||
    (std::same_as<T, std::string>&& std::convertible_to<V, std::string_view>);

template <class Surface>
class KeptWindowSink;

template <class Surface>
class WindowSink {
public:
    virtual ~WindowSink() = default;

    template <class T, class V>
    requires WindowValueFor<T, V>
    void set(Property<Surface, T> property, V&& value) {
        if constexpr (std::same_as<T, std::string>) {
            write(property.name, WindowValue(std::string(std::string_view(value))));
        } else {
            write(property.name, WindowValue(static_cast<T>(value)));
        }
    }

    // Replaces the whole content of a model (or the single record).
    template <ValueType Kind>
    void set(ModelProperty<Surface, Kind> property, ModelRecordsOf<Kind> records) {
        write_model(property.name, ModelValue(std::in_place_type<ModelRecordsOf<Kind>>, std::move(records)));
    }

    template <class T>
    T get(Property<Surface, T> property) const {
        const WindowValue value = read(property.name);
        if (const T* typed = std::get_if<T>(&value)) return *typed;
        return T{};
    }

protected:
    // A kept sink passes what it keeps on to the window it stands for (kept_window.hpp).
    friend class KeptWindowSink<Surface>;

    // `name` comes from a key of the window's table; `value` has the table's type.
    virtual void write(std::string_view name, WindowValue value) = 0;
    virtual WindowValue read(std::string_view name) const = 0;
    // `name` comes from a model key of the window's table; `value` holds that kind's records.
    virtual void write_model(std::string_view name, ModelValue value) = 0;
};

using MainWindowSink = WindowSink<MainWindowSurface>;
using OverlaySink = WindowSink<OverlaySurface>;
using TraySink = WindowSink<TraySurface>;

}  // namespace velarin::ui
