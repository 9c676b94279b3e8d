#pragma once
// The monitoring overlay's window: it exists only while it is shown. Made when it is shown (its
// appearance given, its texts in the program's language, its readings filled before it appears)
// and placed in its corner; released, with the engine that made it, when it is hidden.

#include "window_binding.hpp"

#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/texts/language.hpp"

#include <QString>

#include <expected>
#include <functional>
#include <memory>

namespace velarin::ui {

class OverlayLife {
public:
    // `fill` writes its readings to a window made, before it appears.
    explicit OverlayLife(std::function<void(OverlaySink&)> fill) : fill_(std::move(fill)) {}
    ~OverlayLife() { close(); }
    OverlayLife(const OverlayLife&) = delete;
    OverlayLife& operator=(const OverlayLife&) = delete;

    // Made, filled and shown in its corner (nothing when it is shown already); the toolkit's
    // description when it cannot be made.
    std::expected<void, QString> open(const TextTable& table, bool dark, bool top, bool left);
    // The sink first, then the window and the engine that made it.
    void close();
    // Off the screen, without being released (the end).
    void hide();
    // Its own Theme.dark, and its corner of the monitor that holds it, while it is shown.
    void set_dark(bool dark);
    void place(bool top, bool left);

    OverlayWindow* window() const { return window_.get(); }
    // Its properties while it is shown; null otherwise.
    OverlaySink* live() const { return sink_ ? sink_->live() : nullptr; }

private:
    std::function<void(OverlaySink&)> fill_;
    std::unique_ptr<OverlayWindow> window_;
    std::unique_ptr<QtOverlaySink> sink_;
};

}  // namespace velarin::ui
