/*
 * Checks how the monitor's histories become the texts and curves on screen: four usage cards in
 * the fixed order cpu, ram, gpu, power, and one row per processor core. Each test fills a
 * MonitorHistories by hand, oldest reading first, and compares the built strings exactly, so no
 * thread or clock takes part. The newest entry decides the value shown, while the older ones still
 * shape the scale and the curve. Texts come from the language table passed in, which is why both
 * French and English appear.
 */
#include "velarin/ui/monitor/cards.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velarin::ui {
namespace {

using ::testing::EndsWith;

const std::string kDash = "\u2014";
// One subtitle for each of the first three cards, in card order; the power card writes its own.
const std::vector<std::string> kSubtitles = {"Intel Core i5-6300U", "16 Go DDR4", "Intel HD Graphics 520"};

TEST(UsageCards, EmptyHistoriesShowDashesAndNothingToDraw) {
    const MonitorHistories empty;
    const auto& fr = french_texts();
    const auto cards = build_usage_cards(empty, fr, kSubtitles);
    // An assertion that stops the test, because the loops below index the cards without looking at
    // the size.
    ASSERT_EQ(cards.size(), 4u);
    const char* kinds[] = {"cpu", "ram", "gpu", "power"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinds[i]);
        EXPECT_EQ(cards[i].kind, kinds[i]);
        EXPECT_EQ(cards[i].value, kDash);
        EXPECT_EQ(cards[i].scale_top, kDash);
        EXPECT_EQ(cards[i].scale_bottom, kDash);
        EXPECT_EQ(cards[i].line_path, "M 0 0");
        EXPECT_EQ(cards[i].area_path, "M 0 0");
        EXPECT_EQ(cards[i].reading, 0.0F);
    }
    // The power card is left out: with no reading it has a footnote of its own, checked further
    // down with its fixed subtitle.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[i].footnote, fr[TextEntry::NotAvailableLabel]);
        EXPECT_EQ(cards[i].subtitle, kSubtitles[i]);
    }
    EXPECT_EQ(cards[0].title, "Processeur");
    EXPECT_EQ(cards[1].title, "Mémoire");
    EXPECT_EQ(cards[3].footnote, fr[TextEntry::PowerNotExposed]);
    EXPECT_EQ(cards[3].subtitle, "BatteryState · powrprof");
    EXPECT_EQ(cards[3].title, "Consommation");
}

TEST(UsageCards, MissingSubtitlesAreEmpty) {
    // The builder must look at the list's size before it takes a subtitle, as an empty list is
    // allowed.
    const auto cards = build_usage_cards(MonitorHistories{}, english_texts(), {});
    EXPECT_EQ(cards[0].subtitle, "");
    EXPECT_EQ(cards[2].subtitle, "");
}

TEST(UsageCards, AnAbsentNewestValueKeepsTheRangeOfOlderOnes) {
    MonitorHistories h;
    // The last entry is the newest, so the processor has no current value, yet 12.4 and 57.6 still
    // give the scale, rounded to 12 % and 58 %.
    h.cpu_load = {12.4, 57.6, std::nullopt};
    const auto& en = english_texts();
    const auto cpu = build_usage_cards(h, en, kSubtitles)[0];
    EXPECT_EQ(cpu.value, kDash);
    EXPECT_EQ(cpu.footnote, en[TextEntry::NotAvailableLabel]);
    EXPECT_EQ(cpu.scale_bottom, "12 %");
    EXPECT_EQ(cpu.scale_top, "58 %");
    // The number alone cannot tell an absent reading from a real 0; the dash in the value does.
    EXPECT_EQ(cpu.reading, 0.0F);

    h.cpu_load.push_back(33.5);
    const auto now = build_usage_cards(h, en, kSubtitles)[0];
    EXPECT_EQ(now.value, "34 %");
    EXPECT_EQ(now.footnote, "last 60 seconds");
    // The number keeps its fraction while the text is rounded to 34 %.
    EXPECT_EQ(now.reading, 33.5F);
}

TEST(UsageCards, MemoryNoteShowsUsedAndTotalGibWheneverTheStatusIsValid) {
    MonitorHistories h;
    // Total first, then available: 17,022,386,176 − 8,540,172,288 leaves 8,482,213,888 bytes used,
    // which over 2^30 is 7.9 GiB. No memory reading is in the history, so the note depends on the
    // status alone.
    h.memory = hal::MemoryStatus{17'022'386'176, 8'540'172'288};
    EXPECT_EQ(build_usage_cards(h, french_texts(), kSubtitles)[1].footnote, "7.9 GiB / 15.9 GiB utilisés");
    h.memory = hal::MemoryStatus{1024, 4096};  // more available than total: nothing used
    EXPECT_EQ(build_usage_cards(h, english_texts(), kSubtitles)[1].footnote, "0.0 GiB / 0.0 GiB used");
}

TEST(PowerCard, ScaleTopIsTheNextMultipleOfTenAtLeastTen) {
    // The highest reading sets the scale, not the newest: 23.4 gives 30 although 11.0 came last.
    // An exact multiple stays as it is, 20.0 giving 20, and the floor of ten keeps a height to
    // divide by when all is 0.
    struct Case {
        ReadingHistory watts;
        const char* scale;
    } cases[] = {
        {{4.2, 23.4, 11.0}, " · 0–30 W"},
        {{1.0, 9.9}, " · 0–10 W"},
        {{20.0}, " · 0–20 W"},
        {{0.0}, " · 0–10 W"},
    };
    for (const auto& c : cases) {
        MonitorHistories h;
        h.battery_watts = c.watts;
        // The dereference needs a newest reading that is present, as it is in each case above.
        h.battery = hal::BatteryPower{*c.watts.back(), {}, {}, false};
        EXPECT_THAT(build_power_card(h, english_texts()).footnote, EndsWith(c.scale));
    }
}

TEST(PowerCard, NoteJoinsStatusRemainingTimeChargeAndScale) {
    MonitorHistories h;
    h.battery_watts = {4.2, 23.4, 11.0};
    h.battery = hal::BatteryPower{11.0, 87, 42, true};
    const auto card = build_power_card(h, english_texts());
    EXPECT_EQ(card.footnote, "charging · remaining 42 min · 87 % · 0–30 W");
    EXPECT_EQ(card.value, "11.0 W");
    // The scale labels are the highest and lowest readings themselves; the rounded 0–30 range in
    // the note is the one the curve is drawn on.
    EXPECT_EQ(card.scale_top, "23.4 W");
    EXPECT_EQ(card.scale_bottom, "4.2 W");
    EXPECT_EQ(card.reading, 11.0F);
    EXPECT_EQ(card.kind, "power");
    // y of the newest point on a 0..30 scale: 100 − 11/30 × 100.
    EXPECT_THAT(card.line_path, EndsWith("L 1000.0 63.3"));

    h.battery_watts = {3.0, 5.5};
    // Without a remaining time its part goes together with its separator, so no empty place is
    // left between the dots.
    h.battery = hal::BatteryPower{5.5, 55, std::nullopt, false};
    EXPECT_EQ(build_power_card(h, french_texts()).footnote, "sur batterie · 55 % · 0–10 W");
}

TEST(CoreLoadRows, LabelsFromZeroWithLoadFrequencyAndCurve) {
    MonitorHistories h;
    h.cores.resize(2);
    h.cores[0].load = {20.0, 41.6};
    h.cores[0].mhz = 2394;
    h.cores[1].load = {30.0, std::nullopt, 60.0, std::nullopt};  // the newest reading failed
    const auto fr = core_load_rows(h, french_texts());
    ASSERT_EQ(fr.size(), 2u);
    EXPECT_EQ(fr[0].label, "Cœur 0");
    EXPECT_EQ(fr[0].load_text, "42 %");
    EXPECT_EQ(fr[0].frequency, "2.39 GHz");
    EXPECT_EQ(fr[0].load, 41.6F);
    // Drawn on a fixed 0 to 100 scale, so 41.6 sits at y = 100 − 41.6 = 58.4.
    EXPECT_EQ(fr[0].curve, "M 983.1 80.0 L 1000.0 58.4");
    EXPECT_EQ(fr[1].label, "Cœur 1");
    EXPECT_EQ(fr[1].load_text, kDash);
    EXPECT_EQ(fr[1].load, 0.0F);
    EXPECT_EQ(fr[1].frequency, "non disponible sur cette machine");
    // The failed newest reading keeps its place at x = 1000, so 60.0 stays one step to its left,
    // at 983.1.
    EXPECT_EQ(fr[1].curve, "M 949.2 70.0 M 983.1 40.0");  // older readings, with the gap
    EXPECT_EQ(core_load_rows(h, english_texts())[1].label, "Core 1");
    EXPECT_TRUE(core_load_rows(MonitorHistories{}, english_texts()).empty());
}

}  // namespace
}  // namespace velarin::ui

namespace velarin::ui {
namespace {

// Only the rows in view have their curve; every other text is written for every row.
TEST(CoreLoadRowsInView, WholeRowsOnlyInView) {
    MonitorHistories h;
    h.cores.resize(6);
    for (std::size_t i = 0; i < h.cores.size(); ++i) {
        // Row i holds 10i to 10i + 4, so no two rows share a load and a mixed-up row would show.
        for (int s = 0; s < 5; ++s) h.cores[i].load.push_back(10.0 * static_cast<double>(i) + s);
    }
    const auto all = core_load_rows(h, english_texts());
    ASSERT_EQ(all.size(), 6U);
    struct Case {
        CoreRowsInView in_view;
        std::vector<bool> drawn;
    };
    // A view is a first row and a count: {2, 3} draws rows 2, 3 and 4. The default draws all, {4,
    // 100} stops at the last row, and a first row past the end draws none.
    const Case cases[] = {
        {{}, {true, true, true, true, true, true}},           {{2, 3}, {false, false, true, true, true, false}},
        {{4, 100}, {false, false, false, false, true, true}}, {{0, 0}, {false, false, false, false, false, false}},
        {{9, 2}, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const auto rows = core_load_rows(h, english_texts(), c.in_view);
        ASSERT_EQ(rows.size(), 6U);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << c.in_view.first << " " << i);
            if (c.drawn[i]) {
                EXPECT_EQ(rows[i], all[i]);
            } else {
                // Fields not named here have their defaults, so a row out of view carries its
                // label and nothing else.
                EXPECT_EQ(rows[i], (CoreLoad{.label = all[i].label}));
            }
        }
        // A row out of view is the same whatever its history: the next second changes nothing.
        MonitorHistories later = h;
        // Changes a copy, as the next case needs h unchanged. 99.0 is far above the highest load,
        // 54, so a field taken from the history would differ.
        for (CoreHistory& core : later.cores) push_reading(core.load, 99.0);
        const auto next = core_load_rows(later, english_texts(), c.in_view);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!c.drawn[i]) {
                EXPECT_EQ(next[i], rows[i]);
            }
        }
    }
}

}  // namespace
}  // namespace velarin::ui
