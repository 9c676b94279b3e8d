#include "velarin/ui/monitor/thermal.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "velarin/hal/text.hpp"
#include "velarin/ui/monitor/second_readings.hpp"
#include "velarin/ui/texts/number_format.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {
namespace {

constexpr std::uint64_t kShortestSpan = 60;
constexpr std::uint64_t kLongestSpan = 28800;
constexpr std::uint64_t kBuckets = 400;
constexpr std::size_t kLabelLength = 48;

struct Bucket {
    std::uint64_t k = 0;
    double sum = 0;
    std::uint64_t count = 0;
};

// The time frame of the charts: the newest sample's seconds, the span drawn and the bucket width.
struct ChartFrame {
    std::uint64_t newest = 0;
    std::uint64_t span = kShortestSpan;
    std::uint64_t width = 1;
};

ChartFrame frame_of(const BoundedQueue<ThermalSample>& samples, std::uint64_t span_start_s) {
    ChartFrame frame;
    if (samples.empty()) return frame;
    frame.newest = samples.back().elapsed_s;
    frame.span = std::clamp(frame.newest > span_start_s ? frame.newest - span_start_s : 0, kShortestSpan, kLongestSpan);
    frame.width = std::max<std::uint64_t>(frame.span / kBuckets, 1);
    return frame;
}

// One series over the whole history: its extremes, its newest value and its time buckets.
struct SeriesSummary {
    ThermalSeries series = ThermalSeries::Temperature;
    std::optional<double> MonitorSample::*field = &MonitorSample::temperature_c;
    std::optional<double> lowest, highest, newest;
    double low = 0, high = 0;     // while adding
    std::vector<Bucket> buckets;  // by increasing k
    bool ordered = true;

    void add(const ThermalSample& s, std::uint64_t k) {
        // Read in place: this runs for every sample of eight hours, once a second.
        const std::optional<double>& reading = s.sample.*field;
        if (!reading.has_value() || !std::isfinite(*reading)) return;
        const double value = *reading;
        if (buckets.empty()) {
            low = high = value;
        } else {
            low = std::min(low, value);
            high = std::max(high, value);
        }
        if (buckets.empty() || buckets.back().k != k) {
            if (!buckets.empty() && k < buckets.back().k) ordered = false;
            buckets.push_back({k, 0.0, 0});
        }
        buckets.back().sum += value;
        ++buckets.back().count;
    }

    // Samples come in time order, so buckets are met in order; sort them only if they were not.
    void finish(const BoundedQueue<ThermalSample>& samples) {
        if (!buckets.empty()) {
            lowest = low;
            highest = high;
        }
        if (!samples.empty()) {
            const auto value = series_value(samples.back().sample, series);
            if (value && std::isfinite(*value)) newest = value;
        }
        if (ordered) return;
        std::stable_sort(buckets.begin(), buckets.end(), [](const Bucket& a, const Bucket& b) { return a.k < b.k; });
        std::vector<Bucket> merged;
        for (const Bucket& b : buckets) {
            if (!merged.empty() && merged.back().k == b.k) {
                merged.back().sum += b.sum;
                merged.back().count += b.count;
            } else {
                merged.push_back(b);
            }
        }
        buckets = std::move(merged);
        ordered = true;
    }
};

// The summaries of several series in one pass over the history.
template <std::size_t N>
std::array<SeriesSummary, N> summarize(const BoundedQueue<ThermalSample>& samples,
                                       const std::array<ThermalSeries, N>& series, const ChartFrame& frame) {
    std::array<SeriesSummary, N> summaries;
    for (std::size_t i = 0; i < N; ++i) {
        summaries[i].series = series[i];
        summaries[i].field = series_field(series[i]);
    }
    // The bucket of a sample, dividing only when it leaves the previous sample's bucket.
    std::uint64_t k = 0, k_start = 1, k_end = 0;
    samples.for_each([&](const ThermalSample& s) {
        if (s.elapsed_s < k_start || s.elapsed_s >= k_end) {
            k = s.elapsed_s / frame.width;
            k_start = k * frame.width;
            k_end = k_start + frame.width;
        }
        for (auto& summary : summaries) summary.add(s, k);
    });
    for (auto& summary : summaries) summary.finish(samples);
    return summaries;
}

CurvePaths draw(const SeriesSummary& summary, const ChartFrame& frame, double min_span) {
    if (!summary.lowest) return {"M 0 0", "M 0 0"};

    double low = *summary.lowest, high = *summary.highest;
    if (high - low < min_span) {
        const double mid = (low + high) * 0.5;
        low = mid - min_span / 2.0;
        high = mid + min_span / 2.0;
    }
    const double margin = (high - low) * 0.1;
    low = std::max(low - margin, 0.0);
    high = high + margin;
    if (high - low < min_span) high = low + min_span;

    std::vector<CurveSegment> segments;
    std::optional<std::uint64_t> previous_k;
    for (const Bucket& b : summary.buckets) {
        const std::uint64_t middle = b.k * frame.width + frame.width / 2;
        const std::uint64_t age = frame.newest > middle ? frame.newest - middle : 0;
        if (age > frame.span) continue;
        const double x = (1.0 - static_cast<double>(age) / static_cast<double>(frame.span)) * 1000.0;
        const double y = curve_y(b.sum / static_cast<double>(b.count), low, high);
        if (!previous_k || b.k != *previous_k + 1) segments.emplace_back();
        segments.back().push_back({x, y});
        previous_k = b.k;
    }
    return curve_path(segments);
}

float fraction(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

struct CardRecipe {
    ThermalSeries series;
    TextEntry title_entry;
    int decimals;
    std::string_view unit;
    double min_span;
    std::string_view kind;
};

}  // namespace

bool append_thermal_sample(ThermalHistory& history, const ThermalSample& sample) {
    if (sample.elapsed_s < history.span_start_s || sample.elapsed_s < history.settled_s) return false;
    history.samples.push_back(sample);
    history.received_s = std::max(history.received_s.value_or(0), sample.elapsed_s);
    return true;
}

std::string lateness_text(const Lateness& late, const TextTable& table) {
    if (late.overdue_s) return fill_all(table[TextEntry::NoReadingFor], "{}", std::to_string(*late.overdue_s));
    if (late.slow_ms) return fill_all(table[TextEntry::SlowReading], "{}", std::to_string(*late.slow_ms));
    return {};
}

std::string failure_text(const hal::HalError& error, TextEntry absent, const TextTable& table) {
    switch (error.kind) {
        case hal::HalError::Unavailable:
            return std::string(table[absent]);
        case hal::HalError::AccessDenied:
            return std::string(table[TextEntry::ReadingRefused]);
        case hal::HalError::InvalidData:
            break;
    }
    return std::string(table[TextEntry::ReadingImplausible]);
}

bool note_failures(ThermalHistory& history, const ReadingNotes& notes, const TextTable& table) {
    const auto note = [&](std::optional<std::string>& kept, const std::optional<hal::HalError>& error, TextEntry absent,
                          const Lateness& late) {
        if (error) kept = failure_text(*error, absent, table);
        if (late.late()) kept = lateness_text(late, table);
        return error || late.late();
    };
    const bool temperature = note(history.temperature_failure, notes.temperature, TextEntry::NoTemperatureSource,
                                  notes.of(ReadingSource::Temperature));
    history.temperature_late = notes.of(ReadingSource::Temperature).late();
    const bool power =
        note(history.power_failure, notes.power, TextEntry::PowerNotMeasurable, notes.of(ReadingSource::EnergyCounter));
    // The frequency's reason lasts only while its source is late.
    const Lateness& processor = notes.of(ReadingSource::Processor);
    std::optional<std::string> frequency;
    if (processor.late()) frequency = lateness_text(processor, table);
    const bool frequency_changed = frequency != history.frequency_failure;
    history.frequency_failure = std::move(frequency);
    const bool due = notes.power_due && !history.power_due;
    history.power_due = history.power_due || notes.power_due;
    return temperature || power || frequency_changed || due;
}

MissingSeconds record_missing_seconds(ThermalHistory& history, std::uint64_t present_s, const TextTable& table) {
    if (present_s < kCurrentSampleSeconds) return {};
    const std::uint64_t last_due = present_s - kCurrentSampleSeconds;
    std::uint64_t from = std::max(history.span_start_s, history.settled_s);
    if (!history.samples.empty()) from = std::max(from, history.samples.back().elapsed_s + 1);
    if (from > last_due) return {};
    // A history's worth at most, however long the interface thread was away.
    const std::uint64_t capacity = history.samples.capacity();
    if (last_due - from >= capacity) from = last_due - capacity + 1;
    for (std::uint64_t second = from; second <= last_due; ++second)
        history.samples.push_back({MonitorSample{}, second, true});
    history.settled_s = last_due + 1;
    const std::uint64_t since = std::min(history.received_s.value_or(0), present_s);
    ReadingNotes overdue;
    for (Lateness& late : overdue.late) late.overdue_s = present_s - since;
    overdue.power_due = true;
    note_failures(history, overdue, table);
    return {last_due - from + 1, present_s - since};
}

void reset_thermal_samples(ThermalHistory& history, MonitorTimePoint now) {
    history.samples.clear();
    history.span_start_s = elapsed_whole_seconds(history.start, now);
}

std::optional<double> MonitorSample::*series_field(ThermalSeries series) {
    switch (series) {
        case ThermalSeries::Temperature:
            return &MonitorSample::temperature_c;
        case ThermalSeries::Frequency:
            return &MonitorSample::frequency_mhz;
        case ThermalSeries::Power:
            return &MonitorSample::package_power_w;
    }
    return &MonitorSample::temperature_c;
}

std::optional<double> series_value(const MonitorSample& sample, ThermalSeries series) {
    return sample.*series_field(series);
}

CurvePaths thermal_chart(const BoundedQueue<ThermalSample>& samples, ThermalSeries series, double min_span,
                         std::uint64_t span_start_s) {
    const ChartFrame frame = frame_of(samples, span_start_s);
    return draw(summarize(samples, std::array{series}, frame)[0], frame, min_span);
}

std::vector<StatCard> build_thermal_cards(const ThermalHistory& history, const TextTable& table) {
    static constexpr CardRecipe kCards[] = {
        {ThermalSeries::Temperature, TextEntry::ProcessorTemperatureLabel, 1, "\u00b0C", 20.0, "temp"},
        {ThermalSeries::Frequency, TextEntry::ProcessorFrequencyTitle, 0, "MHz", 500.0, "freq"},
        {ThermalSeries::Power, TextEntry::ProcessorPowerTitle, 1, "W", 20.0, "power"},
    };
    const ChartFrame frame = frame_of(history.samples, history.span_start_s);
    const auto summaries = summarize(
        history.samples, std::array{ThermalSeries::Temperature, ThermalSeries::Frequency, ThermalSeries::Power}, frame);
    std::vector<StatCard> cards;
    cards.reserve(3);
    for (std::size_t i = 0; i < 3; ++i) {
        const CardRecipe& recipe = kCards[i];
        const SeriesSummary& stats = summaries[i];
        StatCard card;
        const CurvePaths paths = draw(stats, frame, recipe.min_span);
        card.line_path = paths.line;
        card.area_path = paths.area;
        card.title = table[recipe.title_entry];
        card.subtitle = table[TextEntry::ThermalProcessorCaption];
        card.kind = recipe.kind;
        card.value = reading_text(stats.newest, recipe.decimals, recipe.unit);
        card.scale_top = reading_text(stats.highest, recipe.decimals, recipe.unit);
        card.scale_bottom = reading_text(stats.lowest, recipe.decimals, recipe.unit);
        // "max — MHz" when no sample has the reading.
        const std::string maximum = "max " + reading_text(stats.highest, recipe.decimals, recipe.unit,
                                                          std::string(kAbsentReading) + " " + std::string(recipe.unit));
        std::string note = maximum;
        const MonitorSample* newest = history.samples.empty() ? nullptr : &history.samples.back().sample;
        switch (recipe.series) {
            case ThermalSeries::Temperature:
                if (!stats.newest) {
                    note = temperature_note(history, table);
                } else if (newest != nullptr && newest->temperature_from_report) {
                    note = temperature_source_note(*newest, table);
                }
                card.reading = stats.newest ? fraction(*stats.newest / 100.0) : 0.0F;
                break;
            case ThermalSeries::Frequency:
                if (!stats.newest && history.frequency_failure) {
                    note = *history.frequency_failure;
                } else if (stats.newest && newest != nullptr && newest->frequency_from_report) {
                    note = frequency_source_note(*newest, table);
                }
                card.reading = stats.newest ? fraction(*stats.newest / std::max(*stats.highest, 1.0)) : 0.0F;
                break;
            case ThermalSeries::Power:
                if (!stats.newest) note = power_note(history, table);
                card.reading = stats.newest ? fraction(*stats.newest / std::max(*stats.highest, 1.0)) : 0.0F;
                break;
        }
        card.footnote = shorten_label(note);
        if (card.footnote != note) card.full_footnote = std::move(note);
        cards.push_back(std::move(card));
    }
    return cards;
}

std::string temperature_note(const ThermalHistory& history, const TextTable& table) {
    if (history.temperature_failure) return *history.temperature_failure;
    return history.received_s ? std::string(table[TextEntry::NoTemperatureSource]) : std::string();
}

std::string power_note(const ThermalHistory& history, const TextTable& table) {
    if (history.power_failure) return *history.power_failure;
    return history.power_due ? std::string(table[TextEntry::PowerNotMeasurable]) : std::string();
}

std::string temperature_source_note(const MonitorSample& sample, const TextTable& table) {
    if (!sample.temperature_from_report) return {};
    return fill_all(table[TextEntry::ThermalZoneReading], "{}", std::to_string(sample.report_age_s));
}

std::string frequency_source_note(const MonitorSample& sample, const TextTable& table) {
    if (!sample.frequency_from_report) return {};
    return fill_all(table[TextEntry::ReportReading], "{}", std::to_string(sample.report_age_s));
}

std::string shorten_label(std::string_view text) {
    // Byte offset of the end of the 48th scalar value; each lead byte starts a new one (a stray
    // continuation byte counts as one on its own).
    std::size_t characters = 0, cut = text.size();
    for (std::size_t i = 0; i < text.size();) {
        if (characters == kLabelLength) {
            cut = i;
            break;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        std::size_t step = 1;
        while (step < length && i + step < text.size() && (static_cast<unsigned char>(text[i + step]) & 0xC0) == 0x80)
            ++step;
        i += step;
        ++characters;
    }
    if (cut == text.size()) return std::string(text);
    std::string_view head = text.substr(0, cut);
    if (const auto space = head.rfind(' '); space != std::string_view::npos) head = head.substr(0, space);
    const std::string_view trimmed = hal::trim_unicode(head);
    const std::size_t end =
        trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - head.data()) + trimmed.size();
    return std::string(head.substr(0, end)) + "\u2026";
}

std::string thermal_csv(const ThermalHistory& history) {
    std::string csv = "elapsed_s,temperature_c,frequency_mhz\n";
    csv.reserve(csv.size() + history.samples.size() * 20);
    history.samples.for_each([&](const ThermalSample& s) {
        char seconds[24];
        const auto end = std::to_chars(seconds, seconds + sizeof seconds, s.elapsed_s).ptr;
        csv.append(seconds, end);
        csv += ',';
        if (s.sample.temperature_c) append_fixed(csv, *s.sample.temperature_c, 1);
        csv += ',';
        if (s.sample.frequency_mhz) append_fixed(csv, *s.sample.frequency_mhz, 0);
        csv += '\n';
    });
    return csv;
}

}  // namespace velarin::ui
