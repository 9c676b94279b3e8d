// The end's watchdog, a thread of its own (it runs here, under ThreadSanitizer, with the
// monitoring's threads): the emergency end when the orderly end has not ended the process by its
// deadline, never once the orderly end is over.
#include "velarin/ui/desktop/end_watchdog.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fakes.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(EndWatchdog, TheEmergencyRunsAtTheEarliestDeadlineUnlessDisarmedFirst) {
    // Fired: armed from another thread (as the end requests' own thread does), the earlier of two
    // deadlines kept.
    auto fired = std::make_shared<testing::Gate>();
    std::atomic<int> runs{0};
    std::thread::id on;
    EndWatchdog watchdog([&] {
        on = std::this_thread::get_id();
        ++runs;
        fired->open();
    });
    const auto armed_at = Clock::now();
    std::thread([&] { watchdog.arm(armed_at + 1h); }).join();
    watchdog.arm(armed_at + 50ms);
    watchdog.arm(armed_at + 2h);
    ASSERT_TRUE(fired->wait());
    EXPECT_GE(Clock::now() - armed_at, 50ms);
    EXPECT_TRUE(watchdog.fired());
    EXPECT_NE(on, std::this_thread::get_id()) << "on the watchdog's own thread";
    watchdog.disarm();
    EXPECT_EQ(runs.load(), 1);

    // Disarmed before its deadline: never.
    std::atomic<bool> ran{false};
    {
        EndWatchdog calm([&] { ran = true; });
        calm.arm(Clock::now() + 1h);
        calm.disarm();
        calm.arm(Clock::now());
    }  // joined here, its thread woken by the disarm
    EXPECT_FALSE(ran.load());

    // Never armed: no thread, nothing.
    EndWatchdog idle([&] { ran = true; });
    EXPECT_FALSE(idle.fired());
}

}  // namespace
}  // namespace velarin::ui
