#pragma once
// What another thread reaches to run something on the window's thread: each action is queued on
// the event loop of its context, until the poster is cut off (before the context goes, or when the
// end begins); from then on what is posted is dropped. Shared with the threads that post.

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace velarin::ui {

class WindowPoster {
public:
    explicit WindowPoster(QObject* context) : context_(context) {}
    WindowPoster(const WindowPoster&) = delete;
    WindowPoster& operator=(const WindowPoster&) = delete;

    // Queues `action` on the context's thread; false (dropped) once cut off.
    template <class F>
    bool post(F action) {
        std::lock_guard lock(mutex_);
        if (context_ == nullptr) return false;
        QMetaObject::invokeMethod(context_, std::move(action), Qt::QueuedConnection);
        return true;
    }
    bool cut_off_already() const {
        std::lock_guard lock(mutex_);
        return context_ == nullptr;
    }
    // Drops every later post; a post under way on another thread ends first.
    void cut_off() {
        std::lock_guard lock(mutex_);
        context_ = nullptr;
    }

private:
    mutable std::mutex mutex_;
    QObject* context_;
};

}  // namespace velarin::ui
