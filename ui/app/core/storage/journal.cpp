#include "velarin/ui/storage/journal.hpp"

#include <cstdio>

#include "velarin/ui/storage/config.hpp"
#include "velarin/ui/unix_time.hpp"

namespace velarin::ui {
namespace {

struct CivilTime {
    std::int64_t year;
    unsigned month, day, hour, minute, second;
};

// Days-from-civil inverted on an era starting 0000-03-01.
CivilTime civil_from_unix(std::uint64_t seconds) {
    const std::uint64_t days = seconds / 86400;
    const std::uint64_t rest = seconds % 86400;
    const std::uint64_t z = days + 719468;
    const std::uint64_t era = z / 146097;
    const std::uint64_t doe = z % 146097;
    const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::uint64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    const auto year = static_cast<std::int64_t>(yoe + 400 * era) + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<unsigned>(rest / 3600),
            static_cast<unsigned>(rest % 3600 / 60),
            static_cast<unsigned>(rest % 60)};
}

std::string_view actor_word(JournalActor actor) { return actor == JournalActor::User ? "utilisateur" : "velarin"; }

std::string result_text(const JournalResult& result) {
    switch (result.kind) {
        case JournalResult::Ok:
            return "ok";
        case JournalResult::Failed:
            return "échec : " + sanitize_journal_field(result.text);
        case JournalResult::NotApplied:
            return "non appliqué : " + sanitize_journal_field(result.text);
    }
    return "ok";
}

}  // namespace

std::string sanitize_journal_field(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

std::string format_journal_time(std::uint64_t unix_seconds) {
    const CivilTime t = civil_from_unix(unix_seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02uZ", static_cast<long long>(t.year), t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string format_journal_line(const JournalEntry& entry) {
    std::string line = format_journal_time(entry.timestamp);
    line += '\t';
    line += actor_word(entry.actor);
    line += '\t';
    line += sanitize_journal_field(entry.subject);
    line += '\t';
    line += sanitize_journal_field(entry.detail);
    line += '\t';
    line += result_text(entry.result);
    return line;
}

IoResult<std::filesystem::path> append_journal(const JournalEntry& entry,
                                               const std::optional<std::filesystem::path>& folder) {
    if (!folder) return std::unexpected(std::string(kNoConfigFolder));
    if (auto created = create_folders(*folder); !created) return std::unexpected(created.error());
    auto path = *folder / "journal.log";
    if (auto appended = append_to_file(path, format_journal_line(entry) + '\n'); !appended) {
        return std::unexpected(appended.error());
    }
    return path;
}

IoResult<std::filesystem::path> append_journal(const JournalEntry& entry) {
    return append_journal(entry, config_dir());
}

void journal_change(JournalActor actor, std::string_view subject, std::string_view detail,
                    const JournalResult& result) {
    const JournalEntry entry{unix_seconds_now(), actor, std::string(subject), std::string(detail), result};
    if (auto appended = append_journal(entry); !appended) {
        std::fprintf(stderr, "journal non écrit : %s\n", appended.error().c_str());
    }
}

}  // namespace velarin::ui
