// The language tables' compiled-in form: read by the program at start, and checked by the build
// (velarin-ui-text-tables) with the same reader, so that a table the program would refuse stops
// the build instead.
#include <charconv>

#include "velarin/hal/text.hpp"
#include "velarin/ui/texts/language.hpp"

namespace velarin::ui {
namespace {

// The entry lines of a table: every line but the comments, the last one whether or not it ends.
std::size_t entry_lines(std::string_view data) {
    std::size_t count = 0;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        if (!data.starts_with('#')) ++count;
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    }
    return count;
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
        if (number > next && next < kSize)
            return std::unexpected("l'entrée " + std::to_string(next) + " manque (la ligne " +
                                   std::to_string(line_number) + " porte l'entrée " + std::to_string(number) + ")");
        if (number != next)
            return std::unexpected("ligne " + std::to_string(line_number) + " : entrée " + std::to_string(number) +
                                   " au lieu de " + std::to_string(next));
        if (next >= kSize) return std::unexpected("plus de " + std::to_string(kSize) + " entrées");
        table.entries_[next++] = std::string(line.substr(tab + 1));
    }
    if (next + 1 == kSize) return std::unexpected("l'entrée " + std::to_string(next) + " manque (en fin de table)");
    if (next != kSize)
        return std::unexpected("les entrées " + std::to_string(next) + " à " + std::to_string(kSize - 1) +
                               " manquent (en fin de table)");
    return table;
}

std::optional<std::string> text_table_fault(std::string_view file, std::string_view data) {
    const auto table = TextTable::parse(data);
    if (table) return std::nullopt;
    return "table de textes " + std::string(file) + " : " + std::to_string(entry_lines(data)) + " entrées au lieu de " +
           std::to_string(TextTable::kSize) + " (text_entries.hpp) ; " + table.error();
}

}  // namespace velarin::ui
