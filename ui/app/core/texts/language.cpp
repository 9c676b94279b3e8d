#include "velarin/ui/texts/language.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "velarin/hal/text.hpp"
#include "velarin/ui/desktop/command_line.hpp"
#include "velarin/ui/environment.hpp"

namespace velarin::embedded {
extern const std::string_view french_texts;
extern const std::string_view english_texts;
}  // namespace velarin::embedded

namespace velarin::ui {
namespace {

const TextTable& compiled_table(std::string_view data, const char* name) {
    auto table = TextTable::parse(data);
    if (!table) {
        std::fprintf(stderr, "table de textes %s invalide : %s\n", name, table.error().c_str());
        std::abort();
    }
    // Leaked on purpose: the tables live for the whole process.
    return *new TextTable(std::move(*table));
}

}  // namespace

std::expected<TextTable, std::string> TextTable::parse(std::string_view data) {
    if (!hal::is_valid_utf8(data)) return std::unexpected(std::string("texte non UTF-8"));
    TextTable table;
    std::size_t next = 0;
    std::size_t line_number = 0;
    while (!data.empty()) {
        ++line_number;
        const std::size_t end = data.find('\n');
        if (end == std::string_view::npos)
            return std::unexpected("ligne " + std::to_string(line_number) + " sans fin de ligne");
        const std::string_view line = data.substr(0, end);
        data.remove_prefix(end + 1);
        if (line.starts_with('#')) continue;
        const std::size_t tab = line.find('\t');
        std::size_t number = 0;
        const char* first = line.data();
        const char* last = line.data() + (tab == std::string_view::npos ? 0 : tab);
        const auto [ptr, ec] = std::from_chars(first, last, number);
        if (tab == std::string_view::npos || tab == 0 || ec != std::errc() || ptr != last)
            return std::unexpected("ligne " + std::to_string(line_number) + " sans numéro d'entrée");
        if (number != next)
            return std::unexpected("ligne " + std::to_string(line_number) + " : entrée " + std::to_string(number) +
                                   " au lieu de " + std::to_string(next));
        if (next >= kSize) return std::unexpected("plus de " + std::to_string(kSize) + " entrées");
        table.entries_[next++] = std::string(line.substr(tab + 1));
    }
    if (next != kSize) return std::unexpected(std::to_string(next) + " entrées au lieu de " + std::to_string(kSize));
    return table;
}

const TextTable& french_texts() {
    static const TextTable& table = compiled_table(embedded::french_texts, "française");
    return table;
}

const TextTable& english_texts() {
    static const TextTable& table = compiled_table(embedded::english_texts, "anglaise");
    return table;
}

const TextTable& text_table(bool english) { return english ? english_texts() : french_texts(); }

bool is_english_code(std::string_view code) {
    return code.size() >= 2 && hal::to_lower_ascii(code.substr(0, 2)) == "en";
}

bool choose_language(std::span<const std::string> args, const std::optional<std::string>& env_lang) {
    if (const auto code = option_value(args, "--lang")) return is_english_code(*code);
    return env_lang.has_value() && is_english_code(*env_lang);
}

bool choose_language(std::span<const std::string> args) {
    if (const auto code = option_value(args, "--lang")) return is_english_code(*code);
    return choose_language(args, environment_text("VELARIN_LANG"));
}

}  // namespace velarin::ui
