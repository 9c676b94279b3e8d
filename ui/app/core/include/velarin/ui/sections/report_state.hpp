// The system report as the window holds it: what each section's absence means. A section may be
// absent because the machine does not have it, because its source has not answered within its
// limit (the report names it as not read), or because the first run of the report is still under
// way; the window says which, never taking a section not read for one the machine lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/system_report.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/texts/language.hpp"

namespace velarin::ui {

// The limit of a section named as not read that is still being read: its first read has not
// answered yet (the library never names a section with a limit of 0).
inline constexpr std::uint32_t kSectionBeingRead = 0;

// The report the window holds before the report's first run has answered: every section named
// as being read.
hal::SystemReport report_being_read();

// Why section `key` is absent from `report`: "Reading…" while it is being read, "not read: no
// answer within {} s" when its source did not answer, else "not available on this machine".
std::string absent_text(const TextTable& table, const hal::SystemReport& report, std::string_view key);

// One row "Data" with that text and no source, and no note.
PageSection absent_section(const TextTable& table, const hal::SystemReport& report, std::string_view key);

// Takes into `held` the sections of a newer report that `held` has not read: those it does not
// hold and names as not read (or being read). A section once read stays as it was read; one that
// the newer report names as not read stays not read, with its newer limit. True when `held`
// changed.
bool take_new_sections(hal::SystemReport& held, const hal::SystemReport& newer);

}  // namespace velarin::ui
