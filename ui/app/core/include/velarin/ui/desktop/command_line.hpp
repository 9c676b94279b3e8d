// The desktop program's options: --read-only, --profiles <folder>, --background, --lang <code>.
// Every match is exact and case-sensitive on a whole argument; unknown arguments are ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velarin::ui {

// The argument after the first position holding `option` that has a following argument, taken
// as given (it may itself start with "--"). An option in the last position has no value.
std::optional<std::string_view> option_value(std::span<const std::string> args, std::string_view option);

// Whether `flag` appears at any position.
bool has_flag(std::span<const std::string> args, std::string_view flag);

// The profiles folder: the "--profiles" value as given; else "profiles" when that folder exists
// under `working_dir`; else the folder "profiles" beside the executable when it exists; else
// "profiles" (its loading then fails and is reported later).
std::filesystem::path choose_profiles_folder(std::span<const std::string> args,
                                             const std::optional<std::filesystem::path>& executable,
                                             const std::filesystem::path& working_dir);

struct StartOptions {
    bool read_only = false;
    std::filesystem::path profiles_folder;
    bool background = false;
    bool english = false;
};

// Reads all four options once at start (the language also from VELARIN_LANG); the profiles
// search starts from the current working directory.
StartOptions read_start_options(std::span<const std::string> args,
                                const std::optional<std::filesystem::path>& executable);

}  // namespace velarin::ui
