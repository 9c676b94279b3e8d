#include "velarin/ui/monitor/thermal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "velarin/hal/text.hpp"
#include "velarin/ui/monitor/sampler.hpp"
#include "velarin/ui/number_format.hpp"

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

std::optional<double> finite_value(const ThermalSample& s, ThermalSeries series) {
    const auto value = series_value(s.sample, series);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

struct SeriesStats {
    std::optional<double> lowest, highest, newest;
};

SeriesStats stats_of(const BoundedQueue<ThermalSample>& samples, ThermalSeries series) {
    SeriesStats stats;
    for (const ThermalSample& s : samples) {
        const auto value = finite_value(s, series);
        if (!value) continue;
        stats.lowest = stats.lowest ? std::min(*stats.lowest, *value) : *value;
        stats.highest = stats.highest ? std::max(*stats.highest, *value) : *value;
    }
    if (!samples.empty()) stats.newest = finite_value(samples.back(), series);
    return stats;
}

std::string with_unit(double value, int decimals, std::string_view unit) {
    return format_fixed(value, decimals) + " " + std::string(unit);
}

std::string text_or_absent(const std::optional<double>& value, int decimals, std::string_view unit) {
    return value ? with_unit(*value, decimals, unit) : std::string(kAbsentReading);
}

float fraction(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

struct CardSpec {
    ThermalSeries series;
    int title_entry;
    int decimals;
    std::string_view unit;
    double min_span;
    std::string_view kind;
};

}  // namespace

void append_thermal_sample(ThermalHistory& history, const ThermalSample& sample) {
    if (sample.elapsed_s < history.span_start_s) return;
    history.samples.push_back(sample);
}

void reset_thermal_samples(ThermalHistory& history, MonitorTimePoint now) {
    history.samples.clear();
    history.span_start_s = elapsed_whole_seconds(history.start, now);
}

std::optional<double> series_value(const MonitorSample& sample, ThermalSeries series) {
    switch (series) {
    case ThermalSeries::Temperature: return sample.temperature_c;
    case ThermalSeries::Frequency: return sample.frequency_mhz;
    case ThermalSeries::Power: return sample.package_power_w;
    }
    return std::nullopt;
}

CurvePaths thermal_chart(const BoundedQueue<ThermalSample>& samples, ThermalSeries series, double min_span,
                         std::uint64_t span_start_s) {
    const SeriesStats stats = stats_of(samples, series);
    if (!stats.lowest) return {"M 0 0", "M 0 0"};

    double low = *stats.lowest, high = *stats.highest;
    if (high - low < min_span) {
        const double mid = (low + high) * 0.5;
        low = mid - min_span / 2.0;
        high = mid + min_span / 2.0;
    }
    const double margin = (high - low) * 0.1;
    low = std::max(low - margin, 0.0);
    high = high + margin;
    if (high - low < min_span) high = low + min_span;

    const std::uint64_t newest = samples.back().elapsed_s;
    const std::uint64_t span = std::clamp(newest > span_start_s ? newest - span_start_s : 0, kShortestSpan, kLongestSpan);
    const std::uint64_t width = std::max<std::uint64_t>(span / kBuckets, 1);

    // Samples come in time order, so buckets are met in order; sort only if they were not.
    std::vector<Bucket> buckets;
    bool ordered = true;
    for (const ThermalSample& s : samples) {
        const auto value = finite_value(s, series);
        if (!value) continue;
        const std::uint64_t k = s.elapsed_s / width;
        if (buckets.empty() || buckets.back().k != k) {
            if (!buckets.empty() && k < buckets.back().k) ordered = false;
            buckets.push_back({k, 0.0, 0});
        }
        buckets.back().sum += *value;
        ++buckets.back().count;
    }
    if (!ordered) {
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
    }

    std::vector<CurveSegment> segments;
    std::optional<std::uint64_t> previous_k;
    for (const Bucket& b : buckets) {
        const std::uint64_t middle = b.k * width + width / 2;
        const std::uint64_t age = newest > middle ? newest - middle : 0;
        if (age > span) continue;
        const double x = (1.0 - static_cast<double>(age) / static_cast<double>(span)) * 1000.0;
        const double y = curve_y(b.sum / static_cast<double>(b.count), low, high);
        if (!previous_k || b.k != *previous_k + 1 || segments.empty()) segments.emplace_back();
        segments.back().push_back({x, y});
        previous_k = b.k;
    }
    return curve_path(segments);
}

std::vector<StatCardData> build_thermal_cards(const ThermalHistory& history, const TextTable& table) {
    static constexpr CardSpec kCards[] = {
        {ThermalSeries::Temperature, 100, 1, "\u00b0C", 20.0, "temp"},
        {ThermalSeries::Frequency, 209, 0, "MHz", 500.0, "freq"},
        {ThermalSeries::Power, 210, 1, "W", 20.0, "power"},
    };
    std::vector<StatCardData> cards;
    cards.reserve(3);
    for (const CardSpec& spec : kCards) {
        const SeriesStats stats = stats_of(history.samples, spec.series);
        StatCardData card;
        const CurvePaths paths = thermal_chart(history.samples, spec.series, spec.min_span, history.span_start_s);
        card.line_path = paths.line;
        card.area_path = paths.area;
        card.title = table[static_cast<std::size_t>(spec.title_entry)];
        card.caption = table[208];
        card.kind = spec.kind;
        card.value = text_or_absent(stats.newest, spec.decimals, spec.unit);
        card.scale_top = text_or_absent(stats.highest, spec.decimals, spec.unit);
        card.scale_bottom = text_or_absent(stats.lowest, spec.decimals, spec.unit);
        // "max — MHz" when no sample has the reading.
        const std::string maximum = "max " + (stats.highest ? format_fixed(*stats.highest, spec.decimals) : std::string(kAbsentReading)) +
                                    " " + std::string(spec.unit);
        switch (spec.series) {
        case ThermalSeries::Temperature:
            card.detail = stats.newest ? maximum : shorten_label(history.temperature_failure.value_or(std::string(table[102])));
            card.reading = stats.newest ? fraction(*stats.newest / 100.0) : 0.0F;
            break;
        case ThermalSeries::Frequency:
            card.detail = maximum;
            card.reading = stats.newest ? fraction(*stats.newest / std::max(*stats.highest, 1.0)) : 0.0F;
            break;
        case ThermalSeries::Power:
            card.detail = stats.newest ? maximum : shorten_label(history.power_failure.value_or(std::string(table[113])));
            card.reading = stats.newest ? fraction(*stats.newest / std::max(*stats.highest, 1.0)) : 0.0F;
            break;
        }
        cards.push_back(std::move(card));
    }
    return cards;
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
        while (step < length && i + step < text.size() && (static_cast<unsigned char>(text[i + step]) & 0xC0) == 0x80) ++step;
        i += step;
        ++characters;
    }
    if (cut == text.size()) return std::string(text);
    std::string_view head = text.substr(0, cut);
    if (const auto space = head.rfind(' '); space != std::string_view::npos) head = head.substr(0, space);
    const std::string_view trimmed = hal::trim_unicode(head);
    const std::size_t end = trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - head.data()) + trimmed.size();
    return std::string(head.substr(0, end)) + "\u2026";
}

std::string thermal_csv(const ThermalHistory& history) {
    std::string csv = "elapsed_s,temperature_c,frequency_mhz\n";
    csv.reserve(csv.size() + history.samples.size() * 20);
    for (const ThermalSample& s : history.samples) {
        csv += std::to_string(s.elapsed_s);
        csv += ',';
        if (s.sample.temperature_c) csv += format_fixed(*s.sample.temperature_c, 1);
        csv += ',';
        if (s.sample.frequency_mhz) csv += format_fixed(*s.sample.frequency_mhz, 0);
        csv += '\n';
    }
    return csv;
}

}  // namespace velarin::ui
