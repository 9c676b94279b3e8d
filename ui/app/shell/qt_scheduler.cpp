#include "qt_scheduler.hpp"

#include <QTimer>

#include <algorithm>

namespace velarin::ui {

QtScheduler::QtScheduler(QObject* context) : context_(context), poster_(std::make_shared<WindowPoster>(context)) {}

QtScheduler::~QtScheduler() { stop(std::chrono::milliseconds(0)); }

void QtScheduler::after(std::chrono::milliseconds delay, std::function<void()> action) {
    QTimer::singleShot(delay, context_, std::move(action));
}

void QtScheduler::in_background(std::function<std::string()> work, std::function<void(std::string)> done) {
    std::erase_if(workers_, [](WorkerThread& worker) {
        return worker.finished() && worker.join_for(std::chrono::milliseconds(0));
    });
    if (poster_->cut_off_already()) return;  // the program is ending
    auto worker = WorkerThread::start(
        ThreadRole::Tool, [work = std::move(work), done = std::move(done), poster = poster_]() mutable {
            poster->post([done = std::move(done), outcome = work()]() mutable { done(std::move(outcome)); });
        });
    if (worker) workers_.push_back(std::move(*worker));
}

void QtScheduler::stop(std::chrono::milliseconds limit) {
    poster_->cut_off();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (WorkerThread& worker : workers_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        worker.join_for(std::max(left, std::chrono::milliseconds(0)));
    }
    workers_.clear();
}

}  // namespace velarin::ui
