#include "cost_report.hpp"

#include "velarin/hal/read_costs.hpp"
#include "velarin/ui/components/curve_path.hpp"
#include "velarin/ui/desktop/cost_counts.hpp"

#include <QEvent>
#include <QThread>
#include <QtGlobal>

#include <cstdio>

namespace velarin::ui {

namespace {

constexpr std::chrono::seconds kLineEvery{10};

// The steps of the frames of one window, each counted from the end of the one before: the frame
// begins with the window's update request (its layouts are polished then), then the scene is
// updated from the items, painted and handed to the display. A frame that began otherwise (the
// window exposed) counts from its scene's update.
class FrameSteps final : public QObject {
public:
    explicit FrameSteps(QQuickWindow& window) : QObject(&window), thread_(window.thread()) {
        window.installEventFilter(this);
        const auto step = [this](CostPart part) {
            return [this, part] {
                if (QThread::currentThread() != thread_) return;  // drawn on a thread of its own
                const std::int64_t now = hal::thread_processor_ns();
                if (mark_ >= 0) CostCounts::add(part, now - mark_);
                mark_ = part == CostPart::Flush ? -1 : now;
            };
        };
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, this, step(CostPart::Layout),
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterSynchronizing, this, step(CostPart::Scene), Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterRendering, this, step(CostPart::Paint), Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterFrameEnd, this, step(CostPart::Flush), Qt::DirectConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) mark_ = hal::thread_processor_ns();
        return QObject::eventFilter(watched, event);
    }

private:
    QThread* thread_;
    std::int64_t mark_ = -1;
};

// A curve's drawing never sleeps: timed on the steady clock, whose reading costs next to nothing.
std::int64_t steady_ns() {
    return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}
void count_curve(std::int64_t ns) { CostCounts::add(CostPart::Curves, ns); }

}  // namespace

std::unique_ptr<CostReport> CostReport::from_environment() {
    if (qEnvironmentVariableIsEmpty("VELARIN_COSTS")) return nullptr;
    CostCounts::start();
    CurvePath::count_drawing({&steady_ns, &count_curve});
    return std::unique_ptr<CostReport>(new CostReport());
}

void CostReport::watch(QQuickWindow& window) { new FrameSteps(window); }

void CostReport::beat_ended() {
    const auto now = std::chrono::steady_clock::now();
    if (last_line_ && now - *last_line_ < kLineEvery) return;
    last_line_ = now;
    std::fprintf(stderr, "%s\n", CostCounts::line().c_str());
}

CountedUpdate::CountedUpdate(bool whole_beat) : beat_(whole_beat) {
    if (!CostCounts::on()) return;
    began_ = steady_ns();
    writes_ = CostCounts::total(CostPart::Writes);
}

CountedUpdate::~CountedUpdate() {
    if (began_ < 0) return;
    CostCounts::add(beat_ ? CostPart::Beat : CostPart::Overlay, steady_ns() - began_);
    CostCounts::add(beat_ ? CostPart::BeatWrites : CostPart::OverlayWrites,
                    CostCounts::total(CostPart::Writes) - writes_);
}

}  // namespace velarin::ui
