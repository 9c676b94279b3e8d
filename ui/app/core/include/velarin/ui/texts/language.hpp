// The two interface text tables (French and English, entry N of one translates entry N of the
// other) and the choice of one of them at start.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velarin/ui/texts/text_entries.hpp"

namespace velarin::ui {

// One text per TextEntry, numbered from 0; entry 0 is the product name. A text holding
// "{}" is a template.
class TextTable {
public:
    static constexpr std::size_t kSize = kTextEntryCount;

    // Reads the compiled-in form: one "N<tab>text" line per entry, entries in order, lines
    // starting with '#' ignored, each line ended by a line feed. The text is kept byte for byte.
    static std::expected<TextTable, std::string> parse(std::string_view data);

    std::string_view operator[](TextEntry entry) const { return entries_.at(text_entry_number(entry)); }
    std::size_t size() const { return entries_.size(); }

private:
    std::array<std::string, kSize> entries_;
};

// What keeps TextTable::parse from reading a table, in a message that names the table's file
// (`file`), its count of entry lines, the count the entries of text_entries.hpp want and the
// fault, the first missing entry when one is missing; absent for a sound table. The program
// stops with it at start and the build with it (velarin-ui-text-tables).
std::optional<std::string> text_table_fault(std::string_view file, std::string_view data);

// The tables compiled into the program. A damaged table is a build fault and stops the program.
const TextTable& french_texts();
const TextTable& english_texts();
const TextTable& text_table(bool english);

// English when the code, lower-cased in ASCII, is at least two characters long and begins with
// "en"; every other code, the empty one included, is French.
bool is_english_code(std::string_view code);

// The language flag (true for English): the value of the first "--lang" pair of the arguments,
// else the given VELARIN_LANG value (absent when unset or not valid Unicode), else French.
bool choose_language(std::span<const std::string> args, const std::optional<std::string>& env_lang);
// The same, reading VELARIN_LANG from the environment.
bool choose_language(std::span<const std::string> args);

}  // namespace velarin::ui
