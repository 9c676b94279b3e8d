#pragma once
// A hand-driven clock for Qt Quick animations: while one exists, every animation of the thread
// advances only when the test calls advance(), so an entrance or a transition can be checked at
// chosen instants without waiting. Create it before the animated item, destroy it to give the
// thread its own clock back.

#include <QAnimationDriver>
#include <QCoreApplication>

namespace velarin::ui::test {

class AnimationClock : public QAnimationDriver {
public:
    AnimationClock() { install(); }
    ~AnimationClock() override { uninstall(); }
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // Starts the animations that wait to start (Qt starts them from the event loop), moves the
    // time on by `ms` and runs the animations up to it.
    void advance(qint64 ms) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        now_ += ms;
        advanceAnimation();
    }

    qint64 elapsed() const override { return now_; }

protected:
    // Each run of animations starts the clock from 0 (Qt stops the clock when none runs).
    void start() override {
        now_ = 0;
        QAnimationDriver::start();
    }

private:
    qint64 now_ = 0;
};

}  // namespace velarin::ui::test
