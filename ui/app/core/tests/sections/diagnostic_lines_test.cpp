#include "velarin/ui/sections/diagnostic_lines.hpp"

#include <gtest/gtest.h>

#include "velarin/ui/desktop/clipboard.hpp"

namespace velarin::ui {
namespace {

const std::vector<DetailRow> kRows = {
    {"Processeur", "Intel(R) Core(TM) i5-6300U", "Win32_Processor"},
    {"Barrette", "non disponible sur cette machine", ""},
    {"Disque 1", "SAMSUNG · 512 Go · SSD", "Get-PhysicalDisk"},
};

TEST(DiagnosticLines, LinesKeepTheOrder) {
    EXPECT_EQ(detail_rows_to_lines(kRows), (std::vector<std::string>{
                                               "Processeur : Intel(R) Core(TM) i5-6300U (Win32_Processor)",
                                               "Barrette : non disponible sur cette machine",
                                               "Disque 1 : SAMSUNG · 512 Go · SSD (Get-PhysicalDisk)",
                                           }));
    // An empty label or value still gives the separator.
    EXPECT_EQ(detail_rows_to_lines(std::vector<DetailRow>{{"", "", ""}}), std::vector<std::string>{" : "});
}

TEST(DiagnosticLines, DiagnosticsTextJoinsRowsWithCrLf) {
    EXPECT_EQ(diagnostics_text_lines(std::span<const DetailRow>(kRows)),
              "Processeur : Intel(R) Core(TM) i5-6300U (Win32_Processor)\r\n"
              "Barrette : non disponible sur cette machine\r\n"
              "Disque 1 : SAMSUNG · 512 Go · SSD (Get-PhysicalDisk)");
    EXPECT_EQ(diagnostics_text_lines(std::span<const DetailRow>()), "");
}

TEST(DiagnosticLines, NoRowsNoLines) { EXPECT_TRUE(detail_rows_to_lines({}).empty()); }

}  // namespace
}  // namespace velarin::ui
