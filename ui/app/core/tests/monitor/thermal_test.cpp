#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/monitor/reading_threads.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace velarin::ui {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

const std::string kDash = "\u2014";

ThermalSample at(std::uint64_t elapsed, std::optional<double> temperature, std::optional<double> frequency = {},
                 std::optional<double> power = {}) {
    ThermalSample s;
    s.elapsed_s = elapsed;
    s.sample.temperature_c = temperature;
    s.sample.frequency_mhz = frequency;
    s.sample.package_power_w = power;
    return s;
}

// Every "M"/"L" point of a path text.
std::vector<CurvePoint> points_of(const std::string& path) {
    std::vector<CurvePoint> points;
    std::istringstream in(path);
    for (std::string word; in >> word;) {
        if (word != "M" && word != "L") continue;
        CurvePoint p;
        in >> p.x >> p.y;
        points.push_back(p);
    }
    return points;
}

int moves_in(const std::string& path) {
    int moves = 0;
    std::istringstream in(path);
    for (std::string word; in >> word;) moves += word == "M";
    return moves;
}

TEST(ThermalHistory, TheSampleBeyondEightHoursDropsTheOldest) {
    ThermalHistory h;
    for (std::uint64_t s = 1; s <= kThermalHistoryCapacity + 1; ++s) append_thermal_sample(h, at(s, 50.0));
    EXPECT_EQ(h.samples.size(), kThermalHistoryCapacity);
    EXPECT_EQ(h.samples.front().elapsed_s, 2u);
    EXPECT_EQ(h.samples.back().elapsed_s, kThermalHistoryCapacity + 1);
}

TEST(ThermalHistory, SoakKeepsSizeOrderAndMemoryBounded) {
    ThermalHistory h;
    std::size_t storage_when_full = 0;
    for (std::uint64_t s = 0; s < 3 * kThermalHistoryCapacity; ++s) {
        append_thermal_sample(h, at(s, static_cast<double>(s % 90)));
        if (s + 1 == kThermalHistoryCapacity) storage_when_full = h.samples.storage_bytes();
    }
    ASSERT_EQ(h.samples.size(), kThermalHistoryCapacity);
    EXPECT_EQ(storage_when_full, kThermalHistoryCapacity * sizeof(ThermalSample));
    EXPECT_EQ(h.samples.storage_bytes(), storage_when_full);
    std::uint64_t expected = 2 * kThermalHistoryCapacity;
    for (const ThermalSample& s : h.samples) ASSERT_EQ(s.elapsed_s, expected++);
}

TEST(ThermalHistory, ResetEmptiesSamplesKeepsTextsAndStartsTheSpanThere) {
    ThermalHistory h;
    h.start = MonitorTimePoint{};
    h.temperature_failure = "accès refusé : x";
    append_thermal_sample(h, at(5, 40.0));
    reset_thermal_samples(h, MonitorTimePoint{} + std::chrono::milliseconds(10'800'400));
    EXPECT_TRUE(h.samples.empty());
    EXPECT_EQ(h.span_start_s, 10800u);
    EXPECT_EQ(h.temperature_failure, "accès refusé : x");
    append_thermal_sample(h, at(10799, 41.0));  // measured before the reset, drained after it
    EXPECT_TRUE(h.samples.empty());
    append_thermal_sample(h, at(10801, 42.0));
    ASSERT_EQ(h.samples.size(), 1u);
    EXPECT_EQ(h.samples.front().elapsed_s, 10801u);
}

TEST(ThermalChart, TenMinutesOfSecondsUseOneSecondBuckets) {
    ThermalHistory h;
    for (std::uint64_t s = 1; s <= 600; ++s) append_thermal_sample(h, at(s, 50.0 + static_cast<double>(s % 7)));
    const auto points = points_of(thermal_chart(h.samples, ThermalSeries::Temperature, 20).line);
    ASSERT_EQ(points.size(), 600u);
    EXPECT_DOUBLE_EQ(points.front().x, 1.7);  // (1 − 599/600) × 1000
    EXPECT_DOUBLE_EQ(points.back().x, 1000.0);
}

TEST(ThermalChart, TwoHoursUseEighteenSecondBuckets) {
    ThermalHistory h;
    for (std::uint64_t s = 1; s <= 7200; ++s) append_thermal_sample(h, at(s, s < 3600 ? 40.0 : 60.0));
    const auto points = points_of(thermal_chart(h.samples, ThermalSeries::Temperature, 20).line);
    // Buckets 0 (seconds 1 to 17) to 400 (second 7200 alone).
    ASSERT_EQ(points.size(), 401u);
    // Bucket 1 covers 18..35: its middle, 27, is 7173 s old.
    EXPECT_NEAR(points[1].x, (1.0 - 7173.0 / 7200.0) * 1000.0, 0.05);
    EXPECT_DOUBLE_EQ(points.back().x, 1000.0);
}

TEST(ThermalChart, AShortRecordingFillsOnlyTheRightOfTheMinuteSpan) {
    ThermalHistory h;
    for (std::uint64_t s = 0; s <= 30; ++s) append_thermal_sample(h, at(s, 45.0));
    const auto points = points_of(thermal_chart(h.samples, ThermalSeries::Temperature, 20).line);
    ASSERT_FALSE(points.empty());
    EXPECT_DOUBLE_EQ(points.front().x, 500.0);
    EXPECT_DOUBLE_EQ(points.back().x, 1000.0);
}

TEST(ThermalChart, VerticalRangeIsAtLeastTheMinimumSpanWithAMargin) {
    struct Case {
        const char* name;
        ThermalSeries series;
        double min_span;
        double lowest, highest;  // the readings
        double low, high;        // the range they are drawn in
    } cases[] = {
        {"temperatures 61 to 63", ThermalSeries::Temperature, 20, 61, 63, 50, 74},
        {"frequencies all 2400", ThermalSeries::Frequency, 500, 2400, 2400, 2100, 2700},
        {"powers 1 to 2", ThermalSeries::Power, 20, 1, 2, 0, 20},
        {"wide temperatures", ThermalSeries::Temperature, 20, 40, 90, 35, 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThermalHistory h;
        const auto sample = [&](std::uint64_t s, double v) {
            ThermalSample t = at(s, {});
            if (c.series == ThermalSeries::Temperature) t.sample.temperature_c = v;
            if (c.series == ThermalSeries::Frequency) t.sample.frequency_mhz = v;
            if (c.series == ThermalSeries::Power) t.sample.package_power_w = v;
            return t;
        };
        append_thermal_sample(h, sample(1, c.highest));
        append_thermal_sample(h, sample(2, c.lowest));
        const auto points = points_of(thermal_chart(h.samples, c.series, c.min_span).line);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[0].y, 100.0 - (c.highest - c.low) / (c.high - c.low) * 100.0, 0.05);
        EXPECT_NEAR(points[1].y, 100.0 - (c.lowest - c.low) / (c.high - c.low) * 100.0, 0.05);
    }
}

TEST(ThermalChart, AGapOfAWholeBucketSplitsOnlyThatSeries) {
    ThermalHistory h;
    for (std::uint64_t s = 1; s <= 600; ++s) {
        const bool gap = s >= 200 && s < 260;
        append_thermal_sample(h, at(s, 50.0, 2400.0, gap ? std::nullopt : std::optional<double>(8.0)));
    }
    EXPECT_EQ(moves_in(thermal_chart(h.samples, ThermalSeries::Power, 20).line), 2);
    EXPECT_EQ(moves_in(thermal_chart(h.samples, ThermalSeries::Temperature, 20).line), 1);
    EXPECT_EQ(moves_in(thermal_chart(h.samples, ThermalSeries::Power, 20).area), 2);
}

TEST(ThermalChart, AfterAResetTheSpanStartsAtTheReset) {
    ThermalHistory h;
    h.span_start_s = 10800;
    for (std::uint64_t s = 10801; s <= 10810; ++s) append_thermal_sample(h, at(s, 50.0));
    // Without the reset's origin the ten points would share the last 0.1 % of the box.
    const auto points = points_of(thermal_chart(h.samples, ThermalSeries::Temperature, 20, h.span_start_s).line);
    ASSERT_EQ(points.size(), 10u);
    EXPECT_NEAR(points.front().x, (1.0 - 9.0 / 60.0) * 1000.0, 0.05);
    const auto cards = build_thermal_cards(h, english_texts());
    EXPECT_THAT(cards[0].line_path, StartsWith("M 850.0 "));
}

TEST(ThermalChart, NothingToDrawWithoutTheReading) {
    ThermalHistory h;
    EXPECT_EQ(thermal_chart(h.samples, ThermalSeries::Power, 20), (CurvePaths{"M 0 0", "M 0 0"}));
    append_thermal_sample(h, at(3, 40.0));
    EXPECT_EQ(thermal_chart(h.samples, ThermalSeries::Power, 20), (CurvePaths{"M 0 0", "M 0 0"}));
}

// Before any reading is due, a plain "—": nothing has failed yet.
TEST(ThermalCards, EmptyHistoryShowsPlainDashes) {
    const ThermalHistory h;
    const auto& fr = french_texts();
    const auto cards = build_thermal_cards(h, fr);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].title, "Température processeur");
    EXPECT_EQ(cards[1].title, "Fréquence processeur");
    EXPECT_EQ(cards[2].title, "Consommation processeur");
    EXPECT_EQ(cards[0].footnote, "");
    EXPECT_EQ(cards[1].footnote, "max — MHz");
    EXPECT_EQ(cards[2].footnote, "");
    const char* kinds[] = {"temp", "freq", "power"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[i].subtitle, "Processeur");
        EXPECT_EQ(cards[i].kind, kinds[i]);
        EXPECT_EQ(cards[i].value, kDash);
        EXPECT_EQ(cards[i].scale_top, kDash);
        EXPECT_EQ(cards[i].scale_bottom, kDash);
        EXPECT_EQ(cards[i].line_path, "M 0 0");
        EXPECT_EQ(cards[i].reading, 0.0F);
    }
}

TEST(ThermalCards, ValuesMaximaAndLevelsComeFromTheNewestAndTheWholeHistory) {
    ThermalHistory h;
    append_thermal_sample(h, at(1, 71.26, 3100.0, 14.0));
    append_thermal_sample(h, at(2, 48.0, 1550.0, 7.0));
    const auto cards = build_thermal_cards(h, english_texts());
    EXPECT_EQ(cards[0].value, "48.0 °C");
    EXPECT_EQ(cards[0].footnote, "max 71.3 °C");
    EXPECT_EQ(cards[0].scale_top, "71.3 °C");
    EXPECT_EQ(cards[0].scale_bottom, "48.0 °C");
    EXPECT_FLOAT_EQ(cards[0].reading, 0.48F);
    EXPECT_EQ(cards[1].value, "1550 MHz");
    EXPECT_EQ(cards[1].footnote, "max 3100 MHz");
    EXPECT_FLOAT_EQ(cards[1].reading, 0.5F);
    EXPECT_EQ(cards[2].value, "7.0 W");
    EXPECT_EQ(cards[2].footnote, "max 14.0 W");
    EXPECT_FLOAT_EQ(cards[2].reading, 0.5F);
}

// A reading missing in the newest sample: why, when the reading thread said; without a reason, the text
// kept for a machine without that source, once the reading is due (a sample came; for the power,
// a measurement could have); before, a plain "—".
TEST(ThermalCards, AReadingMissingInTheNewestSampleShowsWhyOrTheNoSourceText) {
    ThermalHistory h;
    append_thermal_sample(h, at(1, 120.0, 2000.0, 9.0));
    append_thermal_sample(h, at(2, std::nullopt, std::nullopt, std::nullopt));
    h.temperature_failure = "accès refusé : PawnIO exige des droits administrateur (erreur 5)";
    auto cards = build_thermal_cards(h, english_texts());
    EXPECT_EQ(cards[0].value, kDash);
    EXPECT_EQ(cards[0].footnote, "accès refusé : PawnIO exige des droits…");
    EXPECT_EQ(cards[0].full_footnote, "accès refusé : PawnIO exige des droits administrateur (erreur 5)")
        << "whole under the pointer";
    EXPECT_EQ(cards[1].full_footnote, "") << "a note the card shows whole";
    EXPECT_EQ(cards[0].scale_top, "120.0 °C");  // the range still covers the whole history
    EXPECT_EQ(cards[0].reading, 0.0F);
    EXPECT_EQ(cards[1].footnote, "max 2000 MHz");
    EXPECT_EQ(cards[2].footnote, "") << "no measurement could have come yet";
    h.power_due = true;
    h.temperature_failure.reset();
    cards = build_thermal_cards(h, english_texts());
    EXPECT_EQ(cards[0].footnote, "no temperature source on this machine");
    EXPECT_EQ(cards[2].footnote, "processor power not measurable on this machine");
}

ReadingNotes notes_of(std::optional<hal::HalError> power, Lateness temperature, Lateness energy, Lateness processor,
                      bool power_due) {
    ReadingNotes notes;
    notes.power = std::move(power);
    notes.of(ReadingSource::Temperature) = temperature;
    notes.of(ReadingSource::EnergyCounter) = energy;
    notes.of(ReadingSource::Processor) = processor;
    notes.power_due = power_due;
    return notes;
}

// The one writer of "no reading for N s" and "slow reading (N ms)": a failure's text or a late
// reading's note replaces the one before; a reading that came leaves the note as it was (the
// frequency's goes, its source answering); the power becomes due once.
TEST(NoteFailures, WritesEachMissingReadingsReason) {
    ThermalHistory h;
    EXPECT_FALSE(note_failures(h, ReadingNotes{}, english_texts()));
    EXPECT_TRUE(note_failures(
        h, notes_of(hal::HalError::unavailable("compteur RAPL absent"), {.overdue_s = 7}, {}, {.slow_ms = 1250}, false),
        french_texts()));
    EXPECT_EQ(h.temperature_failure, "aucun relevé depuis 7 s");
    EXPECT_EQ(h.power_failure, "consommation CPU non mesurable sur cette machine");
    EXPECT_EQ(h.frequency_failure, "relevé lent (1250 ms)");
    EXPECT_FALSE(h.power_due);
    EXPECT_TRUE(note_failures(h, notes_of(std::nullopt, {}, {.slow_ms = 1010}, {}, true), english_texts()));
    EXPECT_EQ(h.temperature_failure, "aucun relevé depuis 7 s");
    EXPECT_EQ(h.power_failure, "slow reading (1010 ms)");
    EXPECT_EQ(h.frequency_failure, std::nullopt);
    EXPECT_TRUE(h.power_due);
    EXPECT_FALSE(note_failures(h, notes_of(std::nullopt, {}, {}, {}, true), english_texts())) << "nothing new";
}

// What the library says of a failed read (in French) reaches the window in the window's words.
TEST(NoteFailures, AFailedReadIsSaidInTheWindowsLanguage) {
    const struct {
        hal::HalError error;
        const char* english;
        const char* french;
    } cases[] = {
        {hal::HalError::unavailable("compteur RAPL absent"), "processor power not measurable on this machine",
         "consommation CPU non mesurable sur cette machine"},
        {hal::HalError::access_denied("PawnIO exige des droits administrateur"), "reading refused by the system",
         "lecture refusée par le système"},
        {hal::HalError::invalid_data("compteur d'énergie figé entre deux lectures"), "implausible reading",
         "relevé non plausible"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure_text(c.error, TextEntry::PowerNotMeasurable, english_texts()), c.english);
        EXPECT_EQ(failure_text(c.error, TextEntry::PowerNotMeasurable, french_texts()), c.french);
    }
    EXPECT_EQ(failure_text(hal::HalError::unavailable("x"), TextEntry::NoTemperatureSource, english_texts()),
              "no temperature source on this machine");
}

// A figure filled in from the system report says so, with the report's age, where the card's
// maximum would be; whole, however long.
TEST(ThermalCards, AFigureFilledInFromTheReportSaysWhereFromAndHowOld) {
    ThermalHistory h;
    ThermalSample sample = at(4, 60.2, 2148.0, 12.5);
    sample.sample.temperature_from_report = true;
    sample.sample.frequency_from_report = true;
    sample.sample.report_age_s = 3;
    append_thermal_sample(h, sample);
    auto cards = build_thermal_cards(h, english_texts());
    EXPECT_EQ(cards[0].value, "60.2 °C");
    EXPECT_EQ(cards[0].footnote, "ACPI thermal zone · 3 s ago");
    EXPECT_EQ(cards[1].footnote, "system report · 3 s ago");
    EXPECT_EQ(cards[2].footnote, "max 12.5 W");
    cards = build_thermal_cards(h, french_texts());
    EXPECT_EQ(cards[0].footnote, "zone thermique ACPI · il y a 3 s");
    EXPECT_EQ(cards[1].footnote, "rapport système · il y a 3 s");
}

TEST(ShortenLabel, CutsAtTheLastSpaceWithinFortyEightCharacters) {
    const std::string forty_eight_accents = std::string(47, 'a') + "é";
    struct Case {
        const char* name;
        std::string text;
        std::string shortened;
    } cases[] = {
        {"short", "aucune source", "aucune source"},
        {"exactly 48 characters in more bytes", forty_eight_accents, forty_eight_accents},
        {"no space", std::string(60, 'x'), std::string(48, 'x') + "…"},
        {"space then trailing blanks", "abc   " + std::string(50, 'y'), "abc…"},
        {"48 multi-byte characters then more", std::string(10, ' ') + "ééééé ééééé ééééé ééééé ééééé ééééé éééééé xyz",
         std::string(10, ' ') + "ééééé ééééé ééééé ééééé ééééé ééééé…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shorten_label(c.text), c.shortened);
    }
}

TEST(ThermalCsv, WritesOneLinePerSampleWithEmptyColumnsForMissingReadings) {
    ThermalHistory h;
    EXPECT_EQ(thermal_csv(h), "elapsed_s,temperature_c,frequency_mhz\n");
    append_thermal_sample(h, at(12, 54.26, 2400.0, 9.0));
    append_thermal_sample(h, at(13, std::nullopt, std::nullopt));
    append_thermal_sample(h, at(14, std::nullopt, 799.5));
    EXPECT_EQ(thermal_csv(h), "elapsed_s,temperature_c,frequency_mhz\n12,54.3,2400\n13,,\n14,,800\n");
}

TEST(ThermalCsv, AFullHistoryHasAHeaderAndEightHoursOfLinesAndAResetStartsLate) {
    ThermalHistory h;
    for (std::uint64_t s = 0; s < kThermalHistoryCapacity + 5; ++s) append_thermal_sample(h, at(s, 50.0, 2000.0));
    const std::string csv = thermal_csv(h);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(kThermalHistoryCapacity + 1));
    EXPECT_THAT(csv, StartsWith("elapsed_s,temperature_c,frequency_mhz\n5,50.0,2000\n"));

    h.start = MonitorTimePoint{};
    reset_thermal_samples(h, MonitorTimePoint{} + std::chrono::hours(9));
    append_thermal_sample(h, at(32401, 40.0));
    EXPECT_EQ(thermal_csv(h), "elapsed_s,temperature_c,frequency_mhz\n32401,40.0,\n");
}

}  // namespace
}  // namespace velarin::ui
