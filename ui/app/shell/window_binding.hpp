#pragma once
// The windows as the program's logic sees them: a WindowSink over a window object, checked
// against the window's table (window_contract.hpp) when it is made, and typed installation of the
// window's callbacks. Neither can name a property or callback that the table lacks, nor write a
// value of another type.

#include "velarin/ui/window/window_contract.hpp"
#include "velarin/ui/window/window_sink.hpp"
#include "window_models.hpp"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <unordered_map>

namespace velarin::ui {

// Everything on which `object` and the tables disagree, one line each: a property or callback of
// the table that the object lacks or has with another type, and a public property or callback
// that the object declares in QML beyond the table. Empty when they agree.
QStringList contract_mismatches(const QObject& object, std::span<const PropertySpec> properties,
                                std::span<const CallbackSpec> callbacks);

template <class Surface>
QStringList contract_mismatches(const QObject& object) {
    return contract_mismatches(object, properties_of<Surface>(), callbacks_of<Surface>());
}

// The message that stops the program when a window does not match its lists (`lists`, named as
// contract_lists_of gives them): the lists, the disagreements, and the command that writes the
// QML side from the lists.
QString contract_fault(std::string_view lists, const QStringList& problems);

// A value as the window's property takes it (a text becomes the toolkit's string).
QVariant window_variant(const WindowValue& value);
// Values by property name, as a window made with them takes its initial properties.
QVariantMap window_variants(std::span<const std::pair<std::string_view, WindowValue>> values);

// The part of the sink that does not depend on the window's kind.
class ObjectSink {
public:
    // Stops the program with contract_fault when the object does not match the tables: a window
    // that does not fit the program is a build fault.
    ObjectSink(QObject& object, std::span<const PropertySpec> properties, std::span<const CallbackSpec> callbacks,
               std::string_view lists);

    // Whether the window still exists and this is the thread that made the sink; a sink whose
    // window is gone, or used from another thread, writes and reads nothing.
    bool alive() const;
    QObject* object() const { return alive() ? object_.data() : nullptr; }

    ObjectSink(const ObjectSink&) = delete;
    ObjectSink& operator=(const ObjectSink&) = delete;

protected:
    // Writes `value` unless the property still holds the value this sink last wrote to it: a
    // QML property write converts the value and makes a new string even when the value is the
    // same, and most of a second's values are.
    void write_value(std::string_view name, const WindowValue& value);
    WindowValue read_value(std::string_view name) const;
    void write_model_value(std::string_view name, const ModelValue& value);

private:
    // The value last written to a property, and whether the property still holds it (a change
    // made by anyone else, the window's own bindings and handlers included, forgets it).
    struct Written {
        WindowValue value;
        bool held = false;
    };
    Written& written(int index, const QMetaProperty& property);

    QPointer<QObject> object_;
    QThread* thread_;
    QHash<QByteArray, int> property_index_;
    CoreRowMemory core_rows_;
    std::unordered_map<int, Written> written_;
    int writing_ = -1;                   // the property being written by this sink
    int notices_ = 0;                    // its change notices during that write
    std::unique_ptr<QObject> watchers_;  // the change watchers of the written properties
};

template <class Surface>
class QtWindowSink final : public WindowSink<Surface>, public ObjectSink {
public:
    explicit QtWindowSink(QObject& object)
        : ObjectSink(object, properties_of<Surface>(), callbacks_of<Surface>(), contract_lists_of<Surface>()) {}

    // This sink while its window exists (on this thread), else null: what the timers and
    // handlers hand to the logic.
    WindowSink<Surface>* live() { return alive() ? this : nullptr; }

protected:
    void write(std::string_view name, WindowValue value) override { write_value(name, value); }
    WindowValue read(std::string_view name) const override { return read_value(name); }
    void write_model(std::string_view name, ModelValue value) override { write_model_value(name, value); }
};

using QtMainWindowSink = QtWindowSink<MainWindowSurface>;
using QtOverlaySink = QtWindowSink<OverlaySurface>;
using QtTraySink = QtWindowSink<TraySurface>;
using QtBacklightSink = QtWindowSink<BacklightSurface>;
using QtThemeSink = QtWindowSink<ThemeSurface>;
using QtTextsSink = QtWindowSink<TextsSurface>;

// Runs `action` at once, or, while this thread holds a cell borrowed, at the next turn of the
// event loop (dropped if `context` goes first): what the callbacks' relays do, for the program's
// handlers of a window's own signals (shown, hidden, minimised), which borrow cells too.
void after_borrows(QObject& context, std::function<void()> action);

// Writes the dark flag of a window's Theme global through its table; nothing for a null global.
void set_theme_dark(QObject* theme, bool dark);

namespace detail {

// Receives one callback of a window and hands it to the installed handler. A callback that the
// window gives while the program holds a cell borrowed (a handler of the window reacting to a
// write made under the borrow) is handed over at the next turn of the event loop instead, once
// the borrow is over: the handlers borrow the program's cells too.
class CallbackRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False for the sinks' own watch of their writes, which must see each change as it comes.
    bool deferred_during_borrows = true;
    std::function<void()> none;
    std::function<void(bool)> flag;
    std::function<void(int)> number;
    std::function<void(bool, bool)> two_flags;
    std::function<void(double, double)> two_reals;
    std::function<void(int, int)> two_numbers;

public slots:
    void relay_none();
    void relay_flag(bool value);
    void relay_number(int value);
    void relay_two_flags(bool first, bool second);
    void relay_two_reals(double first, double second);
    void relay_two_numbers(int first, int second);

private:
    void deliver(std::function<void()> call);
};

// The relay of callback `name` on `window`, made and connected to `signature` of `slot` on first
// use; null (with a warning) when the window has no such callback.
CallbackRelay* relay_for(QObject& window, std::string_view name, const char* slot);

// Connects the notify signal of property `name` of `window` to `action`.
void watch_property(QObject& window, std::string_view name, std::function<void()> action);
// Connects the notify signal of `property` of `window` to `action`, through a relay that `owner`
// owns: the connection ends with either. `deferred`: as a callback, at the next turn of the event
// loop when it comes while a cell is borrowed.
void watch_change(QObject& window, const QMetaProperty& property, QObject& owner, std::function<void()> action,
                  bool deferred = true);

}  // namespace detail

// Calls `action` after every change of `property` of `window`, whoever makes it (the window's own
// bindings and handlers, or the program); a change made while a cell is borrowed, once no cell is
// (as a callback). Stops the program when the window's property has no change signal.
template <class Surface, class T>
void on_property_change(QObject& window, Property<Surface, T> property, std::function<void()> action) {
    detail::watch_property(window, property.name, std::move(action));
}

// Installs `handler` as the handler of `callback` on `window`, replacing the handler installed
// before: a callback has one handler at a time. Runs on the thread of the window: at once, or,
// when the callback comes while a cell is borrowed, at the next turn of the event loop.
template <class Surface, class... Args>
void install_callback(QObject& window, Callback<Surface, Args...> callback, std::function<void(Args...)> handler) {
    using Parameters = std::tuple<Args...>;
    if constexpr (std::tuple_size_v<Parameters> == 0) {
        if (auto* relay = detail::relay_for(window, callback.name, "relay_none()")) relay->none = std::move(handler);
    } else if constexpr (std::is_same_v<Parameters, std::tuple<bool>>) {
        if (auto* relay = detail::relay_for(window, callback.name, "relay_flag(bool)"))
            relay->flag = std::move(handler);
    } else if constexpr (std::is_same_v<Parameters, std::tuple<std::int32_t>>) {
        if (auto* relay = detail::relay_for(window, callback.name, "relay_number(int)")) {
            relay->number = std::move(handler);
        }
    } else if constexpr (std::is_same_v<Parameters, std::tuple<bool, bool>>) {
        if (auto* relay = detail::relay_for(window, callback.name, "relay_two_flags(bool,bool)")) {
            relay->two_flags = std::move(handler);
        }
    } else if constexpr (std::is_same_v<Parameters, std::tuple<std::int32_t, std::int32_t>>) {
        if (auto* relay = detail::relay_for(window, callback.name, "relay_two_numbers(int,int)")) {
            relay->two_numbers = std::move(handler);
        }
    } else {
        static_assert(std::is_same_v<Parameters, std::tuple<double, double>>, "no relay for these parameters");
        if (auto* relay = detail::relay_for(window, callback.name, "relay_two_reals(double,double)")) {
            relay->two_reals = std::move(handler);
        }
    }
}

}  // namespace velarin::ui
