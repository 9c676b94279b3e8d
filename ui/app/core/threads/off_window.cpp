#include "velarin/ui/threads/off_window.hpp"

#include <algorithm>

namespace velarin::ui {

ThreadStart system_threads() {
    return [](std::function<void()> body) { return WorkerThread::start(ThreadRole::Tool, std::move(body)); };
}

struct OffWindow::State {
    std::mutex mutex;
    ThreadStart start;
    bool closed = false;
    // The work waiting in each lane, and whether a thread serves the lane (it takes what waits
    // there, in order, before it ends).
    std::array<std::deque<std::function<void()>>, kLaneCount> waiting;
    std::array<bool, kLaneCount> served{};
    std::vector<WorkerThread> threads;

    // The lane's work, one piece after another, until none waits.
    static void serve(const std::shared_ptr<State>& state, Lane lane, std::function<void()> first) {
        const auto index = static_cast<std::size_t>(lane);
        for (std::function<void()> job = std::move(first);;) {
            job();
            std::lock_guard lock(state->mutex);
            if (state->waiting[index].empty()) {
                state->served[index] = false;
                return;
            }
            job = std::move(state->waiting[index].front());
            state->waiting[index].pop_front();
        }
    }
};

OffWindow::OffWindow(std::shared_ptr<WindowPost> back, ThreadStart start)
    : back_(std::move(back)), state_(std::make_shared<State>()) {
    state_->start = std::move(start);
}

OffWindow::~OffWindow() { stop(std::chrono::milliseconds(0)); }

OffWindow::Submitted OffWindow::submit(Lane lane, std::function<void()> job, bool after_close) {
    std::lock_guard lock(state_->mutex);
    if (state_->closed && !after_close) return Submitted::Refused;
    std::erase_if(state_->threads, [](WorkerThread& thread) {
        return thread.finished() && thread.join_for(std::chrono::milliseconds(0));
    });
    const auto index = static_cast<std::size_t>(lane);
    std::function<void()> body;
    if (lane == Lane::Own) {
        body = std::move(job);
    } else if (state_->served[index]) {
        state_->waiting[index].push_back(std::move(job));
        return Submitted::Queued;
    } else {
        state_->served[index] = true;
        body = [state = state_, lane, job = std::move(job)]() mutable { State::serve(state, lane, std::move(job)); };
    }
    auto thread = state_->start(std::move(body));
    if (!thread) {
        if (lane != Lane::Own) state_->served[index] = false;
        return Submitted::NoThread;
    }
    state_->threads.push_back(std::move(*thread));
    return Submitted::Started;
}

void OffWindow::close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        for (auto& waiting : state_->waiting) waiting.clear();
    }
    back_->cut_off();
}

void OffWindow::stop(std::chrono::milliseconds limit) {
    close();
    std::vector<WorkerThread> threads;
    {
        std::lock_guard lock(state_->mutex);
        threads.swap(state_->threads);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (WorkerThread& thread : threads) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        thread.join_for(std::max(left, std::chrono::milliseconds(0)));
    }
}

}  // namespace velarin::ui
