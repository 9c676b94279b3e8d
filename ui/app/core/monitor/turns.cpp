#include "velarin/ui/monitor/turns.hpp"

namespace velarin::ui {
namespace {

std::size_t index_of(ReadingSource source) { return static_cast<std::size_t>(source); }

}  // namespace

bool ReadingTurns::await_turn(int reader) {
    std::unique_lock lock(mutex_);
    turn_changed_.wait(lock, [&] { return closed_ || turn_ == reader; });
    return !closed_;
}

bool ReadingTurns::has_turn(int reader) const {
    std::lock_guard lock(mutex_);
    return !closed_ && turn_ == reader;
}

bool ReadingTurns::begin_read(int reader, ReadingSource source, MonitorTimePoint now) {
    std::lock_guard lock(mutex_);
    auto& under_way = under_way_[index_of(source)];
    if (under_way && under_way->reader != reader) return false;
    under_way = UnderWay{reader, now};
    return true;
}

bool ReadingTurns::end_read(int reader, ReadingSource source, MonitorTimePoint now) {
    std::lock_guard lock(mutex_);
    under_way_[index_of(source)].reset();
    answered_[index_of(source)] = now;
    return !closed_ && turn_ == reader;
}

std::optional<MonitorTimePoint> ReadingTurns::answered_at(ReadingSource source) const {
    std::lock_guard lock(mutex_);
    return answered_[index_of(source)];
}

std::optional<std::uint64_t> ReadingTurns::last_sent() const {
    std::lock_guard lock(mutex_);
    return last_sent_;
}

bool ReadingTurns::in_a_read(int reader) const {
    for (const auto& under_way : under_way_) {
        if (under_way && under_way->reader == reader) return true;
    }
    return false;
}

bool ReadingTurns::hand_over_if_stuck(MonitorTimePoint now, std::chrono::nanoseconds limit) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        bool stuck = false;
        for (const auto& under_way : under_way_) {
            stuck = stuck || (under_way && under_way->reader == turn_ && now - under_way->since > limit);
        }
        const int other = (turn_ + 1) % kReaders;
        if (!stuck || in_a_read(other)) return false;
        turn_ = other;
    }
    turn_changed_.notify_all();
    return true;
}

void ReadingTurns::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    turn_changed_.notify_all();
}

}  // namespace velarin::ui
