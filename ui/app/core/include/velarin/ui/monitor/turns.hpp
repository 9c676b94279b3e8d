// Whose turn it is to read. The reading threads share the readings of each second: the one that
// has the turn takes them all at the power measurement's two wakes; the others wait, without
// waking, until one is handed the turn because the one that has it is stuck in a read, or until
// one is given a slow source of its own. A read still under way on one thread (stuck there) is
// not begun again on another: its source is skipped, and its figure overdue, until it answers;
// every other source keeps being read. A stand-by reading thread is added whenever the one that
// has the turn is stuck and every other is stuck too (each in a source of its own), so that two
// stalls never leave a third source unread. A thread whose read answers only after it lost the
// turn, and slowly, keeps that source and reads it alone once a second, while its reads stay slow:
// a slow source delays no other. The interface thread, awake once a second for the samples
// anyway, is what notices a stuck read (hand_over_if_stuck), so that the reading threads cost no
// wake-up of their own for it.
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
#include <vector>

#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// What the reading threads read, each on its own: the package energy counter (the power
// measurement), the processor temperature, the processor's counters (its times and each logical
// processor's), the memory, the graphics load, the battery and the power status.
enum class ReadingSource : std::uint8_t {
    EnergyCounter,
    Temperature,
    Processor,
    Memory,
    Graphics,
    Battery,
    PowerStatus
};
inline constexpr std::size_t kReadingSources = 7;
inline constexpr std::size_t source_index(ReadingSource source) { return static_cast<std::size_t>(source); }

// The reading threads, by number: the reading thread (0, with the turn at the start), its stand-by
// (1), and the stand-bys added while reads are stuck: at most one stuck in each source, and one
// more to read the rest.
inline constexpr int kMaxReaders = static_cast<int>(kReadingSources) + 1;

// A read that takes this long or longer is slow.
inline constexpr std::chrono::milliseconds kSlowRead{100};

// What a reading thread is to do next.
struct ReaderWork {
    enum Kind : std::uint8_t { Turn, Source, Closed } kind = Closed;
    ReadingSource source = ReadingSource::EnergyCounter;  // for Source: the slow source it reads alone
};

// When a source last answered, and how long its last read took.
struct SourceTiming {
    std::optional<MonitorTimePoint> answered_at;
    std::optional<std::chrono::nanoseconds> last_read;
    std::optional<MonitorTimePoint> under_way_since;  // a read under way on some thread
};

class ReadingTurns {
public:
    // Makes room for one more reading thread and gives its number; nothing when there are
    // kMaxReaders already. The first two are added by the runtime's start.
    std::optional<int> add_reader();
    // Gives back the number add_reader last gave, when the system refused its thread: no turn goes
    // to a reader that does not run.
    void remove_reader(int reader);
    int readers() const;

    // Waits until `reader` has the turn or a source of its own, or the turns are closed.
    ReaderWork await_work(int reader);
    bool has_turn(int reader) const;
    // The source `reader` reads alone, while it does.
    std::optional<ReadingSource> own_source(int reader) const;

    // Marks `source` under way for `reader` from `now`: false (nothing marked) when it is under way
    // for another reader, still stuck there, or another reads it alone.
    bool begin_read(int reader, ReadingSource source, MonitorTimePoint now);
    // The read of `source` answered at `now`, having taken `took` (the reads themselves, waits
    // left out). True while `reader` has the turn; false when it lost it meanwhile: the step it
    // belongs to is then abandoned, another reader having taken over, and when the read was slow
    // the reader keeps the source to read alone. A reader that reads a source alone gives it back
    // once a read is not slow.
    bool end_read(int reader, ReadingSource source, MonitorTimePoint now, std::chrono::nanoseconds took);
    SourceTiming timing(ReadingSource source) const;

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

    // The reader that has the turn has been in a read for longer than `limit` at `now`, and no
    // other reader is free to take the turn: one more is needed.
    bool needs_reader(MonitorTimePoint now, std::chrono::nanoseconds limit) const;
    // Hands the turn to a free reader (in no read, without a source of its own), and wakes it,
    // when the one that has the turn has been in a read for longer than `limit` at `now`. True
    // when it did.
    bool hand_over_if_stuck(MonitorTimePoint now, std::chrono::nanoseconds limit);

    // Ends every wait, now and later (a stop): await_work gives Closed.
    void close();

private:
    struct UnderWay {
        int reader = 0;
        MonitorTimePoint since{};
    };
    // With the lock held.
    bool stuck(MonitorTimePoint now, std::chrono::nanoseconds limit) const;
    std::optional<int> free_reader() const;
    bool in_a_read(int reader) const;
    std::optional<ReadingSource> owned_by(int reader) const;

    mutable std::mutex mutex_;
    std::condition_variable work_changed_;
    int readers_ = 0;
    int turn_ = 0;
    bool closed_ = false;
    std::array<std::optional<UnderWay>, kReadingSources> under_way_{};
    std::array<std::optional<int>, kReadingSources> owner_{};  // the reader that reads it alone
    std::array<std::optional<MonitorTimePoint>, kReadingSources> answered_{};
    std::array<std::optional<std::chrono::nanoseconds>, kReadingSources> last_read_{};
    std::optional<std::uint64_t> last_sent_;
};

// One read taken in turn: its result; nothing when the source was under way on another reader or
// read alone by another (the read not taken); `lost` when the reader lost the turn during the read.
template <class R>
struct TurnRead {
    std::optional<R> result;
    bool lost = false;
};

// Runs `read` for `source` on `reader`'s behalf, marked under way from `stop`'s now until it
// returns (or throws); `keep` is given the result (and the moments it began and ended) as soon as
// the read returns, whether the reader still has the turn or not, so that a late answer still
// counts.
template <class F, class K>
auto read_in_turn(ReadingTurns& turns, int reader, ReadingSource source, StopSignal& stop, F&& read, K&& keep)
    -> TurnRead<std::invoke_result_t<F>> {
    const MonitorTimePoint began = stop.now();
    if (!turns.begin_read(reader, source, began)) return {};
    std::optional<std::invoke_result_t<F>> result;
    try {
        result.emplace(std::forward<F>(read)());
    } catch (...) {
        const MonitorTimePoint ended = stop.now();
        turns.end_read(reader, source, ended, ended - began);
        throw;
    }
    const MonitorTimePoint ended = stop.now();
    std::forward<K>(keep)(*result, began, ended);
    if (!turns.end_read(reader, source, ended, ended - began)) return {std::move(result), true};
    return {std::move(result), false};
}

}  // namespace velarin::ui
