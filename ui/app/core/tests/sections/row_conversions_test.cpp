#include "velarin/ui/sections/row_conversions.hpp"

#include <gtest/gtest.h>

#include "velarin/ui/clipboard.hpp"

namespace velarin::ui {
namespace {

const std::vector<DetailRow> kRows = {
    {"Processeur", "Intel(R) Core(TM) i5-6300U", "Win32_Processor"},
    {"Barrette", "non disponible sur cette machine", ""},
    {"Disque 1", "SAMSUNG · 512 Go · SSD", "Get-PhysicalDisk"},
};

TEST(DetailRowConversions, ModelRowsAndLinesKeepTheOrder) {
    EXPECT_EQ(detail_rows_to_model(kRows), (std::vector<DetailRowData>{
                                               {"Processeur", "Win32_Processor", "Intel(R) Core(TM) i5-6300U"},
                                               {"Barrette", "", "non disponible sur cette machine"},
                                               {"Disque 1", "Get-PhysicalDisk", "SAMSUNG · 512 Go · SSD"},
                                           }));
    EXPECT_EQ(detail_rows_to_lines(kRows), (std::vector<std::string>{
                                               "Processeur : Intel(R) Core(TM) i5-6300U (Win32_Processor)",
                                               "Barrette : non disponible sur cette machine",
                                               "Disque 1 : SAMSUNG · 512 Go · SSD (Get-PhysicalDisk)",
                                           }));
    // An empty label or value still gives the separator.
    EXPECT_EQ(detail_rows_to_lines(std::vector<DetailRow>{{"", "", ""}}), std::vector<std::string>{" : "});
}

TEST(DetailRowConversions, DiagnosticsTextJoinsRowsWithCrLf) {
    EXPECT_EQ(diagnostics_text_lines(std::span<const DetailRow>(kRows)),
              "Processeur : Intel(R) Core(TM) i5-6300U (Win32_Processor)\r\n"
              "Barrette : non disponible sur cette machine\r\n"
              "Disque 1 : SAMSUNG · 512 Go · SSD (Get-PhysicalDisk)");
    EXPECT_EQ(diagnostics_text_lines(std::span<const DetailRow>()), "");
}

TEST(AlertConversions, FieldsReorderedIntoGaugeRows) {
    const std::vector<AlertEntry> alerts = {
        {"Battery heavily worn", "OK", "wear 12 %", 0},
        {"High temperature", "Alert", "97.0 °C", 1},
        {"Insufficient charger", "Not evaluable", "unreadable", 2},
    };
    EXPECT_EQ(alert_rows_to_model(alerts), (std::vector<GaugeRowData>{
                                               {"Battery heavily worn", "wear 12 %", "OK", 0},
                                               {"High temperature", "97.0 °C", "Alert", 1},
                                               {"Insufficient charger", "unreadable", "Not evaluable", 2},
                                           }));
}

TEST(RowConversions, EmptyInputsGiveEmptyOutputs) {
    EXPECT_TRUE(detail_rows_to_model({}).empty());
    EXPECT_TRUE(detail_rows_to_lines({}).empty());
    EXPECT_TRUE(alert_rows_to_model({}).empty());
    EXPECT_TRUE(page_sections_to_model({}).empty());
}

TEST(PageSectionConversion, NoteAndRowsPerSection) {
    const std::vector<PageSection> sections = {{}, {{kRows[0]}, "note"}};
    EXPECT_EQ(page_sections_to_model(sections),
              (std::vector<PageSectionData>{
                  {"", {}}, {"note", {{"Processeur", "Win32_Processor", "Intel(R) Core(TM) i5-6300U"}}}}));
}

}  // namespace
}  // namespace velarin::ui
