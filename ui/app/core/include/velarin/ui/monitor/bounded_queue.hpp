// A first-in first-out queue of at most `capacity` values, kept in one ring of storage: when it
// is full, pushing drops the oldest value. Its storage grows with the content up to exactly the
// capacity and never beyond, so a full queue holds capacity × sizeof(T) bytes and a constant.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace velarin::ui {

template <class T>
class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return storage_.size(); }
    bool empty() const { return storage_.empty(); }
    // Bytes held for values (the constant part is sizeof(*this)).
    std::size_t storage_bytes() const { return storage_.capacity() * sizeof(T); }

    // The i-th value, 0 being the oldest.
    const T& operator[](std::size_t i) const { return storage_[physical(i)]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }

    void push_back(T value) {
        if (storage_.size() < capacity_) {
            if (storage_.size() == storage_.capacity())
                storage_.reserve(std::min(capacity_, std::max<std::size_t>(16, storage_.capacity() * 2)));
            storage_.push_back(std::move(value));
            return;
        }
        storage_[head_] = std::move(value);
        head_ = (head_ + 1) % capacity_;
    }

    // Calls `visit` with every value, oldest first (faster than the iterators over long queues).
    template <class F>
    void for_each(F&& visit) const {
        const std::size_t split = storage_.size() < capacity_ ? storage_.size() : head_;
        if (storage_.size() == capacity_) {
            for (std::size_t i = head_; i < storage_.size(); ++i) visit(storage_[i]);
        }
        for (std::size_t i = 0; i < split; ++i) visit(storage_[i]);
    }

    // Empties the queue; the storage is kept for the values to come.
    void clear() {
        storage_.clear();
        head_ = 0;
    }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const BoundedQueue* queue, std::size_t index) : queue_(queue), index_(index) {}
        reference operator*() const { return (*queue_)[index_]; }
        pointer operator->() const { return &(*queue_)[index_]; }
        reference operator[](difference_type n) const { return (*queue_)[index_ + n]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++index_;
            return old;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            auto old = *this;
            --index_;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            index_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            index_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

    private:
        const BoundedQueue* queue_ = nullptr;
        std::size_t index_ = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::size_t physical(std::size_t i) const {
        const std::size_t at = head_ + i;
        return at >= storage_.size() ? at - storage_.size() : at;
    }

    std::size_t capacity_;
    std::vector<T> storage_;
    std::size_t head_ = 0;  // position of the oldest value once the ring is full
};

}  // namespace velarin::ui
