#include "velarin/ui/texts/language.hpp"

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

const TextTable& compiled_table(std::string_view data, std::string_view file) {
    if (const auto fault = text_table_fault(file, data)) {
        std::fprintf(stderr, "%s\n", fault->c_str());
        std::abort();
    }
    // Leaked on purpose: the tables live for the whole process.
    return *new TextTable(std::move(*TextTable::parse(data)));
}

}  // namespace

const TextTable& french_texts() {
    static const TextTable& table = compiled_table(embedded::french_texts, "assets/lang/fr.txt");
    return table;
}

const TextTable& english_texts() {
    static const TextTable& table = compiled_table(embedded::english_texts, "assets/lang/en.txt");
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
