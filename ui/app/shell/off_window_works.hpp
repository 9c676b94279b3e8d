#pragma once
// Works that the start-up runs off the window's thread, each on a thread of its own, so that the
// machine's reads (its identity, its system report, its power status and temperature) never hold
// the window's thread: the start-up waits for their answers while serving the event loop, so
// that an end request is honoured meanwhile, and for each no longer than its limit. A work that
// has not answered by then is left to end on its own, owning what it uses. Without a thread (the
// system refused one) a work runs here.

#include "velarin/ui/monitor/worker.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace velarin::ui {

class OffWindowWorks {
    struct Shared {
        std::mutex mutex;
        QObject* waker = nullptr;  // cleared before it goes
    };

public:
    template <class Result>
    class Answer {
    public:
        // The work's answer, when it came in time.
        std::optional<Result> take() {
            std::lock_guard lock(shared_->mutex);
            return std::move(*slot_);
        }

    private:
        friend class OffWindowWorks;
        Answer(std::shared_ptr<std::optional<Result>> slot, std::shared_ptr<Shared> shared)
            : slot_(std::move(slot)), shared_(std::move(shared)) {}
        std::shared_ptr<std::optional<Result>> slot_;
        std::shared_ptr<Shared> shared_;
    };

    OffWindowWorks() : shared_(std::make_shared<Shared>()) { shared_->waker = &waker_; }
    ~OffWindowWorks() {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->waker = nullptr;
        }
        for (WorkerThread& thread : threads_)
            thread.join_for(std::chrono::milliseconds(0));  // detached when it runs on
    }
    OffWindowWorks(const OffWindowWorks&) = delete;
    OffWindowWorks& operator=(const OffWindowWorks&) = delete;

    template <class F>
    auto start(F work, std::chrono::milliseconds limit) -> Answer<std::invoke_result_t<F&>> {
        using Result = std::invoke_result_t<F&>;
        auto slot = std::make_shared<std::optional<Result>>();
        auto answered = std::make_shared<bool>(false);
        pending_.push_back({answered, std::chrono::steady_clock::now() + limit});
        auto shared_work = std::make_shared<F>(std::move(work));
        auto run = [shared_work, slot, answered, shared = shared_] {
            Result result = (*shared_work)();
            std::lock_guard lock(shared->mutex);
            slot->emplace(std::move(result));
            *answered = true;
            if (shared->waker != nullptr)
                QMetaObject::invokeMethod(
                    shared->waker, [] {}, Qt::QueuedConnection);
        };
        auto thread = WorkerThread::start(ThreadRole::Tool, run);
        if (thread) {
            threads_.push_back(std::move(*thread));
        } else {
            run();
        }
        return Answer<Result>(std::move(slot), shared_);
    }

    // Waits until each work has answered or is past its limit; false when an end request came
    // first.
    bool wait(const std::function<bool()>& end_requested) {
        // A request from outside wakes this thread at once (its notifier); this look is for the
        // rest, a few times a second while the start-up waits.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &waker_, [] {});
        look.start(std::chrono::milliseconds(100));
        for (;;) {
            if (waited_for_all()) return true;
            if (end_requested()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

private:
    struct Pending {
        std::shared_ptr<bool> answered;
        std::chrono::steady_clock::time_point limit;
    };

    bool waited_for_all() {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(shared_->mutex);
        return std::all_of(pending_.begin(), pending_.end(),
                           [&](const Pending& work) { return *work.answered || now >= work.limit; });
    }

    std::shared_ptr<Shared> shared_;
    QObject waker_;
    std::vector<Pending> pending_;
    std::vector<WorkerThread> threads_;
};

}  // namespace velarin::ui
