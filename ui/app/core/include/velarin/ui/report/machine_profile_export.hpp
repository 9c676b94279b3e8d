// The machine-profile export: the identity read at start-up, the resolved profile with its
// capabilities, the start-up report's inventory and health counters, the battery and three
// preferences, as one JSON document whose "schema" is "velarin.machine-profile/1". It holds no
// serial number.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "velarin/hal/system_report.hpp"
#include "velarin/ui/machine_summary.hpp"
#include "velarin/ui/storage/preferences.hpp"

namespace velarin::ui {

inline constexpr std::string_view kMachineProfileSchema = "velarin.machine-profile/1";
inline constexpr std::string_view kAppVersion = "2.2.1";

// The document as a tree whose objects keep their members sorted by key; every member is always
// present (null when absent). Texts are copied as they are. Cannot fail.
nlohmann::json export_machine_profile(const MachineSummary& summary, const hal::SystemReport& report,
                                      const Preferences& preferences);

// The document as text, indented by two spaces, without a final line feed; invalid UTF-8 in a
// text is replaced by U+FFFD. Never throws: a failure is returned as the writer's message.
std::expected<std::string, std::string> machine_profile_json(const MachineSummary& summary,
                                                             const hal::SystemReport& report,
                                                             const Preferences& preferences) noexcept;

}  // namespace velarin::ui
