// The typed keys of the windows' properties and callbacks, and the machinery that declares a
// window's keys and table from its lists (window_contract.hpp holds the lists).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velarin::ui {

// Types of window properties and callback parameters.
enum class ValueType : std::uint8_t {
    Bool,
    Int,   // 32-bit signed
    Real,  // double
    Text,  // UTF-8 here, a string in the window
    // One record (a map of its fields) and the list models, whose rows are the window's records.
    StatCardRecord,
    NavEntries,
    PageSections,
    DetailRows,
    StatCards,
    GaugeRows,
    CoreLoads,
};

std::string_view value_type_name(ValueType type);

// Who writes a property: the program's logic (`Shell`), or the window itself for its pages
// (`Frame`, never written from outside).
enum class Access : std::uint8_t { Shell, Frame };

struct PropertySpec {
    std::string_view name;
    ValueType type;
    Access access = Access::Shell;
    // The property's initial value as the window's QML declares it (a QML expression); empty for
    // the type's own (false, 0, the empty text, an empty model).
    std::string_view initial = {};
};

struct CallbackSpec {
    std::string_view name;
    std::span<const ValueType> parameters;
    // The parameters' names, as the list writes them: "(dx, dy)".
    std::string_view parameter_names;
};

// A property of window `Surface` holding a `T` (bool, std::int32_t, double or std::string).
template <class Surface, class T>
struct Property {
    std::string_view name;
};

// A model or record property: its rows are written through the window's own model types.
template <class Surface, ValueType Kind>
struct ModelProperty {
    std::string_view name;
};

// A callback of window `Surface` with parameters `Args`.
template <class Surface, class... Args>
struct Callback {
    std::string_view name;
};

template <class T>
constexpr ValueType value_type_of();
template <>
constexpr ValueType value_type_of<bool>() {
    return ValueType::Bool;
}
template <>
constexpr ValueType value_type_of<std::int32_t>() {
    return ValueType::Int;
}
template <>
constexpr ValueType value_type_of<double>() {
    return ValueType::Real;
}
template <>
constexpr ValueType value_type_of<std::string>() {
    return ValueType::Text;
}

template <class... Args>
inline constexpr std::array<ValueType, sizeof...(Args)> kCallbackParameters{value_type_of<Args>()...};

// The table of a window, by its tag.
template <class Surface>
std::span<const PropertySpec> properties_of();
template <class Surface>
std::span<const CallbackSpec> callbacks_of();
// The names of its two lists in window_contract.hpp ("VELARIN_MAIN_WINDOW_PROPERTIES,
// VELARIN_MAIN_WINDOW_CALLBACKS"), for the messages that point a reader at them.
template <class Surface>
std::string_view contract_lists_of();

// The entry named `name`, or null.
const PropertySpec* find_property(std::span<const PropertySpec> table, std::string_view name);

// --- Declaring a window ---------------------------------------------------------------------------
// A window's properties are one list PROPERTIES(VALUE, MODEL, FRAME, LABEL) of
//   VALUE(C++ type, name[, initial])  a value the program writes (bool, std::int32_t, double or
//                                     std::string), with its initial value in QML when it is not
//                                     the type's own;
//   MODEL(ValueType, name)            a list model, or the one record property (StatCardRecord);
//   FRAME(C++ type, name)             a value the window publishes for its pages, never written;
//   LABEL(entry, number, name)        a text from a text entry's label (text_entries.hpp);
// and its callbacks one list CALLBACKS(CALLBACK) of CALLBACK(name, (parameter names), parameter
// types...), the names being those the window's signal declares.
//
// VELARIN_DECLARE_SURFACE(Surface, keys, PROPERTIES, CALLBACKS) declares the tag `Surface`, the
// namespace `keys` of its typed keys, its tables `keys_properties()` and `keys_callbacks()`, and
// properties_of<Surface>(), callbacks_of<Surface>() and contract_lists_of<Surface>().
#define VELARIN_NO_CALLBACKS(CALLBACK)
#define VELARIN_NO_KEY(...)

#define VELARIN_SURFACE_VALUE_ROW(type, name, ...) \
    PropertySpec{#name, value_type_of<type>(), Access::Shell, #__VA_ARGS__},
#define VELARIN_SURFACE_MODEL_ROW(kind, name) PropertySpec{#name, ValueType::kind},
#define VELARIN_SURFACE_FRAME_ROW(type, name) PropertySpec{#name, value_type_of<type>(), Access::Frame},
#define VELARIN_SURFACE_LABEL_ROW(entry, number, name) PropertySpec{#name, ValueType::Text},
#define VELARIN_SURFACE_CALLBACK_ROW(name, names, ...) CallbackSpec{#name, kCallbackParameters<__VA_ARGS__>, #names},

#define VELARIN_DECLARE_SURFACE(Surface, keys, PROPERTIES, CALLBACKS)                                               \
    struct Surface {};                                                                                              \
    namespace keys {                                                                                                \
    template <class T>                                                                                              \
    using Value = Property<Surface, T>;                                                                             \
    template <ValueType Kind>                                                                                       \
    using Model = ModelProperty<Surface, Kind>;                                                                     \
    template <class... Args>                                                                                        \
    using Call = Callback<Surface, Args...>;                                                                        \
    PROPERTIES(VELARIN_SURFACE_VALUE_KEY, VELARIN_SURFACE_MODEL_KEY, VELARIN_NO_KEY, VELARIN_SURFACE_LABEL_KEY)     \
    CALLBACKS(VELARIN_SURFACE_CALLBACK_KEY)                                                                         \
    inline constexpr PropertySpec kProperties[] = {PROPERTIES(VELARIN_SURFACE_VALUE_ROW, VELARIN_SURFACE_MODEL_ROW, \
                                                              VELARIN_SURFACE_FRAME_ROW, VELARIN_SURFACE_LABEL_ROW) \
                                                       PropertySpec{}};                                             \
    inline constexpr CallbackSpec kCallbacks[] = {CALLBACKS(VELARIN_SURFACE_CALLBACK_ROW) CallbackSpec{}};          \
    }                                                                                                               \
    inline std::span<const PropertySpec> keys##_properties() {                                                      \
        return std::span(keys::kProperties).first(std::size(keys::kProperties) - 1);                                \
    }                                                                                                               \
    inline std::span<const CallbackSpec> keys##_callbacks() {                                                       \
        return std::span(keys::kCallbacks).first(std::size(keys::kCallbacks) - 1);                                  \
    }                                                                                                               \
    template <>                                                                                                     \
    inline std::span<const PropertySpec> properties_of<Surface>() {                                                 \
        return keys##_properties();                                                                                 \
    }                                                                                                               \
    template <>                                                                                                     \
    inline std::span<const CallbackSpec> callbacks_of<Surface>() {                                                  \
        return keys##_callbacks();                                                                                  \
    }                                                                                                               \
    template <>                                                                                                     \
    inline std::string_view contract_lists_of<Surface>() {                                                          \
        return std::string_view(#CALLBACKS) == "VELARIN_NO_CALLBACKS" ? #PROPERTIES : #PROPERTIES ", " #CALLBACKS;  \
    }

// The keys, inside a surface's namespace (Value, Model and Call name its key types there).
#define VELARIN_SURFACE_VALUE_KEY(type, name, ...) inline constexpr Value<type> name{#name};
#define VELARIN_SURFACE_MODEL_KEY(kind, name) inline constexpr Model<ValueType::kind> name{#name};
#define VELARIN_SURFACE_LABEL_KEY(entry, number, name) inline constexpr Value<std::string> name{#name};
#define VELARIN_SURFACE_CALLBACK_KEY(name, names, ...) inline constexpr Call<__VA_ARGS__> name{#name};

}  // namespace velarin::ui
