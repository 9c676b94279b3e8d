// Recent system errors for the Linux stand-in of the system report: the critical and error
// entries of the systemd journal, in place of the Windows System event log.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "velarin/hal/system_report.hpp"

namespace velarin::hal {

// The entries of priority 0 to 3 of the last seven days, newest first, read with journalctl from
// the system journal (root "/") or from <root>/var/log/journal. Absent when there is no journal
// or it cannot be read.
std::optional<SystemEvents> read_system_events(const std::filesystem::path& root, std::chrono::milliseconds time_limit);

// journalctl's "-o json" lines, newest first: every line counts, the first 15 are kept. The
// journal has no numeric event identifier, so `id` is 0; the provider is the syslog identifier
// (else the command name), the time the entry's local time.
SystemEvents parse_journal_lines(std::string_view lines);

}  // namespace velarin::hal
