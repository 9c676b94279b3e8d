#include "velarin/ui/monitor/frame_counter.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "fakes.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::JumpingClock;
using testing::ScriptedFrames;
using Acquired = FrameSource::Acquired;

constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();

TEST(AddFrames, CountsZeroAsOneAndSaturates) {
    EXPECT_EQ(add_frames(10, 3), 13u);
    EXPECT_EQ(add_frames(10, 0), 11u);
    EXPECT_EQ(add_frames(kMax - 1, 5), kMax);
    EXPECT_EQ(add_frames(kMax, 0), kMax);
}

TEST(FrameRate, RoundsHalfAwayFromZeroAndSaturates) {
    struct Case {
        std::uint32_t count;
        float seconds;
        std::uint32_t rate;
    } cases[] = {
        {60, 1.0F, 60},
        {61, 1.016F, 60},
        {5, 2.0F, 3},  // 2.5 rounds up
        {0, 1.0F, 0},
        {kMax, 0.5F, kMax},
        // A window of no length, or a negative one, counts as the smallest float step: 3 × 2^23.
        {3, 0.0F, 25'165'824},
        {3, -1.0F, 25'165'824},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(frame_rate(c.count, c.seconds), c.rate);
    }
}

struct FrameLoop : ::testing::Test {
    std::shared_ptr<JumpingClock> clock = std::make_shared<JumpingClock>();
    StopSignal stop{clock};
    ScriptedFrames frames{*clock};
    std::pair<Sender<std::uint32_t>, Receiver<std::uint32_t>> channel = make_channel<std::uint32_t>();

    // Runs the loop until the script is used up, then returns the rates sent.
    std::vector<std::uint32_t> run() {
        frames.on_exhausted = [&] { stop.request_stop(); };
        count_desktop_frames(frames, channel.first, stop);
        return channel.second.drain();
    }
    void add(int n, ScriptedFrames::Step step) {
        for (int i = 0; i < n; ++i) frames.steps.push_back(step);
    }
};

TEST_F(FrameLoop, SendsTheRateOfEachWholeSecond) {
    frames.opens = {true};
    add(50, {{Acquired::Frame, 1}, 20ms});     // 50 Hz for a second
    add(10, {{Acquired::Nothing, 0}, 100ms});  // then a still desktop: the waits time out
    add(4, {{Acquired::Frame, 3}, 250ms});     // then frames that each stand for three
    EXPECT_EQ(run(), (std::vector<std::uint32_t>{50, 0, 12}));
}

TEST_F(FrameLoop, ALostDuplicationDropsTheCountAndSetsUpAgainAfterASecond) {
    frames.opens = {true, true};
    add(30, {{Acquired::Frame, 1}, 16ms});
    add(1, {{Acquired::AccessLost, 0}, 1ms});
    add(70, {{Acquired::Frame, 0}, 16ms});  // 0 accumulated counts as 1
    const auto rates = run();
    ASSERT_EQ(frames.open_calls, 2);
    EXPECT_EQ(clock->waits.size(), 1u);  // the one-second pause
    // Only frames after the new set-up are counted: 63 of them in the first whole second.
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_NEAR(rates[0], 63u, 1u);
}

TEST_F(FrameLoop, AFrameThatCannotBeGivenBackRestartsTheSetUp) {
    frames.opens = {true, false};
    add(1, {{Acquired::Frame, 1}, 16ms, false});
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(frames.open_calls, 2);  // the second set-up failed: the thread ends
    EXPECT_EQ(frames.close_calls, 1);
}

TEST_F(FrameLoop, EndsWhenTheSetUpFailsOrTheReceiverIsGone) {
    EXPECT_TRUE(run().empty());  // no primary output: never opens
    EXPECT_EQ(frames.open_calls, 1);

    frames.opens = {true};
    add(200, {{Acquired::Frame, 1}, 16ms});
    channel.second.release();
    count_desktop_frames(frames, channel.first, stop);
    EXPECT_EQ(frames.steps.size(), 200u - 63u);  // ended at the first send, after one second
    EXPECT_EQ(frames.close_calls, 1);
}

TEST(PlatformFrameSource, EitherOpensOrRefusesWithoutFailing) {
    // Linux has no desktop duplication; under Wine without a display it may refuse too. Either
    // way the counter thread ends quietly and the overlay shows no rate.
    const auto source = platform_frame_source();
    if (source->open()) {
        (void)source->acquire_next_frame(std::chrono::milliseconds(0));
        source->close();
    }
    SUCCEED();
}

}  // namespace
}  // namespace velarin::ui
