// Whose turn it is to read: the hand-over when the reader that has the turn is stuck in a read,
// what each reader may read meanwhile, one more reader when every other is stuck, and a slow
// source read alone by the reader whose slow read lost it the turn.
#include "velarin/ui/monitor/turns.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 50ms;
const MonitorTimePoint t{100s};

void add_readers(ReadingTurns& turns, int count) {
    for (int i = 0; i < count; ++i) EXPECT_EQ(turns.add_reader(), i);
}

TEST(ReadingTurns, TheTurnGoesToAFreeReaderOnlyWhenTheOneThatHasItIsStuckInARead) {
    ReadingTurns turns;
    add_readers(turns, 2);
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
    ASSERT_TRUE(turns.begin_read(1, ReadingSource::Processor, t + 1s));
    EXPECT_TRUE(turns.end_read(1, ReadingSource::Processor, t + 1s + 2ms, 2ms));
    EXPECT_EQ(turns.timing(ReadingSource::Processor).answered_at, t + 1s + 2ms);
    EXPECT_EQ(turns.timing(ReadingSource::Temperature).answered_at, std::nullopt);
    EXPECT_EQ(turns.timing(ReadingSource::Temperature).under_way_since, t);

    // Reader 1 stuck in its turn while reader 0 is still in its read: nowhere to hand over, and
    // one more reader is wanted.
    ASSERT_TRUE(turns.begin_read(1, ReadingSource::EnergyCounter, t + 2s));
    EXPECT_TRUE(turns.needs_reader(t + 9s, kLimit));
    EXPECT_FALSE(turns.hand_over_if_stuck(t + 9s, kLimit));
    EXPECT_TRUE(turns.has_turn(1));
    // The system refuses the new reader's thread: the turn never goes to it, and one is still wanted.
    ASSERT_EQ(turns.add_reader(), 2);
    turns.remove_reader(2);
    EXPECT_FALSE(turns.hand_over_if_stuck(t + 9s, kLimit));
    EXPECT_TRUE(turns.needs_reader(t + 9s, kLimit));
    ASSERT_EQ(turns.add_reader(), 2);
    EXPECT_FALSE(turns.needs_reader(t + 9s, kLimit));
    EXPECT_TRUE(turns.hand_over_if_stuck(t + 9s, kLimit));
    EXPECT_TRUE(turns.has_turn(2));
    // Reader 2 reads the third source; neither stuck one is begun again.
    EXPECT_FALSE(turns.begin_read(2, ReadingSource::Temperature, t + 9s));
    EXPECT_FALSE(turns.begin_read(2, ReadingSource::EnergyCounter, t + 9s));
    EXPECT_TRUE(turns.begin_read(2, ReadingSource::Memory, t + 9s));
    EXPECT_TRUE(turns.end_read(2, ReadingSource::Memory, t + 9s, 1ms));

    // Reader 0's read answers at last, fast: it has lost its turn, and the step is dropped; the
    // temperature is free again.
    EXPECT_FALSE(turns.end_read(0, ReadingSource::Temperature, t + 10s, 1ms));
    EXPECT_EQ(turns.timing(ReadingSource::Temperature).answered_at, t + 10s);
    EXPECT_EQ(turns.own_source(0), std::nullopt);
    EXPECT_TRUE(turns.begin_read(2, ReadingSource::Temperature, t + 10s));
}

// A reader whose slow read answered after it lost the turn keeps that source and reads it alone;
// no other reader begins it meanwhile, and the turn never goes to it. A read that is not slow
// gives the source back to the reader that has the turn.
TEST(ReadingTurns, ASlowSourceIsReadAloneByTheReaderWhoseReadLostTheTurn) {
    ReadingTurns turns;
    add_readers(turns, 2);
    ASSERT_TRUE(turns.begin_read(0, ReadingSource::Battery, t));
    ASSERT_TRUE(turns.hand_over_if_stuck(t + 1s, kLimit));
    EXPECT_FALSE(turns.end_read(0, ReadingSource::Battery, t + 1200ms, 1200ms));
    EXPECT_EQ(turns.own_source(0), ReadingSource::Battery);
    EXPECT_EQ(turns.await_work(0).kind, ReaderWork::Source);
    EXPECT_EQ(turns.await_work(0).source, ReadingSource::Battery);
    EXPECT_FALSE(turns.begin_read(1, ReadingSource::Battery, t + 2s)) << "read alone by reader 0";

    // Reader 1, stuck, cannot hand the turn to reader 0: it has a source of its own.
    ASSERT_TRUE(turns.begin_read(1, ReadingSource::Memory, t + 2s));
    EXPECT_FALSE(turns.hand_over_if_stuck(t + 3s, kLimit));
    EXPECT_TRUE(turns.needs_reader(t + 3s, kLimit));
    EXPECT_TRUE(turns.end_read(1, ReadingSource::Memory, t + 3s, 1s)) << "kept the turn: a slow read of its own";
    EXPECT_EQ(turns.own_source(1), std::nullopt);

    // Reader 0's next read is fast: the battery goes back to the turn.
    ASSERT_TRUE(turns.begin_read(0, ReadingSource::Battery, t + 4s));
    EXPECT_FALSE(turns.end_read(0, ReadingSource::Battery, t + 4s + 3ms, 3ms));
    EXPECT_EQ(turns.own_source(0), std::nullopt);
    EXPECT_TRUE(turns.begin_read(1, ReadingSource::Battery, t + 5s));
}

TEST(ReadingTurns, NoMoreReadersThanOneStuckInEachSourceAndOneForTheRest) {
    ReadingTurns turns;
    for (int i = 0; i < kMaxReaders; ++i) ASSERT_EQ(turns.add_reader(), i);
    EXPECT_EQ(turns.add_reader(), std::nullopt);
    EXPECT_EQ(turns.readers(), kMaxReaders);
}

TEST(ReadingTurns, EachSecondIsSentOnceInOrderByTheReaderThatHasTheTurn) {
    ReadingTurns turns;
    add_readers(turns, 2);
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

TEST(ReadingTurns, ClosingEndsEveryWait) {
    ReadingTurns turns;
    add_readers(turns, 2);
    EXPECT_EQ(turns.await_work(0).kind, ReaderWork::Turn);
    ReaderWork waited;
    waited.kind = ReaderWork::Turn;
    std::thread waiting([&] { waited = turns.await_work(1); });
    turns.close();
    waiting.join();
    EXPECT_EQ(waited.kind, ReaderWork::Closed);
    EXPECT_EQ(turns.await_work(0).kind, ReaderWork::Closed);
    EXPECT_FALSE(turns.has_turn(0));
    EXPECT_FALSE(turns.hand_over_if_stuck(MonitorTimePoint::max(), kLimit));
    EXPECT_FALSE(turns.send_once(0, 0, [] {}));
}

TEST(ReadingTurns, AHandOverWakesTheReaderWaitingForWork) {
    ReadingTurns turns;
    add_readers(turns, 2);
    std::atomic<int> woken{-1};
    std::thread waiting([&] { woken = turns.await_work(1).kind; });
    ASSERT_TRUE(turns.begin_read(0, ReadingSource::EnergyCounter, MonitorTimePoint{}));
    ASSERT_TRUE(turns.hand_over_if_stuck(MonitorTimePoint{} + 1s, kLimit));
    waiting.join();
    EXPECT_EQ(woken.load(), ReaderWork::Turn);
}

}  // namespace
}  // namespace velarin::ui
