// Whose turn it is to read. Two reading threads share the readings of each second: the one that
// has the turn takes them all at the power measurement's two wakes; the other waits, without
// waking, until the turn is handed to it because the first is stuck in a read. A read still under
// way on one thread (stuck there) is not begun again on the other: its source is skipped, and
// its figure overdue, until it answers; every other source keeps being read. The interface
// thread, awake once a second for the samples anyway, is what notices a stuck read
// (hand_over_if_stuck), so that the reading threads cost no wake-up of their own for it.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// What the reading threads read, each on its own: the processor temperature, the package energy
// counter, the processor's per-core counters (with its times).
enum class ReadingSource : std::uint8_t { Temperature, EnergyCounter, CoreCounters };
inline constexpr std::size_t kReadingSources = 3;

// The reading threads, by number: the first has the turn at the start.
inline constexpr int kReaders = 2;

class ReadingTurns {
public:
    // Waits until `reader` has the turn (true), or the turns are closed (false).
    bool await_turn(int reader);
    bool has_turn(int reader) const;

    // Marks `source` under way for `reader` from `now`: false (nothing marked) when it is under
    // way for the other reader, still stuck there.
    bool begin_read(int reader, ReadingSource source, MonitorTimePoint now);
    // Marks the read of `source` answered at `now`; false when `reader` has lost the turn
    // meanwhile: the step it belongs to is then abandoned, the other reader having taken over.
    bool end_read(int reader, ReadingSource source, MonitorTimePoint now);
    // When `source` last answered on either reader (nothing before its first answer).
    std::optional<MonitorTimePoint> answered_at(ReadingSource source) const;

    // Runs `send` under the lock, so that each second is sent once and in order, when `reader`
    // has the turn and `second` comes after the last second sent: true when it ran.
    template <class F>
    bool send_once(int reader, std::uint64_t second, F&& send) {
        std::lock_guard lock(mutex_);
        if (closed_ || turn_ != reader || (last_sent_ && second <= *last_sent_)) return false;
        last_sent_ = second;
        std::forward<F>(send)();
        return true;
    }
    // The last second sent (nothing before the first).
    std::optional<std::uint64_t> last_sent() const;

    // Hands the turn to the other reader, and wakes it, when the one that has the turn has been
    // in a read for longer than `limit` at `now` and the other is in none. True when it did.
    bool hand_over_if_stuck(MonitorTimePoint now, std::chrono::nanoseconds limit);

    // Ends every wait for a turn, now and later (a stop): await_turn gives false.
    void close();

private:
    struct UnderWay {
        int reader = 0;
        MonitorTimePoint since{};
    };
    bool in_a_read(int reader) const;  // with the lock held

    mutable std::mutex mutex_;
    std::condition_variable turn_changed_;
    int turn_ = 0;
    bool closed_ = false;
    std::array<std::optional<UnderWay>, kReadingSources> under_way_{};
    std::array<std::optional<MonitorTimePoint>, kReadingSources> answered_{};
    std::optional<std::uint64_t> last_sent_;
};

// One read taken in turn: its result; nothing when the source was under way on the other reader
// (the read not taken); `lost` when the reader lost the turn during the read, its result then
// dropped with the step it belonged to.
template <class R>
struct TurnRead {
    std::optional<R> result;
    bool lost = false;
};

// Runs `read` for `source` on `reader`'s behalf, marked under way from `stop`'s now until it
// returns (or throws).
template <class F>
auto read_in_turn(ReadingTurns& turns, int reader, ReadingSource source, StopSignal& stop, F&& read)
    -> TurnRead<std::invoke_result_t<F>> {
    if (!turns.begin_read(reader, source, stop.now())) return {};
    std::optional<std::invoke_result_t<F>> result;
    try {
        result.emplace(std::forward<F>(read)());
    } catch (...) {
        turns.end_read(reader, source, stop.now());
        throw;
    }
    if (!turns.end_read(reader, source, stop.now())) return {std::nullopt, true};
    return {std::move(result), false};
}

}  // namespace velarin::ui
