#include "velarin/ui/desktop/command_line.hpp"

#include <algorithm>
#include <system_error>

#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

bool is_folder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::optional<std::string_view> option_value(std::span<const std::string> args, std::string_view option) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) return std::string_view(args[i + 1]);
    }
    return std::nullopt;
}

bool has_flag(std::span<const std::string> args, std::string_view flag) {
    return std::ranges::any_of(args, [&](const std::string& arg) { return arg == flag; });
}

std::filesystem::path choose_profiles_folder(std::span<const std::string> args,
                                             const std::optional<std::filesystem::path>& executable,
                                             const std::filesystem::path& working_dir) {
    if (const auto value = option_value(args, "--profiles")) {
        return path_from_utf8(*value);
    }
    const std::filesystem::path relative("profiles");
    if (is_folder(working_dir / relative)) return relative;
    if (executable && executable->has_parent_path()) {
        const auto beside = executable->parent_path() / relative;
        if (is_folder(beside)) return beside;
    }
    return relative;
}

StartOptions read_start_options(std::span<const std::string> args,
                                const std::optional<std::filesystem::path>& executable) {
    std::error_code ec;
    auto working_dir = std::filesystem::current_path(ec);
    if (ec) working_dir.clear();
    StartOptions options;
    options.read_only = has_flag(args, "--read-only");
    options.profiles_folder = choose_profiles_folder(args, executable, working_dir);
    options.background = has_flag(args, "--background");
    options.english = choose_language(args);
    return options;
}

}  // namespace velarin::ui
