// Start at sign-in through reg.exe, so that no registry interface is linked and no
// administrator right is needed.
#include "velarin/ui/desktop/autostart.hpp"

#include "velarin/hal/process.hpp"

namespace velarin::ui {
namespace {

std::expected<hal::ProcessOutput, std::string> run_reg(std::span<const std::string> arguments) {
    auto program = hal::system_program_path("reg.exe");
    if (!program) return std::unexpected(hal::display_hal_error(program.error()));
    hal::ProcessOptions options;
    options.no_window = false;
    auto output = hal::run_process(*program, arguments, options);
    if (!output) return std::unexpected(output.error().message);
    return std::move(*output);
}

}  // namespace

bool autostart_enabled() {
    const auto arguments = autostart_query_arguments();
    const auto output = run_reg(arguments);
    return output && output->exit_code == 0;
}

IoResult<void> set_autostart(const std::filesystem::path& executable, bool enable) {
    if (enable) {
        const auto arguments = autostart_add_arguments(executable);
        const auto added = run_reg(arguments);
        if (!added) return std::unexpected(added.error());
        if (added->exit_code != 0) return std::unexpected(autostart_refusal(true, added->standard_error));
        return {};
    }
    const auto query = autostart_query_arguments();
    const auto found = run_reg(query);
    if (!found) return std::unexpected(found.error());
    if (found->exit_code != 0) return {};
    const auto arguments = autostart_delete_arguments();
    const auto deleted = run_reg(arguments);
    if (!deleted) return std::unexpected(deleted.error());
    if (deleted->exit_code != 0) return std::unexpected(autostart_refusal(false, deleted->standard_error));
    return {};
}

}  // namespace velarin::ui
