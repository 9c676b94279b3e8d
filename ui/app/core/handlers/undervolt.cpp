#include "velarin/ui/handlers/undervolt.hpp"

#include <string>

#include "velarin/hal/probe.hpp"

namespace velarin::ui {
namespace {
constexpr std::uint32_t kVoltageOffsetRegister = 0x150;
constexpr std::string_view kSubject = "undervolt";

std::string offset_detail(std::int32_t offset_mv) { return std::to_string(offset_mv) + " mV"; }

}  // namespace

std::int32_t stepped_offset(std::int32_t offset_mv, std::int32_t delta_mv) {
    const std::int64_t sum = std::int64_t{offset_mv} + delta_mv;
    if (sum >= 0) return 0;
    if (sum < -99) return -100;
    return static_cast<std::int32_t>(sum);
}

hal::HalResult<void> try_voltage_offset(std::int32_t offset_mv) {
    const auto command = hal::voltage_offset_command(0, offset_mv);
    if (!command) return std::unexpected(command.error());
    // The writes go processor by processor from 0 and stop at the first refusal; the library
    // refuses every register write, so the first processor's refusal is the answer.
    return std::unexpected(hal::write_msr(0, kVoltageOffsetRegister, *command));
}

void UndervoltHandlers::undervolt_step(std::int32_t delta_mv) {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr || window->get(main_window::undervolt_confirming)) return;
    window->set(main_window::undervolt_offset_mv,
                stepped_offset(window->get(main_window::undervolt_offset_mv), delta_mv));
    window->set(main_window::undervolt_status, "");
}

void UndervoltHandlers::request_undervolt() {
    if (MainWindowSink* window = context_.main_window.live()) window->set(main_window::undervolt_confirming, true);
}

void UndervoltHandlers::cancel_undervolt() {
    if (MainWindowSink* window = context_.main_window.live()) window->set(main_window::undervolt_confirming, false);
}

void UndervoltHandlers::confirm_undervolt() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    window->set(main_window::undervolt_confirming, false);
    const std::int32_t offset = window->get(main_window::undervolt_offset_mv);
    // The status line, with the journal's failure after it when the line could not be written.
    const auto show_status = [this](std::string_view status, const IoResult<void>& journaled) {
        if (MainWindowSink* shown = context_.main_window.live()) {
            shown->set(main_window::undervolt_status, with_journal_failure(status, journaled, context_.table));
        }
    };
    if (context_.read_only) {
        show_status(context_.text(TextEntry::ChangeRefused),
                    context_.journal().record(JournalActor::User, kSubject, offset_detail(offset),
                                              JournalResult::not_applied(std::string(kReadOnlyReason))));
        return;
    }
    if (!window->get(main_window::undervolt_available)) {
        window->set(main_window::undervolt_status, context_.text(TextEntry::UndervoltReadOnlyNote));
        return;
    }
    const auto applied = try_voltage_offset(offset);
    if (applied) {
        show_status(
            context_.text(TextEntry::OffsetApplied),
            context_.journal().record(JournalActor::User, kSubject, offset_detail(offset), JournalResult::ok()));
        return;
    }
    const std::string message = error_text(applied.error());
    show_status(
        std::string(context_.text(TextEntry::FailedPrefix)) + message,
        context_.journal().record(JournalActor::User, kSubject, offset_detail(offset), JournalResult::failed(message)));
}

}  // namespace velarin::ui
