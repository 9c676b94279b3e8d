#pragma once
// The window's post on the toolkit's event loop (threads/off_window.hpp): what another thread
// reaches to run something on the window's thread. Each action is queued on the event loop of its
// context until the post is cut off (when the end begins); from then on what is posted is dropped,
// and so is what was queued and has not run yet. Shared with the threads that post.

#include "velarin/ui/threads/off_window.hpp"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace velarin::ui {

class QtWindowPost final : public WindowPost {
public:
    // `context` lives on the window's thread and outlives the post's use (the post is cut off
    // before it goes).
    explicit QtWindowPost(QObject* context) : context_(context) {}

    bool post(std::function<void()> action) override {
        std::lock_guard lock(mutex_);
        if (context_ == nullptr) return false;
        QMetaObject::invokeMethod(
            context_,
            [cut = cut_, action = std::move(action)] {
                if (!cut->load()) action();
            },
            Qt::QueuedConnection);
        return true;
    }
    void cut_off() override {
        std::lock_guard lock(mutex_);
        context_ = nullptr;
        cut_->store(true);
    }
    bool cut_off_already() const override {
        std::lock_guard lock(mutex_);
        return context_ == nullptr;
    }

private:
    mutable std::mutex mutex_;
    QObject* context_;
    // Read on the window's thread as each action comes to run.
    std::shared_ptr<std::atomic<bool>> cut_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace velarin::ui
