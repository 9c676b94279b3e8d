// An unbounded first-in first-out channel between one sending thread and one receiving thread.
// Each side knows when the other is gone: a send fails once the receiver is released, and the
// receiver sees the channel disconnected once the sender is released and every value is taken.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace velarin::ui {

namespace channel_detail {

template <class T>
struct State {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<T> queue;
    bool sender_alive = true;
    bool receiver_alive = true;
};

}  // namespace channel_detail

template <class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() { release(); }

    // Queues the value; false (and the value dropped) when the receiver is gone.
    bool send(T value) {
        if (!state_) return false;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->queue.push_back(std::move(value));
        }
        state_->arrived.notify_one();
        return true;
    }

    // Gives up the sending side; the receiver then sees the channel disconnected once empty.
    void release() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->sender_alive = false;
        }
        state_->arrived.notify_all();
        state_.reset();
    }

private:
    std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { release(); }

    // The oldest waiting value, without waiting; nothing when the channel is empty.
    std::optional<T> try_receive() {
        if (!state_) return std::nullopt;
        std::lock_guard lock(state_->mutex);
        if (state_->queue.empty()) return std::nullopt;
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        return value;
    }

    // Every waiting value, oldest first, without waiting.
    std::vector<T> drain() {
        std::vector<T> values;
        if (!state_) return values;
        std::lock_guard lock(state_->mutex);
        values.reserve(state_->queue.size());
        for (T& value : state_->queue) values.push_back(std::move(value));
        state_->queue.clear();
        return values;
    }

    // Waits up to `limit` for a value; nothing when none came in time or the sender is gone.
    std::optional<T> receive_for(std::chrono::milliseconds limit) {
        if (!state_) return std::nullopt;
        std::unique_lock lock(state_->mutex);
        state_->arrived.wait_for(lock, limit, [&] { return !state_->queue.empty() || !state_->sender_alive; });
        if (state_->queue.empty()) return std::nullopt;
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        return value;
    }

    // The sender is gone and nothing is left to take.
    bool disconnected() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return !state_->sender_alive && state_->queue.empty();
    }

    // Gives up the receiving side: later sends fail and what was waiting is dropped.
    void release() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->queue.clear();
        }
        state_.reset();
    }

private:
    std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<channel_detail::State<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace velarin::ui
