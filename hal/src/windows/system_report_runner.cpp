// The Windows system report: the embedded script run by powershell.exe.
#include "velarin/hal/system_report_runner.hpp"

#include <vector>

#include "velarin/hal/process.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {

HalResult<SystemReport> run_system_report(const SystemReportOptions& options) {
    std::string program = options.powershell;
    if (program.empty()) {
        auto path = system_program_path("WindowsPowerShell\\v1.0\\powershell.exe");
        if (!path) return std::unexpected(HalError::unavailable("PowerShell indisponible : " + path.error().message));
        program = std::move(*path);
    }
    const std::vector<std::string> arguments = {"-NoProfile", "-NonInteractive", "-Command",
                                                std::string(system_report_script())};
    ProcessOptions process;
    process.time_limit = options.time_limit;
    auto run = run_process(program, arguments, process);
    if (!run) {
        if (run.error().kind == ProcessError::TimedOut)
            return std::unexpected(HalError::unavailable("requête système en échec"));
        return std::unexpected(HalError::unavailable("PowerShell indisponible : " + run.error().message));
    }
    if (run->exit_code != 0) return std::unexpected(HalError::unavailable("requête système en échec"));
    return parse_system_report(utf8_lossy(run->standard_output));
}

}  // namespace velarin::hal
