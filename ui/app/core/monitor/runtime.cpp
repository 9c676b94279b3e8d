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
    sources.sampler_probe = std::make_shared<hal::PlatformProbe>();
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
    sources_.sampler_probe = guarded_probe(std::move(sources_.sampler_probe));
    sources_.sensors = guarded_sensors(std::move(sources_.sensors));
}

MonitorRuntime::~MonitorRuntime() { stop(); }

std::expected<void, std::string> MonitorRuntime::start_report_and_sampler(std::function<void()> sample_sent) {
    if (threads_started_ || stopped_) return {};
    threads_started_ = true;
    std::string error;

    auto report = WorkerThread::start(
        "velarin-rapport",
        guarded("fil du rapport système",
                [probe = sources_.report_probe, snapshot = snapshot_, stop = stop_, period = timing_.report_period] {
                    run_report_loop(*probe, *snapshot, *stop, period);
                }),
        &error);
    if (!report) return std::unexpected("fil du rapport système impossible à démarrer : " + error);
    report_thread_ = std::move(*report);

    auto power = WorkerThread::start(
        "velarin-puissance",
        guarded("fil de mesure de la puissance",
                [sensors = sources_.sensors, latest = power_, stop = stop_, period = timing_.sample_period,
                 start = history_start_] { run_power_loop(*sensors, *latest, *stop, period, start); }),
        &error);
    if (!power) return std::unexpected("fil de mesure de la puissance impossible à démarrer : " + error);
    power_thread_ = std::move(*power);

    auto [sender, receiver] = make_channel<ThermalSample>();
    samples_ = std::move(receiver);
    auto sampler = WorkerThread::start(
        "velarin-mesures",
        guarded("fil de mesure",
                [probe = sources_.sampler_probe, sensors = sources_.sensors, power = power_, snapshot = snapshot_,
                 failures = failures_, sender = std::make_shared<Sender<ThermalSample>>(std::move(sender)),
                 stop = stop_, period = timing_.sample_period, start = history_start_, sent = std::move(sample_sent),
                 counters = counters_] {
                    run_sampler_loop(*probe, *sensors, *power, *snapshot, *failures, *sender, *stop, period, start,
                                     sent, counters.get());
                }),
        &error);
    if (!sampler) return std::unexpected("fil de mesure impossible à démarrer : " + error);
    sampler_thread_ = std::move(*sampler);
    return {};
}

void MonitorRuntime::start_frame_counter() {
    if (frames_started_ || stopped_) return;
    frames_started_ = true;
    auto [sender, receiver] = make_channel<std::uint32_t>();
    frame_rates_ = std::move(receiver);
    auto frames = WorkerThread::start(
        "velarin-images", guarded("fil de comptage d'images",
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

std::optional<ProcessorCounters> MonitorRuntime::take_processor_counters() { return take_step_counters(*counters_); }

bool MonitorRuntime::drain_samples(ThermalHistory& history) {
    bool arrived = false;
    while (auto sample = samples_.try_receive()) {
        append_thermal_sample(history, *sample);
        arrived = true;
    }
    return arrived;
}

bool MonitorRuntime::take_failures(ThermalHistory& history, const TextTable& table) {
    FailureTexts texts = ui::take_failures(*failures_);
    bool moved = false;
    if (texts.temperature) {
        history.temperature_failure = std::move(texts.temperature);
        moved = true;
    }
    if (texts.power) {
        history.power_failure = std::move(texts.power);
        moved = true;
    }
    if (texts.power_overdue_s) {
        history.power_failure = overdue_reading_text(table, *texts.power_overdue_s);
        moved = true;
    }
    return moved;
}

std::optional<std::uint32_t> MonitorRuntime::latest_frame_rate() {
    std::optional<std::uint32_t> latest;
    while (auto rate = frame_rates_.try_receive()) latest = *rate;
    return latest;
}

std::uint64_t MonitorRuntime::present_second() { return elapsed_whole_seconds(history_start_, stop_->now()); }

void MonitorRuntime::request_stop() { stop_->request_stop(); }

MonitorRuntime::StopOutcome MonitorRuntime::stop() {
    StopOutcome outcome;
    if (stopped_) return outcome;
    stopped_ = true;
    stop_->request_stop();
    // Released first, so that a sampler blocked nowhere but in its send ends there too.
    samples_.release();
    frame_rates_.release();
    // Each thread has its own limit, so that one stuck thread does not take the time of a
    // report run that is just finishing; the four waits together stay within the stop limit.
    const auto deadline = std::chrono::steady_clock::now() + timing_.stop_limit;
    const auto join = [&](WorkerThread& thread) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return thread.join_for(std::clamp(left, std::chrono::milliseconds(0), timing_.join_limit));
    };
    outcome.sampler_joined = join(sampler_thread_);
    outcome.power_joined = join(power_thread_);
    outcome.report_joined = join(report_thread_);
    outcome.frames_joined = join(frame_thread_);
    return outcome;
}

}  // namespace velarin::ui
