// What opening a page fetches: read off the window's thread, shown when it comes.
#include "velarin/ui/handlers/page_selection.hpp"

#include "handler_fixture.hpp"
#include "velarin/ui/sections/report_sections.hpp"

namespace velarin::ui {
namespace {

class PageSelectionTest : public test::HandlerTest {
protected:
    PageSelectionTest() {
        PageSections sections;
        for (std::size_t i = 0; i < kPageCount; ++i) sections[i].note = "page " + std::to_string(i);
        page_sections.set(sections);
        hal::ThermalZone zone;
        zone.name = "TZ00";
        zone.celsius = 38.0;
        report.thermal_zones = std::vector<hal::ThermalZone>{zone};
    }
    PageSelection make(const HandlerContext& ctx) {
        MachineFacts facts;
        facts.report = report;
        facts.report.cpu = hal::CpuInfo{"AMD Ryzen 5", 6, 12, 3600};
        return PageSelection(ctx, label, page_sections, backlight.emplace(ctx), Cell<MachineFacts>(std::move(facts)));
    }

    Cell<std::string> label{std::string("—")};
    Cell<PageSections> page_sections;
    std::optional<BacklightHandlers> backlight;
    hal::SystemReport report;
};

TEST_F(PageSelectionTest, PagesWithoutFreshDataChangeNothing) {
    const HandlerContext ctx = context();
    PageSelection pages = make(ctx);
    for (const int index : {-1, 0, 1, 2, 5, 7, 8, 9, 10, 12}) pages.page_selected(index);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(scheduler.pending.empty());
    EXPECT_TRUE(scheduler.background.empty());
    EXPECT_TRUE(system.plan_switches.empty());
}

TEST_F(PageSelectionTest, PerformageReadsThePlanAgain) {
    const HandlerContext ctx = context();
    PageSelection pages = make(ctx);
    system.active_plan = std::string(hal::kPowerSaverPlan);
    pages.page_selected(3);
    EXPECT_FALSE(window.properties.written(main_window::usage_mode)) << "not read on the window's thread";
    scheduler.run_background();
    EXPECT_EQ(window.properties.written(main_window::usage_mode), 2);
    EXPECT_EQ(window.properties.written(main_window::plan_status), "Plan actif : Éco");
    EXPECT_EQ(label.get(), "Éco");
}

// The temperature the reading threads read last, at once: no second reader.
TEST_F(PageSelectionTest, ThermalRebuildsItsSectionWithTheReadingThreadsTemperature) {
    const HandlerContext ctx = context(false, true);
    PageSelection pages = make(ctx);
    newest_temperature = 47.5;
    pages.page_selected(4);
    EXPECT_TRUE(scheduler.background.empty()) << "nothing read for the selection";
    EXPECT_EQ(system.temperature_reads, 0);
    ASSERT_TRUE(window.source_rows);
    ASSERT_EQ(window.source_rows->size(), kPageCount);
    const PageSection rebuilt = thermal_section(english_texts(), report, 47.5);
    EXPECT_EQ((*window.source_rows)[4], rebuilt);
    EXPECT_EQ((*window.source_rows)[3].note, "page 3") << "the other sections stay";

    // Their reason when they have none; without a window the cell still changes.
    newest_temperature = std::unexpected(std::string("ressource non disponible : capteur absent"));
    window.gone = true;
    pages.page_selected(4);
    EXPECT_EQ(page_sections.get()[4],
              thermal_section(english_texts(), report,
                              std::unexpected(std::string("ressource non disponible : capteur absent"))));

    // Before their first reading the section stays as it was.
    newest_temperature = std::nullopt;
    page_sections.borrow()->at(4).note = "kept";
    pages.page_selected(4);
    EXPECT_EQ(page_sections.get()[4].note, "kept");
}

// What the reading threads' history gives the selection: the processor's own reading, or why
// there is none (a reading filled in from the thermal zones is not the processor's).
TEST(NewestProcessorTemperature, TheNewestSecondsReadingOrItsReason) {
    const TextTable& table = english_texts();
    ThermalHistory history;
    EXPECT_FALSE(newest_processor_temperature(history, table).has_value()) << "before the first second";
    history.samples.push_back({MonitorSample{.temperature_c = 48.5}, 1});
    history.received_s = 1;
    EXPECT_EQ(newest_processor_temperature(history, table), TemperatureReading(48.5));
    history.samples.push_back({MonitorSample{.temperature_c = 40.0, .temperature_from_report = true}, 2});
    history.temperature_failure = "ressource non disponible : capteur absent";
    EXPECT_EQ(newest_processor_temperature(history, table),
              TemperatureReading(std::unexpected(std::string("ressource non disponible : capteur absent"))));
    history.samples.push_back({MonitorSample{}, 3, true});
    history.temperature_failure = "no reading for 2 s";
    EXPECT_EQ(newest_processor_temperature(history, table),
              TemperatureReading(std::unexpected(std::string("no reading for 2 s"))));
}

TEST_F(PageSelectionTest, DevicesReadsTheBacklightOnItsFirstVisitOnly) {
    const HandlerContext ctx = context();
    PageSelection pages = make(ctx);
    probe.keyboard = hal::KeyboardState{true, hal::KeyboardSource::Hid, 1, 2};
    pages.page_selected(6);
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Lecture…");
    scheduler.run_background();
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Faible");
    pages.page_selected(6);
    scheduler.run_background();
    EXPECT_EQ(probe.reads, 1);
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Faible");
}

TEST_F(PageSelectionTest, AFirstVisitWithoutWindowStillCounts) {
    const HandlerContext ctx = context();
    PageSelection pages = make(ctx);
    window.gone = true;
    pages.page_selected(6);
    window.gone = false;
    pages.page_selected(6);
    scheduler.run_background();
    EXPECT_EQ(probe.reads, 0);
}

// The working text at once; the probes off the window's thread, each in its device's lane and
// apart from the other, the matrix once both have answered.
TEST_F(PageSelectionTest, DiagnosticsDetectsOffTheWindowsThreadAfterItsWorkingText) {
    const HandlerContext ctx = context(false, true);
    PageSelection pages = make(ctx);
    pages.page_selected(11);
    pages.page_selected(11);
    EXPECT_EQ(window.properties.written(main_window::compatibility_status), "Detecting interfaces…");
    EXPECT_EQ(probe.reads, 0);
    EXPECT_EQ(scheduler.background.size(), 2u) << "the plan's and the keyboard's at once, each lane in turn";
    scheduler.run_background();
    EXPECT_EQ(probe.reads, 2) << "two selections, two detections";
    ASSERT_TRUE(window.compatibility_rows);
    EXPECT_EQ((*window.compatibility_rows)[2].level, 1) << "the AMD row of the captured processor name";
    EXPECT_EQ(window.properties.written(main_window::compatibility_status), "");
}

// A page's read that hangs (its device's driver) says so once past its limit, in the window's
// language, instead of its working text staying for good; a state it never read is not shown as
// confirmed, and its control is never drawn empty.
TEST_F(PageSelectionTest, APagesReadThatHangsSaysSoAfterItsLimit) {
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "French");
        const std::string not_read = english ? "not read: no answer within 10 s" : "non lu : aucune réponse en 10 s";
        window.properties.set(main_window::backlight_button_text, "");  // never drawn yet
        const HandlerContext ctx = context(false, english);
        PageSelection pages = make(ctx);
        label.set(english ? "Balanced" : "Équilibré");  // read at start

        pages.page_selected(6);  // Devices: the keyboard's state
        EXPECT_EQ(window.properties.written(main_window::backlight_button_text), english ? "Turn on" : "Allumer");
        pages.page_selected(3);        // Performance: the active plan
        pages.page_selected(11);       // Diagnostics: the probes
        scheduler.background.clear();  // every read hangs
        scheduler.advance(std::chrono::seconds(9));
        EXPECT_EQ(window.properties.written(main_window::backlight_note),
                  english ? "Detecting the HID/Lenovo interface…" : "Détection de l'interface HID/Lenovo…");
        scheduler.advance(std::chrono::seconds(1));
        EXPECT_EQ(window.properties.written(main_window::backlight_level_text),
                  english ? "Not available" : "Non disponible");
        EXPECT_EQ(window.properties.written(main_window::backlight_note), not_read);
        EXPECT_EQ(window.properties.written(main_window::backlight_known), false);
        EXPECT_EQ(window.properties.written(main_window::plan_status),
                  (english ? "Active plan: Balanced · " : "Plan actif : Équilibré · ") + not_read);
        EXPECT_EQ(window.properties.written(main_window::compatibility_status), "");
        ASSERT_TRUE(window.compatibility_rows);
        bool keyboard_row = false;
        for (const GaugeRow& row : *window.compatibility_rows) keyboard_row = keyboard_row || row.detail == not_read;
        EXPECT_TRUE(keyboard_row) << "the backlight's row says it was not read";
        scheduler.pending.clear();
        window.compatibility_rows.reset();
    }
}

}  // namespace
}  // namespace velarin::ui
