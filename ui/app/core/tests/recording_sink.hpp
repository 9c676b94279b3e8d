// A window for the desktop core's tests: it keeps what was written (values and models), in
// order, and answers reads with the last value written (else the type's default, as a new
// window's property would).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velarin/ui/window/window_sink.hpp"

namespace velarin::ui::test {

// What a property of window `Surface` reads before anything is written to it: the default of its
// type in the window's table.
template <class Surface>
WindowValue unwritten_value(std::string_view name) {
    const PropertySpec* entry = find_property(properties_of<Surface>(), name);
    switch (entry != nullptr ? entry->type : ValueType::Text) {
        case ValueType::Bool:
            return false;
        case ValueType::Int:
            return std::int32_t{0};
        case ValueType::Real:
            return 0.0;
        default:
            return std::string();
    }
}

template <class Surface>
class RecordingSink final : public WindowSink<Surface> {
public:
    // The last value written to `property`, or nothing.
    template <class T>
    std::optional<T> written(Property<Surface, T> property) const {
        const auto it = values_.find(property.name);
        if (it == values_.end()) return std::nullopt;
        return std::get<T>(it->second);
    }

    // The records last written to model `property`, or nothing.
    template <ValueType Kind>
    std::optional<ModelRecordsOf<Kind>> written(ModelProperty<Surface, Kind> property) const {
        const auto it = models_.find(property.name);
        if (it == models_.end()) return std::nullopt;
        return std::get<ModelRecordsOf<Kind>>(it->second);
    }

    // The names written, in order (a name written twice appears twice).
    const std::vector<std::string>& writes() const { return writes_; }
    void clear() {
        values_.clear();
        models_.clear();
        writes_.clear();
    }

protected:
    void write(std::string_view name, WindowValue value) override {
        values_.insert_or_assign(std::string(name), std::move(value));
        writes_.emplace_back(name);
    }
    void write_model(std::string_view name, ModelValue value) override {
        models_.insert_or_assign(std::string(name), std::move(value));
        writes_.emplace_back(name);
    }
    WindowValue read(std::string_view name) const override {
        if (const auto it = values_.find(name); it != values_.end()) return it->second;
        return unwritten_value<Surface>(name);
    }

private:
    std::map<std::string, WindowValue, std::less<>> values_;
    std::map<std::string, ModelValue, std::less<>> models_;
    std::vector<std::string> writes_;
};

}  // namespace velarin::ui::test
