// A value shared by the parts of the user-interface thread that capture it (start-up, timers,
// handlers): copies of a Cell share one value, which lives until the last copy goes. Use is
// exclusive: a piece of code borrows the value for the time it works on it, and borrowing it again
// meanwhile (a handler re-entering itself through the event loop, say) is a programming error
// that stops the program rather than letting two pieces of code change the value at once.
// Single-threaded: no worker thread ever holds a Cell.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace velarin::ui {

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
        }
        ~Borrow() { box_->borrowed = false; }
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

}  // namespace velarin::ui
