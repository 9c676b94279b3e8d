#include "velarin/ui/monitor/runtime.hpp"

#include <algorithm>
#include <cstdio>

#include "velarin/hal/platform_probe.hpp"
#include "velarin/ui/monitor/guarded_sources.hpp"
#include "velarin/ui/monitor/thermal.hpp"

namespace velarin::ui {
namespace {

// A worker whose body fails unexpectedly ends quietly but for one line on standard error.
template <class F>
std::function<void()> guarded(const char* what, F body) {
    return [what, body = std::move(body)]() mutable {
        try {
            body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s arrêté : %s\n", what, e.what());
        } catch (...) {
            std::fprintf(stderr, "%s arrêté\n", what);
        }
    };
}

}  // namespace

MonitorSources platform_monitor_sources() {
    MonitorSources sources;
    sources.report_probe = std::make_shared<hal::PlatformProbe>();
    sources.readings_probe = std::make_shared<hal::PlatformProbe>();
    sources.sensors = platform_processor_sensors();
    sources.frame_source = [] { return platform_frame_source(); };
    sources.clock = std::make_shared<SteadyWorkerClock>();
    return sources;
}

MonitorRuntime::MonitorRuntime(MonitorSources sources, MonitorTimePoint history_start, MonitorTiming timing)
    : sources_(std::move(sources)),
      history_start_(history_start),
      timing_(timing),
      stop_(std::make_shared<StopSignal>(sources_.clock ? sources_.clock : std::make_shared<SteadyWorkerClock>())) {
    // An exception from one run is that run's failure: the thread goes on to its next period.
    sources_.report_probe = guarded_probe(std::move(sources_.report_probe));
    sources_.readings_probe = guarded_probe(std::move(sources_.readings_probe));
    sources_.sensors = guarded_sensors(std::move(sources_.sensors));
}

MonitorRuntime::~MonitorRuntime() { stop(); }

std::expected<void, std::string> MonitorRuntime::start_report_and_readings(std::function<void()> arrived,
                                                                           std::function<void()> report_stored) {
    if (threads_started_ || stopped_) return {};
    threads_started_ = true;
    std::string error;

    auto report = WorkerThread::start(
        ThreadRole::Report,
        guarded("fil du rapport système",
                [probe = sources_.report_probe, snapshot = snapshot_, stop = stop_, period = timing_.report_period,
                 stored = std::move(report_stored)] { run_report_loop(*probe, *snapshot, *stop, period, stored); }),
        &error);
    if (!report) return std::unexpected("fil du rapport système impossible à démarrer : " + error);
    report_thread_ = std::move(*report);

    auto [sender, receiver] = make_channel<SecondReadings>();
    seconds_ = std::move(receiver);
    ReadingContext& readings = *readings_;
    readings.probe = sources_.readings_probe;
    readings.sensors = sources_.sensors;
    readings.snapshot = snapshot_;
    readings.stop = stop_;
    readings.seconds = std::move(sender);
    readings.arrived = std::move(arrived);
    readings.period = timing_.sample_period;
    // The report's figures are overdue once a run is late by as much as a reading may be.
    readings.report_limit = timing_.report_period + std::chrono::seconds(kCurrentSampleSeconds);
    readings.history_start = history_start_;
    readings.waiting_since = stop_->now();
    if (!start_reader(ThreadRole::Reader, &error))
        return std::unexpected("fil de mesure impossible à démarrer : " + error);
    if (!start_reader(ThreadRole::StandByReader, &error))
        return std::unexpected("fil de mesure de secours impossible à démarrer : " + error);
    return {};
}

bool MonitorRuntime::start_reader(ThreadRole role, std::string* error) {
    const auto number = readings_->turns.add_reader();
    if (!number) return false;
    auto thread = WorkerThread::start(
        role, guarded("fil de mesure", [readings = readings_, reader = *number] { run_reader(*readings, reader); }),
        error);
    if (!thread) {
        readings_->turns.remove_reader(*number);
        return false;
    }
    reader_threads_.push_back(std::move(*thread));
    return true;
}

MonitorTimePoint MonitorRuntime::next_intake(MonitorTimePoint now) const {
    const std::uint64_t current = elapsed_whole_seconds(history_start_, now);
    const std::uint64_t due = std::max(current, last_taken_ ? *last_taken_ + 1 : 0);
    MonitorTimePoint intake =
        history_start_ + static_cast<std::int64_t>(due) * timing_.sample_period + timing_.intake_delay;
    while (intake <= now) intake += timing_.sample_period;
    return intake;
}

void MonitorRuntime::start_frame_counter() {
    if (frames_started_ || stopped_) return;
    frames_started_ = true;
    auto [sender, receiver] = make_channel<std::uint32_t>();
    frame_rates_ = std::move(receiver);
    auto frames = WorkerThread::start(
        ThreadRole::Frames,
        guarded("fil de comptage d'images",
                [make_source = sources_.frame_source,
                 sender = std::make_shared<Sender<std::uint32_t>>(std::move(sender)), stop = stop_] {
                    if (!make_source) return;
                    const auto source = make_source();
                    if (source) count_desktop_frames(*source, *sender, *stop);
                }));
    if (!frames) {
        std::fputs("avertissement : fil de comptage d'images indisponible\n", stderr);
        return;  // the sender went with the refused thread: the channel stays silent
    }
    frame_thread_ = std::move(*frames);
}

bool MonitorRuntime::check_stuck_reads() {
    if (!threads_started_ || stopped_) return false;
    const MonitorTimePoint now = stop_->now();
    ReadingTurns& turns = readings_->turns;
    // Every other reading thread is stuck too, each in a source of its own: one more reads the rest.
    if (turns.needs_reader(now, timing_.stuck_read)) start_reader(ThreadRole::StandByReader, nullptr);
    return turns.hand_over_if_stuck(now, timing_.stuck_read);
}

std::vector<SecondReadings> MonitorRuntime::take_seconds() {
    std::vector<SecondReadings> seconds;
    while (auto second = seconds_.try_receive()) {
        last_taken_ = std::max(last_taken_.value_or(0), second->thermal.elapsed_s);
        seconds.push_back(std::move(*second));
    }
    return seconds;
}

std::optional<std::uint32_t> MonitorRuntime::latest_frame_rate() {
    std::optional<std::uint32_t> latest;
    while (auto rate = frame_rates_.try_receive()) latest = *rate;
    return latest;
}

std::uint64_t MonitorRuntime::present_second() { return elapsed_whole_seconds(history_start_, stop_->now()); }

void MonitorRuntime::request_stop() {
    stop_->request_stop();
    readings_->turns.close();
}

MonitorRuntime::StopOutcome MonitorRuntime::stop() {
    StopOutcome outcome;
    if (stopped_) return outcome;
    stopped_ = true;
    request_stop();
    // Released first, so that a reading thread blocked nowhere but in its send ends there too.
    seconds_.release();
    frame_rates_.release();
    // Each thread has its own limit, so that one stuck thread does not take the time of a
    // report run that is just finishing; the waits together stay within the stop limit.
    const auto deadline = std::chrono::steady_clock::now() + timing_.stop_limit;
    const auto join = [&](WorkerThread& thread) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return thread.join_for(std::clamp(left, std::chrono::milliseconds(0), timing_.join_limit));
    };
    for (std::size_t i = 0; i < reader_threads_.size(); ++i) {
        const bool joined = join(reader_threads_[i]);
        if (i == 0) {
            outcome.reader_joined = joined;
        } else {
            outcome.standby_joined = outcome.standby_joined && joined;
        }
    }
    outcome.report_joined = join(report_thread_);
    outcome.frames_joined = join(frame_thread_);
    return outcome;
}

}  // namespace velarin::ui
