// Where the program's logic writes what a window shows. The start-up, the timers and the handlers
// write properties through a WindowSink of the window, named by the typed keys of
// window_contract.hpp; the shell implements it over the real window, tests over a recording fake.
// A value must have exactly the key's type (an int is not silently taken for a real, nor a text
// for a flag).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "velarin/ui/window_contract.hpp"

namespace velarin::ui {

using WindowValue = std::variant<bool, std::int32_t, double, std::string>;

template <class T, class V>
concept WindowValueFor = std::same_as<std::remove_cvref_t<V>, T> ||
                         (std::same_as<T, std::string> && std::convertible_to<V, std::string_view>);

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

    template <class T>
    T get(Property<Surface, T> property) const {
        const WindowValue value = read(property.name);
        if (const T* typed = std::get_if<T>(&value)) return *typed;
        return T{};
    }

protected:
    // `name` comes from a key of the window's table; `value` has the table's type.
    virtual void write(std::string_view name, WindowValue value) = 0;
    virtual WindowValue read(std::string_view name) const = 0;
};

using MainWindowSink = WindowSink<MainWindowSurface>;
using OverlaySink = WindowSink<OverlaySurface>;
using TraySink = WindowSink<TraySurface>;

}  // namespace velarin::ui
