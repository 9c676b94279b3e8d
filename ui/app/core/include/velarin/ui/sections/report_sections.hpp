// Four detail lists: the Thermal page's temperatures, the Devices page's devices in error, the
// Profiles page's loaded machine profiles and the Stability page's recent system errors.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "velarin/hal/error.hpp"
#include "velarin/hal/profile.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

// One processor temperature reading: degrees Celsius, or the text of the failure.
using TemperatureReading = std::expected<double, std::string>;
// The reading with a failure in the library's display form.
TemperatureReading temperature_reading(const hal::HalResult<double>& reading);

using ProfilesLoad = std::expected<std::vector<hal::MachineProfile>, hal::ProfileLoadError>;

// The processor temperature row when it was read (else the failure in the note; "Reading…" as its
// value while it is being read, none given), then one row per ACPI thermal zone (or one saying
// they were not read); "Donnée" / unavailable when neither gave a row.
PageSection thermal_section(const TextTable& table, const hal::SystemReport& report,
                            const std::optional<TemperatureReading>& cpu_temperature);
std::vector<DetailRow> thermal_zone_rows(const TextTable& table, const std::vector<hal::ThermalZone>& zones);

// Device count, devices in error, one row per device in error; the unavailable section when the
// report has no device part. Empty note.
PageSection pnp_section(const TextTable& table, const hal::SystemReport& report);
std::vector<DetailRow> pnp_error_rows(const TextTable& table, const std::vector<hal::DeviceProblem>& problems);

// One row per profile in load order; "no profile loaded" for an empty folder; no rows and the
// error as note when the folder failed to load.
PageSection profiles_section(const TextTable& table, const ProfilesLoad& profiles);
std::vector<DetailRow> profile_rows(const TextTable& table, const std::vector<hal::MachineProfile>& profiles);

// The week's count of errors and criticals, then one row per recent event; the unavailable
// section when the report has no event part. Empty note.
PageSection event_log_section(const TextTable& table, const hal::SystemReport& report);
std::vector<DetailRow> event_rows(const std::vector<hal::SystemEvent>& events);

}  // namespace velarin::ui
