// The off-window service on real threads (here under ThreadSanitizer too): each device's work in
// the order asked, other work at once, answers back on the thread that drains the post, the end's
// bounded wait, and what closing drops.
#include "velarin/ui/threads/off_window.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "../monitor/fakes.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::Gate;

// The window's thread's queue as the test drains it.
class QueuedPost final : public WindowPost {
public:
    bool post(std::function<void()> action) override {
        std::lock_guard lock(mutex_);
        if (cut_) return false;
        queue_.push_back(std::move(action));
        return true;
    }
    void cut_off() override {
        std::lock_guard lock(mutex_);
        cut_ = true;
        queue_.clear();
    }
    bool cut_off_already() const override {
        std::lock_guard lock(mutex_);
        return cut_;
    }
    // Runs what was posted, on the calling thread, until `count` actions have run in all (bounded).
    bool run_until(std::size_t count) {
        return testing::eventually([&] {
            run_now();
            return ran_ >= count;
        });
    }
    // Runs what is posted now; how many ran in all.
    std::size_t run_now() {
        for (;;) {
            std::function<void()> action;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return ran_;
                action = std::move(queue_.front());
                queue_.pop_front();
            }
            action();
            ++ran_;
        }
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool cut_ = false;
    std::size_t ran_ = 0;
};

// A device's work waits for the work asked of it before; other lanes and own work do not. Every
// answer comes back on the thread that drains the post, the device's in the order asked.
TEST(OffWindow, EachDevicesWorkInOrderTheRestAtOnceAnswersOnTheWindowsThread) {
    auto post = std::make_shared<QueuedPost>();
    OffWindow service(post);
    const auto window_thread = std::this_thread::get_id();
    auto first_running = std::make_shared<Gate>();
    auto release = std::make_shared<Gate>();
    auto second_started = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::string> answers;
    std::vector<std::thread::id> answered_on;
    const auto note = [&](std::string answer) {
        answers.push_back(std::move(answer));
        answered_on.push_back(std::this_thread::get_id());
    };

    service.run(
        Lane::Plans,
        [first_running, release] {
            first_running->open();
            release->wait();
            return std::string("plan 1");
        },
        note);
    service.run(
        Lane::Plans,
        [second_started] {
            second_started->store(true);
            return std::string("plan 2");
        },
        note);
    ASSERT_TRUE(first_running->wait());
    // While the plans' lane is held: the keyboard's and own work answer.
    service.run(
        Lane::Keyboard, [] { return std::string("keyboard"); }, note);
    service.run(
        Lane::Own, [] { return std::string("own"); }, note);
    ASSERT_TRUE(post->run_until(2));
    EXPECT_FALSE(second_started->load()) << "the second plan work waits for the first";
    release->open();
    ASSERT_TRUE(post->run_until(4));
    EXPECT_EQ(std::vector<std::string>(answers.begin() + 2, answers.end()),
              (std::vector<std::string>{"plan 1", "plan 2"}));
    for (const auto id : answered_on) EXPECT_EQ(id, window_thread);
}

// The end's wait: the outcome within its limit; nothing once the limit passes behind a device that
// hangs; once closed, the work still waiting in the lane is dropped, the end's own work runs right
// after the piece under way, later work is refused and no answer comes back any more.
TEST(OffWindow, TheEndWaitsBoundedBehindTheWorkUnderWayAndClosingDropsTheRest) {
    auto post = std::make_shared<QueuedPost>();
    OffWindow service(post);
    EXPECT_EQ(service.wait_for(Lane::Plans, 20s, [] { return 7; }), 7);

    auto hung = std::make_shared<Gate>();
    auto release = std::make_shared<Gate>();
    auto waiting_ran = std::make_shared<std::atomic<bool>>(false);
    bool answered = false;
    service.run(
        Lane::Plans,
        [hung, release] {
            hung->open();
            release->wait();
            return 0;
        },
        [&](int) { answered = true; });
    service.run(
        Lane::Plans,
        [waiting_ran] {
            waiting_ran->store(true);
            return 0;
        },
        [&](int) { answered = true; });
    ASSERT_TRUE(hung->wait());
    EXPECT_EQ(service.wait_for(Lane::Plans, 1ms, [] { return 1; }), std::nullopt) << "behind the hung work";

    service.close();
    EXPECT_TRUE(post->cut_off_already());
    auto refused = std::make_shared<std::atomic<bool>>(false);
    service.run(
        Lane::Own,
        [refused] {
            refused->store(true);
            return 0;
        },
        [](int) {});
    release->open();
    EXPECT_EQ(service.wait_for(Lane::Plans, 20s, [waiting_ran] { return waiting_ran->load() ? -1 : 2; }), 2)
        << "right after the work under way, the waiting work dropped";
    service.stop(20s);
    EXPECT_FALSE(waiting_ran->load());
    EXPECT_FALSE(refused->load()) << "refused once closed";
    EXPECT_EQ(post->run_now(), 0u) << "no answer after the close";
    EXPECT_FALSE(answered);
}

// Without a thread from the system, the window's work runs where it was asked and its answer still
// comes through the post; the end's wait gives nothing rather than run there unbounded; stopping
// waits for hung work no longer than its limit.
TEST(OffWindow, WithoutAThreadTheWorkRunsHereAndStoppingIsBounded) {
    auto post = std::make_shared<QueuedPost>();
    {
        OffWindow service(post, [](std::function<void()>) { return std::optional<WorkerThread>(); });
        bool ran_here = false;
        std::optional<int> answer;
        service.run(
            Lane::Plans,
            [&] {
                ran_here = true;
                return 3;
            },
            [&](int value) { answer = value; });
        EXPECT_TRUE(ran_here);
        EXPECT_FALSE(answer) << "the answer through the post, not in the call";
        ASSERT_TRUE(post->run_until(1));
        EXPECT_EQ(answer, 3);
        EXPECT_EQ(service.wait_for(Lane::Plans, 20s, [] { return 4; }), std::nullopt);
        service.run(
            Lane::Plans, [] { return 5; }, [&](int value) { answer = value; });
        ASSERT_TRUE(post->run_until(2));
        EXPECT_EQ(answer, 5) << "the lane is free again";
    }

    auto hung = std::make_shared<Gate>();
    auto release = std::make_shared<Gate>();
    OffWindow service(std::make_shared<QueuedPost>());
    service.run(
        Lane::Keyboard,
        [hung, release] {
            hung->open();
            release->wait();
            return 0;
        },
        [](int) {});
    ASSERT_TRUE(hung->wait());
    const auto before = std::chrono::steady_clock::now();
    service.stop(10ms);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s) << "bounded";
    release->open();  // the left thread ends on its own
}

}  // namespace
}  // namespace velarin::ui
