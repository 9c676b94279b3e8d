// Feeds arbitrary bytes to the desktop program's readers of outside text: the preferences file,
// a reg.exe answer with the environment references of its data, a text table and the remembered
// renderer answer. Each must answer without fault; the preferences and a renderer answer that
// is trusted must survive a write and a read back.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/storage/preferences.hpp"
#include "velarin/ui/storage/renderer_memory.hpp"
#include "velarin/ui/texts/language.hpp"

using namespace velarin::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Preferences preferences = parse_preferences(text);
    if (parse_preferences(format_preferences(preferences)) != preferences) std::abort();
    if (const auto value = parse_reg_query_value(text)) {
        (void)expand_environment_references(value->data, [](const std::string& name) -> std::optional<std::string> {
            if (name.size() % 2 == 0) return std::nullopt;
            return name + "%";
        });
    }
    if (const auto table = TextTable::parse(text)) (void)(*table)[TextEntry::TrayNotApplied];
    // The text as the file, then as a renderer name to remember.
    if (const auto renderer = recalled_renderer(text, "key")) {
        if (recalled_renderer(renderer_memory_text("key", *renderer), "key") != renderer) std::abort();
    }
    (void)recalled_renderer(renderer_memory_text("key", text), "key");
    return 0;
}
