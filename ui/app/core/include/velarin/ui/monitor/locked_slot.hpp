// A value shared between threads behind its own mutex. The lock is held only while the given
// operation runs, which must be a copy, a replacement or a take, never slow work. An operation
// that fails with an exception while holding the lock marks the slot broken: from then on
// readers get nothing and writers leave it as it is.
#pragma once

#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace velarin::ui {

template <class T>
class LockedSlot {
public:
    LockedSlot() = default;
    explicit LockedSlot(T value) : value_(std::move(value)) {}
    LockedSlot(const LockedSlot&) = delete;
    LockedSlot& operator=(const LockedSlot&) = delete;

    // Runs `operation` on the value under the lock and returns its result; nothing (and the
    // operation not run) when the slot is broken. An exception from the operation marks the
    // slot broken and is passed on.
    template <class F>
    auto with(F&& operation) -> std::optional<
        std::conditional_t<std::is_void_v<std::invoke_result_t<F, T&>>, bool, std::invoke_result_t<F, T&>>> {
        std::lock_guard lock(mutex_);
        if (broken_) return std::nullopt;
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F, T&>>) {
                std::forward<F>(operation)(value_);
                return true;
            } else {
                return std::forward<F>(operation)(value_);
            }
        } catch (...) {
            broken_ = true;
            throw;
        }
    }

    bool broken() const {
        std::lock_guard lock(mutex_);
        return broken_;
    }

private:
    mutable std::mutex mutex_;
    bool broken_ = false;
    T value_{};
};

}  // namespace velarin::ui
