#include "velarin/ui/storage/exports.hpp"

#include <system_error>

#include "velarin/hal/text.hpp"
#include "velarin/ui/storage/config.hpp"
#include "velarin/ui/environment.hpp"
#include "velarin/ui/storage/paths.hpp"
#include "velarin/ui/tool_output.hpp"
#include "velarin/ui/unix_time.hpp"

namespace velarin::ui {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Splits off the next run of non-blank characters; empty when none is left.
std::string_view next_piece(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && is_blank(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    const std::string_view piece = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return piece;
}

}  // namespace

IoResult<std::filesystem::path> exports_dir_from(const std::optional<std::filesystem::path>& config_folder) {
    if (!config_folder) return std::unexpected(std::string(kNoConfigFolder));
    return *config_folder / "exports";
}

IoResult<std::filesystem::path> exports_dir() { return exports_dir_from(config_dir()); }

std::string export_file_name(std::string_view prefix, std::uint64_t unix_seconds, std::string_view extension) {
    return std::string(prefix) + "-" + std::to_string(unix_seconds) + "." + std::string(extension);
}

IoResult<std::filesystem::path> write_export_file_at(const std::filesystem::path& folder, std::string_view prefix,
                                                     std::string_view extension, std::string_view contents,
                                                     std::uint64_t unix_seconds) {
    auto path = folder / path_from_utf8(export_file_name(prefix, unix_seconds, extension));
    if (auto created = create_folders(folder); !created) return std::unexpected(created.error());
    if (auto written = write_whole_file(path, contents); !written) return std::unexpected(written.error());
    return path;
}

IoResult<std::filesystem::path> write_export_file(const std::filesystem::path& folder, std::string_view prefix,
                                                  std::string_view extension, std::string_view contents) {
    return write_export_file_at(folder, prefix, extension, contents, unix_seconds_now());
}

std::optional<RegistryValue> parse_reg_query_value(std::string_view output) {
    const std::string text = decode_tool_output(output);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view name = next_piece(line);
        const std::string_view type = next_piece(line);
        std::size_t start = 0;
        while (start < line.size() && is_blank(line[start])) ++start;
        std::size_t stop = line.size();
        while (stop > start && is_blank(line[stop - 1])) --stop;
        if (name.empty() || type.empty() || start == stop) continue;
        return RegistryValue{std::string(type), std::string(line.substr(start, stop - start))};
    }
    return std::nullopt;
}

std::string expand_environment_references(std::string_view text,
                                          const std::function<std::optional<std::string>(const std::string&)>& lookup) {
    std::string out;
    while (!text.empty()) {
        const std::size_t open = text.find('%');
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(0, open));
        const std::string name(text.substr(open + 1, close - open - 1));
        const auto value = name.empty() ? std::nullopt : lookup(name);
        if (value) {
            out += *value;
            text.remove_prefix(close + 1);
        } else {
            // Left as written; the closing '%' may open the next reference.
            out.append(text.substr(open, close - open));
            text.remove_prefix(close);
        }
    }
    out.append(text);
    return out;
}

std::optional<std::filesystem::path> downloads_folder_from_registry(std::string_view reg_output) {
    const auto value = parse_reg_query_value(reg_output);
    if (!value) return std::nullopt;
    std::string data = value->data;
    if (value->type == "REG_EXPAND_SZ") {
        data =
            expand_environment_references(data, [](const std::string& name) { return environment_text(name.c_str()); });
    }
    auto folder = path_from_utf8(data);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

IoResult<std::filesystem::path> write_health_report_file(std::string_view contents) {
    const auto folder = downloads_folder();
    if (!folder) return std::unexpected(std::string(kNoDownloadsFolder));
    return write_export_file(*folder, "sante", "html", contents);
}

}  // namespace velarin::ui
