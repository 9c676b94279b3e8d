// A value shared by the parts of the user-interface thread that capture it (start-up, timers,
// handlers): copies of a Cell share one value, which lives until the last copy goes. Use is
// exclusive: a piece of code borrows the value for the time it works on it, and borrowing it again
// meanwhile (a handler re-entering itself through the event loop, say) is a programming error
// that stops the program rather than letting two pieces of code change the value at once.
// Single-threaded: no worker thread ever holds a Cell. What the window tells while a cell is
// borrowed (its handlers reacting to a write made under the borrow) is handled once no cell is
// (any_cell_borrowed(); the shell's relays of the windows' callbacks).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace velarin::ui {

namespace detail {
// The borrows of cells that this thread holds, of every type.
inline int& cell_borrows_held() {
    thread_local int held = 0;
    return held;
}
}  // namespace detail

template <class T>
class Cell {
    struct Box {
        T value;
        bool borrowed = false;
    };

public:
    class Borrow {
    public:
        explicit Borrow(std::shared_ptr<Box> box) : box_(std::move(box)) {
            if (box_->borrowed) {
                std::fputs("erreur interne : cellule déjà en cours d'utilisation\n", stderr);
                std::abort();
            }
            box_->borrowed = true;
            ++detail::cell_borrows_held();
        }
        ~Borrow() {
            box_->borrowed = false;
            --detail::cell_borrows_held();
        }
        Borrow(const Borrow&) = delete;
        Borrow& operator=(const Borrow&) = delete;

        T& operator*() const { return box_->value; }
        T* operator->() const { return &box_->value; }

    private:
        std::shared_ptr<Box> box_;
    };

    Cell() : box_(std::make_shared<Box>()) {}
    explicit Cell(T value) : box_(std::make_shared<Box>(Box{std::move(value)})) {}

    // Exclusive use until the returned object goes.
    Borrow borrow() const { return Borrow(box_); }
    // A copy of the value (a short borrow).
    T get() const { return *borrow(); }
    void set(T value) const { *borrow() = std::move(value); }

    // Whether two cells share one value.
    bool shares(const Cell& other) const { return box_ == other.box_; }

private:
    std::shared_ptr<Box> box_;
};

// Whether this thread holds any cell borrowed.
inline bool any_cell_borrowed() { return detail::cell_borrows_held() > 0; }

}  // namespace velarin::ui
