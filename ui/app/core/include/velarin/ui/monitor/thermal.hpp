// The eight-hour thermal history's operations: appending and resetting, the chart over the
// recorded span, the Thermal page's three cards and the CSV export.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/curves.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// Appends a sample, dropping the oldest when the history is full. A sample measured before the
// last reset (it waited in the channel across the reset), or for a second already settled
// (record_missing_seconds), is dropped. True when it was appended.
bool append_thermal_sample(ThermalHistory& history, const ThermalSample& sample);

// The history's present is `present_s` (whole seconds since its start). Every second that should
// have its sample by now (up to kCurrentSampleSeconds before the present) and has none, after the
// newest sample and the last reset, is recorded as an overdue sample without readings; so a step
// that stalls never leaves its figures showing as the newest. The missing figures then say how
// long no sample came (note_failures, since the newest that came, or since the start). The seconds
// recorded are settled. Gives how many seconds were recorded, and for how long none came.
struct MissingSeconds {
    std::uint64_t count = 0;
    std::uint64_t overdue_s = 0;
};
MissingSeconds record_missing_seconds(ThermalHistory& history, std::uint64_t present_s, const TextTable& table);

struct Lateness;
struct ReadingNotes;
// "no reading for N s" or "slow reading (N ms)" in the table's language, the one place these
// notes are written; empty when the source is not late.
std::string lateness_text(const Lateness& late, const TextTable& table);

// Leaves in the history why the readings are missing, each that is present replacing the one
// before: a failed read's text, or the lateness of a source that gave nothing (the temperature's,
// the energy counter's, and the processor counters' for the frequency); and that the power is
// due. True when something was left.
bool note_failures(ThermalHistory& history, const ReadingNotes& notes, const TextTable& table);

// A failed read in the window's words, whatever the library's own (French) message: `absent` for a
// source the machine does not have, else that the system refused it, or that what it gave was not
// plausible.
std::string failure_text(const hal::HalError& error, TextEntry absent, const TextTable& table);

// Empties the samples; the start instant and the failure texts stay, so elapsed seconds keep
// counting from the program's start, and the charts' span starts at `now`.
void reset_thermal_samples(ThermalHistory& history, MonitorTimePoint now);

// Which reading of the samples a chart draws.
enum class ThermalSeries { Temperature, Frequency, Power };

std::optional<double> MonitorSample::*series_field(ThermalSeries series);
std::optional<double> series_value(const MonitorSample& sample, ThermalSeries series);

// The chart of one series over the recorded span (from the last reset, at least 60 s and at
// most 8 h, ending at the newest sample): the readings averaged in about 400 time buckets, the
// vertical range at least `min_span` high with a tenth of margin, a bucket without reading
// breaking the curve. "M 0 0" for both paths when no sample has the reading.
CurvePaths thermal_chart(const BoundedQueue<ThermalSample>& samples, ThermalSeries series, double min_span,
                         std::uint64_t span_start_s = 0);

// The temperature, frequency and power cards of the Thermal page, in this order.
std::vector<StatCard> build_thermal_cards(const ThermalHistory& history, const TextTable& table);

// Why the history's newest sample has no temperature, or no power: the failure left in the history;
// without one, once the reading is due (a sample came; for the power, a measurement could have),
// the text kept for a machine without that source; before, nothing (a plain "—"). The notes are
// whole: the cards shorten them, and show them whole under the pointer.
std::string temperature_note(const ThermalHistory& history, const TextTable& table);
std::string power_note(const ThermalHistory& history, const TextTable& table);
// What the newest sample's temperature or frequency, filled in from the system report, says of
// itself: "ACPI thermal zone · N s ago", "system report · N s ago"; empty for a reading of its own.
std::string temperature_source_note(const MonitorSample& sample, const TextTable& table);
std::string frequency_source_note(const MonitorSample& sample, const TextTable& table);

// The text unchanged when it has at most 48 characters (Unicode scalar values); otherwise cut to
// 48 characters, then at the last space among them, trailing white space removed and "…" added.
std::string shorten_label(std::string_view text);

// The CSV export: the header "elapsed_s,temperature_c,frequency_mhz" and one line per sample,
// oldest first, each ended by a line feed; an absent reading leaves its column empty.
std::string thermal_csv(const ThermalHistory& history);

}  // namespace velarin::ui
