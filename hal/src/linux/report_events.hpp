// Recent system errors for the Linux stand-in of the system report: the critical and error
// entries of the systemd journal, in place of the Windows System event log.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "velarin/hal/system_report.hpp"

namespace velarin::hal {

// The entries of priority 0 to 3 of the last seven days, newest first, read with journalctl from
// the system journal (root "/") or from <root>/var/log/journal (with <root>/usr/bin/journalctl
// when the tree has that program). Absent when there is no journal
// or it cannot be read. The desktop program runs the report every five seconds for as long as
// it lives: what was read from a folder is kept for a minute (kEventsKept) and given again
// without starting journalctl.
std::optional<SystemEvents> read_system_events(const std::filesystem::path& root, std::chrono::milliseconds time_limit);

inline constexpr std::chrono::seconds kEventsKept{60};

// The last list read, by folder, kept for `keep`. Safe to use from several threads; two runs that
// miss at the same time may both read.
class SystemEventsCache {
public:
    using Read = std::function<std::optional<SystemEvents>()>;
    explicit SystemEventsCache(std::chrono::steady_clock::duration keep = kEventsKept) : keep_(keep) {}

    // The kept list when it was read from `root` less than `keep` before `now`; else `read()`'s
    // result, kept from `now` on (an absent list too).
    std::optional<SystemEvents> get(const std::filesystem::path& root, std::chrono::steady_clock::time_point now,
                                    const Read& read);

private:
    struct Entry {
        std::filesystem::path root;
        std::chrono::steady_clock::time_point read_at;
        std::optional<SystemEvents> events;
    };
    std::chrono::steady_clock::duration keep_;
    std::mutex mutex_;
    std::optional<Entry> entry_;
};

// journalctl's "-o json" lines, newest first: every line that is one object counts, the first 15
// are kept. A line that does not start with "{" or is longer than an entry can be (256 KiB) is
// passed over unparsed. The
// journal has no numeric event identifier, so `id` is 0; the provider is the syslog identifier
// (else the command name), the time the entry's local time.
SystemEvents parse_journal_lines(std::string_view lines);

}  // namespace velarin::hal
