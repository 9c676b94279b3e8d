#include "velarin/ui/handlers/context.hpp"

#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/power_plan.hpp"
#include "velarin/ui/desktop/autostart.hpp"
#include "velarin/ui/desktop/clipboard.hpp"
#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {
namespace {

class PlatformHandlerSystem final : public HandlerSystem {
public:
    hal::HalResult<std::string> active_power_plan() override { return hal::active_power_plan(); }
    hal::HalResult<void> set_power_plan(std::string_view guid) override { return hal::set_power_plan(guid); }
    hal::HalResult<double> read_cpu_temperature() override { return hal::read_cpu_temperature(); }
    bool autostart_enabled() override { return ui::autostart_enabled(); }
    IoResult<void> set_autostart(const std::filesystem::path& executable, bool enable) override {
        return ui::set_autostart(executable, enable);
    }
    bool clipboard_tool_present() override { return clipboard_tool_installed(); }
    IoResult<void> copy_to_clipboard(std::string_view text) override { return ui::copy_to_clipboard(text); }
    IoResult<std::filesystem::path> write_health_report_file(std::string_view html) override {
        return ui::write_health_report_file(html);
    }
    IoResult<void> open_file(const std::filesystem::path& path) override { return open_in_explorer(path); }
};

}  // namespace

std::unique_ptr<HandlerSystem> platform_handler_system() { return std::make_unique<PlatformHandlerSystem>(); }

IoResult<void> ChangeJournal::record(JournalActor actor, std::string_view subject, std::string_view detail,
                                     const JournalResult& result) const {
    const JournalEntry entry{unix_now_ ? unix_now_() : 0, actor, std::string(subject), std::string(detail), result};
    const auto appended = append_journal(entry, folder_);
    if (appended) return {};
    if (warn_) warn_("journal non écrit : " + appended.error());
    return std::unexpected(appended.error());
}

std::string with_journal_failure(std::string_view status, const IoResult<void>& journaled, const TextTable& table) {
    std::string text(status);
    if (journaled) return text;
    if (!text.empty()) text += " \u2014 ";
    text += table[TextEntry::FailedPrefix];
    text += "journal.log : ";
    text += journaled.error();
    return text;
}

std::string fill_placeholder(std::string_view text, std::string_view value) { return fill_all(text, "{}", value); }

std::string error_text(const hal::HalError& error) { return hal::display_hal_error(error); }

std::string HandlerContext::not_read(std::chrono::seconds limit) const {
    return fill_all(table[TextEntry::NotReadWithin], "{}", std::to_string(limit.count()));
}

}  // namespace velarin::ui
