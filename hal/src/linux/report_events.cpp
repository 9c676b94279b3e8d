#include "linux/report_events.hpp"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "velarin/hal/json_record.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

constexpr std::size_t kRecentEvents = 15;
// journalctl writes a field longer than 4096 bytes as null: an entry holds a few dozen fields,
// so a longer line is not one of its entries.
constexpr std::size_t kMaxEntryLine = 256 * 1024;

std::string text_of(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_array()) {  // a message that is not valid UTF-8 comes as its bytes
        std::string bytes;
        for (const auto& b : value) {
            if (b.is_number_unsigned()) bytes += static_cast<char>(b.get<unsigned>() & 0xFF);
        }
        return utf8_lossy(bytes);
    }
    return {};
}

// Whether the arrays and objects of one JSON text nest at most `limit` deep, brackets inside
// strings aside; read before parsing, so that a line of brackets costs neither time nor memory.
bool nesting_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::string local_minute(const std::string& microseconds) {
    char* end = nullptr;
    const long long us = std::strtoll(microseconds.c_str(), &end, 10);
    if (end == microseconds.c_str()) return {};
    const std::time_t seconds = static_cast<std::time_t>(us / 1000000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return buffer;
}

}  // namespace

SystemEvents parse_journal_lines(std::string_view lines) {
    SystemEvents events;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = trim_unicode(lines.substr(0, end));
        lines.remove_prefix(std::min(end + 1, lines.size()));
        // One entry is one object: any other line is passed over before it is parsed.
        if (line.size() > kMaxEntryLine || !line.starts_with('{') || !nesting_within(line, json::kMaxDepth)) continue;
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_object()) continue;
        ++events.week_count;
        if (events.recent.size() >= kRecentEvents) continue;
        SystemEvent event;
        if (const auto it = entry.find("__REALTIME_TIMESTAMP"); it != entry.end())
            event.time = local_minute(text_of(*it));
        if (const auto it = entry.find("SYSLOG_IDENTIFIER"); it != entry.end()) event.provider = text_of(*it);
        if (const auto it = entry.find("_COMM"); event.provider.empty() && it != entry.end())
            event.provider = text_of(*it);
        if (const auto it = entry.find("MESSAGE"); it != entry.end()) {
            event.message = text_of(*it);
            event.message = event.message.substr(0, event.message.find_first_of("\r\n"));
        }
        events.recent.push_back(std::move(event));
    }
    return events;
}

std::optional<SystemEvents> SystemEventsCache::get(const std::filesystem::path& root,
                                                   std::chrono::steady_clock::time_point now, const Read& read) {
    {
        std::lock_guard lock(mutex_);
        if (entry_ && entry_->root == root && now >= entry_->read_at && now - entry_->read_at < keep_)
            return entry_->events;
    }
    auto events = read();  // outside the lock: journalctl may take a while
    std::lock_guard lock(mutex_);
    entry_ = Entry{root, now, events};
    return events;
}

namespace {

std::optional<SystemEvents> run_journalctl(const std::filesystem::path& root, std::chrono::milliseconds time_limit) {
    std::vector<std::string> arguments = {"--no-pager", "--quiet", "--output=json", "--reverse", "--priority=0..3"};
    arguments.push_back("--since=@" + std::to_string(std::time(nullptr) - 7 * 24 * 3600));
    if (root != std::filesystem::path("/")) {
        const auto journal = root / "var/log/journal";
        std::error_code error;
        if (!std::filesystem::is_directory(journal, error)) return std::nullopt;
        arguments.push_back("--directory=" + journal.string());
    }
    auto program = system_program_path("journalctl");
    if (!program) return std::nullopt;
    if (root != std::filesystem::path("/")) {
        // A machine's tree that brings its own journal reader is read with it.
        const auto own = root / "usr/bin/journalctl";
        std::error_code error;
        if (std::filesystem::is_regular_file(own, error) && ::access(own.c_str(), X_OK) == 0) program = own.string();
    }
    ProcessOptions options;
    options.time_limit = time_limit;
    const auto run = run_process(*program, arguments, options);
    if (!run || run->exit_code != 0) return std::nullopt;
    return parse_journal_lines(run->standard_output);
}

}  // namespace

std::optional<SystemEvents> read_system_events(const std::filesystem::path& root,
                                               std::chrono::milliseconds time_limit) {
    // Never destroyed: a report still running on a worker thread while the program exits must
    // not find it gone.
    static auto* const cache = new SystemEventsCache();
    return cache->get(root, std::chrono::steady_clock::now(), [&] { return run_journalctl(root, time_limit); });
}

}  // namespace velarin::hal
