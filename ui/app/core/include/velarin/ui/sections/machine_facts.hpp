// What the program knows of the machine, from the start-up's reads as they come: the identity and
// profile, the system report the window holds (its sections taken from the report thread's runs
// as they are read), the BIOS catalogue, and what the page sections take once (the profiles
// folder, the power status, one processor temperature, which the Thermal page renews). Nothing is
// waited for: each read is being read (its working text) until it answers, or is named not read
// once past its limit; a late answer is taken all the same. Shared by the start-up, the beat and
// the handlers on the window's thread (a Cell).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/sections/battery_performance.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/sections/identity_block.hpp"
#include "velarin/ui/sections/report_sections.hpp"
#include "velarin/ui/texts/language.hpp"

namespace velarin::ui {

struct MachineFacts {
    IdentityProducts identity;
    bool identity_read = false;  // false while it is being read
    hal::SystemReport report;    // report_being_read() until the report's first run answers
    std::optional<hal::Catalog> catalog;
    ProfilesLoad profiles;
    PowerStatusRead power_status;
    std::optional<TemperatureReading> cpu_temperature;  // none while it is being read
    bool cpu_temperature_renewed = false;               // the Thermal page's opening renewed it
};

// Every read being read, with the catalogue (none when it did not load).
MachineFacts machine_being_read(const TextTable& table, std::optional<hal::Catalog> catalog);

// A read's reason once past its limit of `limit_s` seconds: "not read: no answer within {} s".
std::string not_read_text(const TextTable& table, std::uint32_t limit_s);

// The twelve page sections and the System page's hardware rows from what is known.
PageSections machine_sections(const TextTable& table, const MachineFacts& facts);
// The installed BIOS against the catalogue; "Reading…" while the identity is being read.
BiosComparison machine_bios(const TextTable& table, const MachineFacts& facts);

}  // namespace velarin::ui
