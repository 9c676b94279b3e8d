// A window as the program's logic sees it for the whole run, whether or not the window itself
// exists: the main window is made when it is shown and released when it is hidden, and its
// globals with it, but what the start-up, the timers and the handlers wrote to it stays here and
// is there again, whole, in the next window made.
//
// A KeptWindowSink keeps every value and model written through it and passes each on to the
// window attached at the time. A read answers the attached window's value (the window's own
// controls change some: the page, the Settings switches); with no window attached, the value
// kept, else the property's initial value as the window declares it. Attaching a window writes
// it everything kept; detaching takes back first what the window holds of each value.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "velarin/ui/window/window_sink.hpp"

namespace velarin::ui {

// The value a property of this type holds before anything is written to it, as the window's QML
// declares it (PropertySpec::initial: a literal, or an enumerator of window_enums.hpp such as
// Pages.System); nothing for a model or an initial value this cannot read.
std::optional<WindowValue> initial_window_value(const PropertySpec& property);

// The index of `name` in `table`, or the table's size when it has no such entry.
std::size_t property_index(std::span<const PropertySpec> table, std::string_view name);

template <class Surface>
class KeptWindowSink final : public WindowSink<Surface> {
public:
    KeptWindowSink() : slots_(properties_of<Surface>().size()), thread_(std::this_thread::get_id()) {}
    KeptWindowSink(const KeptWindowSink&) = delete;
    KeptWindowSink& operator=(const KeptWindowSink&) = delete;

    // This sink, on the thread that made it (the interface thread); null on any other.
    WindowSink<Surface>* live() { return std::this_thread::get_id() == thread_ ? this : nullptr; }

    // From now on `window` shows what is written: it receives every value kept (unless the
    // window was made with them: `values_given`), then every model kept, in the table's order.
    void attach(WindowSink<Surface>& window, bool values_given = false) {
        window_ = &window;
        const auto table = properties_of<Surface>();
        for (std::size_t i = 0; i < table.size() && !values_given; ++i) {
            if (slots_[i].value) window.write(table[i].name, *slots_[i].value);
        }
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (slots_[i].model) window.write_model(table[i].name, *slots_[i].model);
        }
    }

    // The window is about to go: what it holds of each value the program may write is kept (its
    // own controls may have changed it), and nothing is passed on until the next attach.
    void detach() {
        if (window_ == nullptr) return;
        const auto table = properties_of<Surface>();
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].access == Access::Shell && initial_window_value(table[i])) {
                slots_[i].value = window_->read(table[i].name);
            }
        }
        window_ = nullptr;
    }

    bool attached() const { return window_ != nullptr; }

    // The values kept (written, or taken back from a window), in the table's order: the initial
    // values of the next window.
    std::vector<std::pair<std::string_view, WindowValue>> kept_values() const {
        std::vector<std::pair<std::string_view, WindowValue>> values;
        const auto table = properties_of<Surface>();
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (slots_[i].value) values.emplace_back(table[i].name, *slots_[i].value);
        }
        return values;
    }

protected:
    void write(std::string_view name, WindowValue value) override {
        Slot& slot = slot_of(name);
        if (window_ != nullptr) window_->write(name, value);
        slot.value = std::move(value);
    }
    void write_model(std::string_view name, ModelValue value) override {
        Slot& slot = slot_of(name);
        if (window_ != nullptr) window_->write_model(name, value);
        slot.model = std::move(value);
    }
    WindowValue read(std::string_view name) const override {
        if (window_ != nullptr) return window_->read(name);
        const auto table = properties_of<Surface>();
        const std::size_t index = property_index(table, name);
        if (index < slots_.size() && slots_[index].value) return *slots_[index].value;
        if (index < table.size()) {
            if (auto initial = initial_window_value(table[index])) return *initial;
        }
        return std::string();
    }

private:
    struct Slot {
        std::optional<WindowValue> value;
        std::optional<ModelValue> model;
    };
    // `name` comes from a key of the window's table.
    Slot& slot_of(std::string_view name) { return slots_.at(property_index(properties_of<Surface>(), name)); }

    std::vector<Slot> slots_;  // by the properties' index in the table
    WindowSink<Surface>* window_ = nullptr;
    std::thread::id thread_;
};

using KeptMainWindowSink = KeptWindowSink<MainWindowSurface>;

}  // namespace velarin::ui
