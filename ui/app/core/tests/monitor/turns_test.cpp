// Whose turn it is to read: the hand-over when the reader that has the turn is stuck in a read,
// and what each reader may read meanwhile.
#include "velarin/ui/monitor/turns.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 50ms;

TEST(ReadingTurns, TheTurnGoesToTheOtherReaderOnlyWhenTheOneThatHasItIsStuckInARead) {
    ReadingTurns turns;
    const MonitorTimePoint t{100s};
    EXPECT_TRUE(turns.has_turn(0));
    EXPECT_FALSE(turns.has_turn(1));
    EXPECT_FALSE(turns.hand_over_if_stuck(t + 5s, kLimit)) << "in no read: sleeping between its wakes";

    ASSERT_TRUE(turns.begin_read(0, ReadingSource::Temperature, t));
    EXPECT_FALSE(turns.hand_over_if_stuck(t + kLimit, kLimit)) << "not longer than the limit yet";
    EXPECT_TRUE(turns.hand_over_if_stuck(t + kLimit + 1ms, kLimit));
    EXPECT_TRUE(turns.has_turn(1));
    EXPECT_FALSE(turns.has_turn(0));

    // Reader 1 reads everything else; the stuck source is not begun again on it.
    EXPECT_FALSE(turns.begin_read(1, ReadingSource::Temperature, t + 1s));
    ASSERT_TRUE(turns.begin_read(1, ReadingSource::CoreCounters, t + 1s));
    EXPECT_TRUE(turns.end_read(1, ReadingSource::CoreCounters, t + 1s));
    EXPECT_EQ(turns.answered_at(ReadingSource::CoreCounters), t + 1s);
    EXPECT_EQ(turns.answered_at(ReadingSource::Temperature), std::nullopt);

    // Reader 1 stuck in its turn while reader 0 is still in its read: nowhere to hand over.
    ASSERT_TRUE(turns.begin_read(1, ReadingSource::EnergyCounter, t + 2s));
    EXPECT_FALSE(turns.hand_over_if_stuck(t + 9s, kLimit));
    EXPECT_TRUE(turns.has_turn(1));

    // Reader 0's read answers at last: it has lost its turn, and the step is dropped; the
    // temperature is free again, and the turn can come back to reader 0.
    EXPECT_FALSE(turns.end_read(0, ReadingSource::Temperature, t + 10s));
    EXPECT_EQ(turns.answered_at(ReadingSource::Temperature), t + 10s);
    EXPECT_TRUE(turns.hand_over_if_stuck(t + 10s, kLimit));
    EXPECT_TRUE(turns.has_turn(0));
    EXPECT_TRUE(turns.begin_read(0, ReadingSource::Temperature, t + 10s));
}

TEST(ReadingTurns, EachSecondIsSentOnceInOrderByTheReaderThatHasTheTurn) {
    ReadingTurns turns;
    std::vector<std::uint64_t> sent;
    const auto send = [&](int reader, std::uint64_t second) {
        return turns.send_once(reader, second, [&] { sent.push_back(second); });
    };
    EXPECT_TRUE(send(0, 0));
    EXPECT_FALSE(send(1, 1)) << "not its turn";
    EXPECT_TRUE(send(0, 2));
    EXPECT_FALSE(send(0, 2)) << "sent already";
    EXPECT_FALSE(send(0, 1)) << "before the last one sent";
    EXPECT_EQ(sent, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(turns.last_sent(), 2u);
}

TEST(ReadingTurns, ClosingEndsTheWaitForATurn) {
    ReadingTurns turns;
    EXPECT_TRUE(turns.await_turn(0));
    bool waited = true;
    std::thread waiting([&] { waited = turns.await_turn(1); });
    turns.close();
    waiting.join();
    EXPECT_FALSE(waited);
    EXPECT_FALSE(turns.await_turn(0));
    EXPECT_FALSE(turns.has_turn(0));
    EXPECT_FALSE(turns.hand_over_if_stuck(MonitorTimePoint::max(), kLimit));
    EXPECT_FALSE(turns.send_once(0, 0, [] {}));
}

TEST(ReadingTurns, AHandOverWakesTheReaderWaitingForItsTurn) {
    ReadingTurns turns;
    std::atomic<bool> woken{false};
    std::thread waiting([&] { woken = turns.await_turn(1); });
    ASSERT_TRUE(turns.begin_read(0, ReadingSource::EnergyCounter, MonitorTimePoint{}));
    ASSERT_TRUE(turns.hand_over_if_stuck(MonitorTimePoint{} + 1s, kLimit));
    waiting.join();
    EXPECT_TRUE(woken);
}

}  // namespace
}  // namespace velarin::ui
