// The change journal: one tab-separated line per attempted change of machine state, appended to
// journal.log in the configuration folder and never read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {

enum class JournalActor {
    User,     // "utilisateur"
    Velarin,  // "velarin": the program acting by itself
};

struct JournalResult {
    enum Kind { Ok, Failed, NotApplied };
    Kind kind = Ok;
    std::string text;  // the failure message or the reason the change was not attempted

    static JournalResult ok() { return {Ok, {}}; }
    static JournalResult failed(std::string message) { return {Failed, std::move(message)}; }
    static JournalResult not_applied(std::string reason) { return {NotApplied, std::move(reason)}; }
};

struct JournalEntry {
    std::uint64_t timestamp = 0;  // Unix seconds
    JournalActor actor = JournalActor::User;
    std::string subject;  // what was changed, a short French noun
    std::string detail;   // what was asked
    JournalResult result;
};

// Every tab, line feed and carriage return becomes one space, so a line keeps its five fields.
std::string sanitize_journal_field(std::string_view text);
// "YYYY-MM-DDTHH:MM:SSZ" (proleptic Gregorian calendar, no leap seconds).
std::string format_journal_time(std::uint64_t unix_seconds);
// The line without its line feed: time, actor, subject, detail and result, joined by tabs.
std::string format_journal_line(const JournalEntry& entry);

// Appends one line to journal.log in `folder` (the configuration folder), creating both when
// missing; returns the journal's path.
IoResult<std::filesystem::path> append_journal(const JournalEntry& entry,
                                               const std::optional<std::filesystem::path>& folder);
IoResult<std::filesystem::path> append_journal(const JournalEntry& entry);

// Journals a change made now. Best effort: a failure is printed on standard error as
// "journal non écrit : {}" and the caller goes on.
void journal_change(JournalActor actor, std::string_view subject, std::string_view detail, const JournalResult& result);

}  // namespace velarin::ui
