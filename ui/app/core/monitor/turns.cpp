#include "velarin/ui/monitor/turns.hpp"

namespace velarin::ui {

std::optional<int> ReadingTurns::add_reader() {
    std::lock_guard lock(mutex_);
    if (readers_ >= kMaxReaders) return std::nullopt;
    return readers_++;
}

void ReadingTurns::remove_reader(int reader) {
    std::lock_guard lock(mutex_);
    if (reader == readers_ - 1 && reader != turn_) --readers_;
}

int ReadingTurns::readers() const {
    std::lock_guard lock(mutex_);
    return readers_;
}

ReaderWork ReadingTurns::await_work(int reader) {
    std::unique_lock lock(mutex_);
    ReaderWork work;
    work_changed_.wait(lock, [&] {
        if (closed_) return true;
        if (turn_ == reader) {
            work.kind = ReaderWork::Turn;
            return true;
        }
        if (const auto own = owned_by(reader)) {
            work.kind = ReaderWork::Source;
            work.source = *own;
            return true;
        }
        return false;
    });
    if (closed_) work.kind = ReaderWork::Closed;
    return work;
}

bool ReadingTurns::has_turn(int reader) const {
    std::lock_guard lock(mutex_);
    return !closed_ && turn_ == reader;
}

std::optional<ReadingSource> ReadingTurns::own_source(int reader) const {
    std::lock_guard lock(mutex_);
    return owned_by(reader);
}

bool ReadingTurns::begin_read(int reader, ReadingSource source, MonitorTimePoint now) {
    std::lock_guard lock(mutex_);
    const std::size_t i = source_index(source);
    if (under_way_[i] && under_way_[i]->reader != reader) return false;
    if (owner_[i] && *owner_[i] != reader) return false;
    under_way_[i] = UnderWay{reader, now};
    return true;
}

bool ReadingTurns::end_read(int reader, ReadingSource source, MonitorTimePoint now, std::chrono::nanoseconds took) {
    bool kept_turn = false;
    bool owner_changed = false;
    {
        std::lock_guard lock(mutex_);
        const std::size_t i = source_index(source);
        under_way_[i].reset();
        answered_[i] = now;
        last_read_[i] = took;
        kept_turn = !closed_ && turn_ == reader;
        const bool slow = took >= kSlowRead;
        if (owner_[i] == reader && !slow) {
            owner_[i].reset();  // back to the reader that has the turn
            owner_changed = true;
        } else if (!kept_turn && slow && !owner_[i]) {
            owner_[i] = reader;
            owner_changed = true;
        }
    }
    // Only a change of work wakes the waiting readers: a stand-by costs no wake-up otherwise.
    if (owner_changed) work_changed_.notify_all();
    return kept_turn;
}

SourceTiming ReadingTurns::timing(ReadingSource source) const {
    std::lock_guard lock(mutex_);
    const std::size_t i = source_index(source);
    SourceTiming timing{answered_[i], last_read_[i], std::nullopt};
    if (under_way_[i]) timing.under_way_since = under_way_[i]->since;
    return timing;
}

std::optional<std::uint64_t> ReadingTurns::last_sent() const {
    std::lock_guard lock(mutex_);
    return last_sent_;
}

std::optional<ReadingSource> ReadingTurns::owned_by(int reader) const {
    for (std::size_t i = 0; i < kReadingSources; ++i) {
        if (owner_[i] == reader) return static_cast<ReadingSource>(i);
    }
    return std::nullopt;
}

bool ReadingTurns::in_a_read(int reader) const {
    for (const auto& under_way : under_way_) {
        if (under_way && under_way->reader == reader) return true;
    }
    return false;
}

bool ReadingTurns::stuck(MonitorTimePoint now, std::chrono::nanoseconds limit) const {
    if (closed_) return false;
    for (const auto& under_way : under_way_) {
        if (under_way && under_way->reader == turn_ && now - under_way->since > limit) return true;
    }
    return false;
}

std::optional<int> ReadingTurns::free_reader() const {
    for (int reader = 0; reader < readers_; ++reader) {
        if (reader != turn_ && !in_a_read(reader) && !owned_by(reader)) return reader;
    }
    return std::nullopt;
}

bool ReadingTurns::needs_reader(MonitorTimePoint now, std::chrono::nanoseconds limit) const {
    std::lock_guard lock(mutex_);
    return stuck(now, limit) && !free_reader() && readers_ < kMaxReaders;
}

bool ReadingTurns::hand_over_if_stuck(MonitorTimePoint now, std::chrono::nanoseconds limit) {
    {
        std::lock_guard lock(mutex_);
        if (!stuck(now, limit)) return false;
        const auto next = free_reader();
        if (!next) return false;
        turn_ = *next;
    }
    work_changed_.notify_all();
    return true;
}

void ReadingTurns::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    work_changed_.notify_all();
}

}  // namespace velarin::ui
