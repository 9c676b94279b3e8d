#include "velarin/ui/sections/hardware_section.hpp"

#include <gtest/gtest.h>

#include "../sample_machines.hpp"

namespace velarin::ui {
namespace {

constexpr std::uint64_t kGiB = 1073741824ULL;

hal::MemoryModule module(std::string manufacturer, std::string part, std::uint64_t bytes,
                         std::optional<std::uint32_t> speed, std::optional<std::uint32_t> configured,
                         std::optional<std::string> type) {
    return hal::MemoryModule{std::move(manufacturer), std::move(part), bytes, speed, configured, std::move(type)};
}

hal::Disk disk(std::string model, std::uint64_t bytes, std::optional<std::string> media) {
    return hal::Disk{std::move(model), bytes, std::move(media), {}, {}, {}, {}};
}

TEST(MemoryModuleDescription, EachPartOnlyWhenItApplies) {
    const struct {
        hal::MemoryModule module;
        const char* text;
    } cases[] = {
        {module("Samsung", "M471A1K43CB1-CRC", 8 * kGiB, 2667, 2400, "DDR4"),
         "Samsung M471A1K43CB1-CRC · 8 Go · DDR4 · 2400 MHz (max 2667)"},
        {module("", "", 8 * kGiB, {}, {}, {}), "8 Go"},
        {module("  ", " \t", 8 * kGiB, {}, {}, {}), "8 Go"},
        {module(" Micron ", "", 16 * kGiB, 3200, 3200, "DDR5"), "Micron · 16 Go · DDR5 · 3200 MHz"},
        {module("", " PN-1 ", 4 * kGiB, {}, 2133, {}), "PN-1 · 4 Go · 2133 MHz"},
        {module("A", "B", 4 * kGiB, 2666, {}, {}), "A B · 4 Go · 2666 MHz"},
        {module("A", "B", 6442450944ULL, {}, {}, {}), "A B · 6 Go"},
        // Halves away from zero: 1.5 GiB and 2.5 GiB.
        {module("", "", 3 * kGiB / 2, {}, {}, {}), "2 Go"},
        {module("", "", 5 * kGiB / 2, {}, {}, {}), "3 Go"},
        {module("", "", 0, {}, {}, ""), "0 Go"},
    };
    for (const auto& c : cases) EXPECT_EQ(memory_module_description(c.module), c.text);
}

TEST(GpuAndDiskDescriptions, SizesAndMedia) {
    EXPECT_EQ(gpu_description({"Intel(R) HD Graphics 520", kGiB}), "Intel(R) HD Graphics 520 · 1 Go");
    EXPECT_EQ(gpu_description({"Basic Display", 0}), "Basic Display");
    EXPECT_EQ(gpu_description({"Basic Display", std::nullopt}), "Basic Display");

    const struct {
        hal::Disk disk;
        const char* text;
    } cases[] = {
        {disk("SAMSUNG MZVLB512HBJQ-000L7", 512110190592ULL, "SSD"), "SAMSUNG MZVLB512HBJQ-000L7 · 512 Go · SSD"},
        {disk(" WDC ", 1000204886016ULL, "HDD"), "WDC · 1.0 To · HDD"},
        {disk("Big", 999999999999ULL, "NVMe"), "Big · 1000 Go"},
        {disk("x", 1000000000000ULL, "ssd"), "x · 1.0 To"},
        {disk("x", 2500000000000ULL, std::nullopt), "x · 2.5 To"},
        {disk("", 0, "SSD "), " · 0 Go"},
    };
    for (const auto& c : cases) EXPECT_EQ(disk_description(c.disk), c.text);
}

TEST(HardwareRows, SampleMachineInFrenchAndEnglish) {
    const hal::SystemReport report = samples::full_report();
    const std::vector<DetailRow> fr = build_hardware_rows(french_texts(), report);
    const std::vector<DetailRow> expected = {
        {"Processeur", "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", "Win32_Processor"},
        {"Carte mère", "LENOVO · 20F6CTO1WW", "Win32_BaseBoard"},
        {"Barrette 1", "Samsung M471A1K43CB1-CRC · 8 Go · DDR4 · 2400 MHz (max 3200)", "Win32_PhysicalMemory"},
        {"Barrette 2", "SK Hynix HMA81GS6AFR8N-UH · 8 Go · DDR4 · 2400 MHz", "Win32_PhysicalMemory"},
        {"Carte graphique 1", "Intel(R) HD Graphics 520 · 1 Go", "Registre du pilote (HardwareInformation)"},
        {"Carte graphique 2", "Microsoft Basic Display Adapter", "Registre du pilote (HardwareInformation)"},
        {"Disque 1", "SAMSUNG MZVLB512HBJQ-000L7 · 512 Go · SSD", "Get-PhysicalDisk"},
        {"Disque 2", "WDC WD10SPZX-08Z10 · 1.0 To · HDD", "Get-PhysicalDisk"},
        {"Disque 3", "Intel Optane · 118 Go", "Get-PhysicalDisk"},
        {"Disque 4", "USB Flash · 32 Go", "Get-PhysicalDisk"},
    };
    EXPECT_EQ(fr, expected);

    const std::vector<DetailRow> en = build_hardware_rows(english_texts(), report);
    ASSERT_EQ(en.size(), fr.size());
    EXPECT_EQ(en[2].label, "Memory module 1");
    EXPECT_EQ(en[5].label, "Graphics card 2");
    EXPECT_EQ(en[7].label, "Disk 2");
    for (std::size_t i = 0; i < en.size(); ++i) {
        EXPECT_EQ(en[i].value, fr[i].value) << i;  // units and separators do not change with the language
        EXPECT_EQ(en[i].source, fr[i].source) << i;
    }

    const PageSection section = hardware_section(english_texts(), report);
    ASSERT_EQ(section.rows.size(), en.size());
    EXPECT_EQ(section.rows[0], en[0]);
    EXPECT_EQ(section.rows[1], (DetailRow{"Cores / threads", "2 / 4", "Win32_Processor"}));
    EXPECT_TRUE(std::equal(en.begin() + 2, en.end(), section.rows.begin() + 2));
    EXPECT_EQ(section.note, "");
}

TEST(HardwareRows, NothingReadGivesOneUnavailableRowPerPart) {
    hal::SystemReport report;
    report.memory.emplace();  // an empty list counts as not read
    report.gpus.emplace();
    const std::vector<DetailRow> expected = {
        {"Processor", "not available on this machine", "Win32_Processor"},
        {"Motherboard", "not available on this machine", "Win32_BaseBoard"},
        {"Memory module", "not available on this machine", ""},
        {"Graphics card", "not available on this machine", ""},
        {"Disk", "not available on this machine", ""},
    };
    EXPECT_EQ(build_hardware_rows(english_texts(), report), expected);

    // Without a processor the Diagnostics list has no cores / threads row.
    const PageSection section = hardware_section(english_texts(), report);
    EXPECT_EQ(section.rows, (std::vector<DetailRow>{expected[0], expected[2], expected[3], expected[4]}));
}

TEST(HardwareRows, BaseboardPlaceholdersAreDropped) {
    const struct {
        hal::Baseboard board;
        const char* value;
    } cases[] = {
        {{"To Be Filled By O.E.M.", "20F6CTO1WW"}, "20F6CTO1WW"},
        {{" LENOVO ", "  "}, "LENOVO"},
        {{"To Be Filled By O.E.M.", "Default string"}, "non disponible sur cette machine"},
        {{"", ""}, "non disponible sur cette machine"},
    };
    for (const auto& c : cases) {
        hal::SystemReport report;
        report.baseboard = c.board;
        EXPECT_EQ(build_hardware_rows(french_texts(), report)[1].value, c.value) << c.board.manufacturer;
    }
}

TEST(MonitorCardSubtitles, ProcessorMemoryAndGraphics) {
    const auto full = monitor_card_subtitles(french_texts(), samples::full_report());
    EXPECT_EQ(full[0], "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz");
    EXPECT_EQ(full[1], "16 Go · 2 barrette(s) · DDR4");
    EXPECT_EQ(full[2], "Intel(R) HD Graphics 520 + Microsoft Basic Display Adapter");

    // The type is the first module's that gives one; the empty third module still counts.
    const auto probe = monitor_card_subtitles(english_texts(), samples::probe_report());
    EXPECT_EQ(probe[1], "32 Go · 3 barrette(s) · DDR5");
    EXPECT_EQ(probe[2], "not available on this machine");

    const auto none = monitor_card_subtitles(english_texts(), hal::SystemReport{});
    EXPECT_EQ(none, (std::array<std::string, 3>{"not available on this machine", "not available on this machine",
                                                "not available on this machine"}));
}

}  // namespace
}  // namespace velarin::ui
