// The one way to run work off the window's thread, and the one way back. Work runs on a thread of
// its own (a tool's, "velarin-outil") and its answer comes back to the window's thread through the
// window's post. The work of one device (its lane: the power plans, the keyboard backlight) runs
// one piece after another, in the order asked, so that a device that hangs holds up its own lane
// alone; other work starts at once. The window's thread never waits for any of it; the end alone
// waits, a bounded time, for the one piece it needs (wait_for).
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// The window's thread as the other threads reach it: each action is queued there, until the post
// is cut off (as the end begins); from then on what is posted, and what was posted and has not yet
// run, is dropped. Shared with the threads that post.
class WindowPost {
public:
    virtual ~WindowPost() = default;
    // Queues `action` on the window's thread, from any thread; false (dropped) once cut off.
    virtual bool post(std::function<void()> action) = 0;
    // From any thread; a post under way on another thread ends first.
    virtual void cut_off() = 0;
    virtual bool cut_off_already() const = 0;
};

// Which work waits for which: a device's work waits for the work asked of that device before it;
// Own work starts at once, on a thread of its own.
enum class Lane : std::uint8_t { Own, Plans, Keyboard };
inline constexpr std::size_t kLaneCount = 3;

// Where the service's threads come from: the system's (named as a tool's); tests keep the bodies
// and run them when they choose. Nothing when no thread could be had.
using ThreadStart = std::function<std::optional<WorkerThread>(std::function<void()> body)>;
ThreadStart system_threads();

class OffWindow {
public:
    explicit OffWindow(std::shared_ptr<WindowPost> back, ThreadStart start = system_threads());
    // Stops with no wait: what still runs is left to end on its own, owning what it uses.
    ~OffWindow();
    OffWindow(const OffWindow&) = delete;
    OffWindow& operator=(const OffWindow&) = delete;

    // Runs `work()` off the window's thread, after the work asked earlier in its lane, then
    // `done(outcome)` on the window's thread (dropped once the service is closed). Asked on the
    // window's thread; nothing once closed. `work` must own or outlive what it uses and touch no
    // window. When the system gives no thread, the work runs here and its answer still comes
    // through the post.
    template <class Work, class Done>
    void run(Lane lane, Work work, Done done) {
        std::function<void()> job = [work = std::move(work), done = std::move(done), back = back_]() mutable {
            back->post([done, outcome = work()]() mutable { done(std::move(outcome)); });
        };
        if (submit(lane, job, false) == Submitted::NoThread) job();
    }

    // Runs `work()` after the work under way in its lane (the work still waiting there is dropped
    // once the service is closed), and waits here `limit` at most for its outcome: nothing when it
    // has not answered by then (it is left to end on its own) or when no thread could be had. From
    // any thread, closed or not: the end's own work.
    template <class Work>
    auto wait_for(Lane lane, std::chrono::milliseconds limit, Work work) -> std::optional<std::invoke_result_t<Work&>> {
        auto answer = std::make_shared<Answer<std::invoke_result_t<Work&>>>();
        const auto submitted = submit(
            lane, [work = std::move(work), answer]() mutable { answer->give(work()); }, true);
        if (submitted == Submitted::NoThread || submitted == Submitted::Refused) return std::nullopt;
        return answer->take_within(limit);
    }

    // The end begins: later run() refused, the work still waiting in the lanes dropped, the answers
    // still to come dropped (the post cut off). From any thread.
    void close();
    // Closes, then waits for the work under way, `limit` at most in all; what still runs then is
    // left to end on its own.
    void stop(std::chrono::milliseconds limit);

private:
    enum class Submitted { Started, Queued, Refused, NoThread };
    Submitted submit(Lane lane, std::function<void()> job, bool after_close);

    template <class T>
    struct Answer {
        void give(T value) {
            {
                std::lock_guard lock(mutex);
                outcome.emplace(std::move(value));
            }
            given.notify_all();
        }
        std::optional<T> take_within(std::chrono::milliseconds limit) {
            std::unique_lock lock(mutex);
            if (!given.wait_for(lock, limit, [&] { return outcome.has_value(); })) return std::nullopt;
            return std::move(outcome);
        }
        std::mutex mutex;
        std::condition_variable given;
        std::optional<T> outcome;
    };

    struct State;
    std::shared_ptr<WindowPost> back_;
    std::shared_ptr<State> state_;  // shared with the threads, which may outlive the service
};

}  // namespace velarin::ui
