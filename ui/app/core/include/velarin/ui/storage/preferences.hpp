// The user's preferences and the first-run notice flag, kept in the configuration folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {

// The preferences file in the configuration folder.
inline constexpr std::string_view kPreferencesFileName = "preferences";

// Seven switches, in file order, with their defaults.
struct Preferences {
    bool run_in_background = true;   // closing the main window hides it
    bool start_with_windows = true;  // start at sign-in (the live state is the Run value)
    bool auto_quiet = false;         // power saver on battery when the charge is low
    bool dark_mode = true;
    bool overlay = false;       // the monitoring overlay is shown
    bool overlay_top = true;    // overlay in a top corner, else bottom
    bool overlay_left = false;  // overlay in a left corner, else right

    friend bool operator==(const Preferences&, const Preferences&) = default;
};

// "key=true|false" lines in field order, each ended by a line feed.
std::string format_preferences(const Preferences& preferences);
// Applies the recognised "key=value" lines of the text over the defaults; never fails.
Preferences parse_preferences(std::string_view text);

// Reading never fails and throws nothing: a file that is missing, unreadable, not UTF-8, not a
// regular file (a folder, a FIFO, a device) or larger than 64 KiB gives the defaults, and the
// notice as not acknowledged. `folder` is the configuration folder.
Preferences load_preferences(const std::optional<std::filesystem::path>& folder);
Preferences load_preferences();
// Creates the folder and replaces the file atomically.
IoResult<void> save_preferences(const Preferences& preferences, const std::optional<std::filesystem::path>& folder);
IoResult<void> save_preferences(const Preferences& preferences);

// Whether the notice file holds "1" (white space around it ignored); false on any problem.
bool read_notice_accepted(const std::optional<std::filesystem::path>& folder);
bool read_notice_accepted();
IoResult<void> write_notice_accepted(const std::optional<std::filesystem::path>& folder);
IoResult<void> write_notice_accepted();

}  // namespace velarin::ui
