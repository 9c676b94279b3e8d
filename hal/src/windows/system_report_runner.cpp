// The Windows system report: the embedded script run by powershell.exe, which answers block by
// block (one line each).
#include "velarin/hal/system_report_runner.hpp"

#include <chrono>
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
        // Ended at its limit: the blocks it had written, the others not read within that limit.
        if (run.error().kind == ProcessError::TimedOut) {
            const std::string partial = utf8_lossy(run.error().partial_output);
            if (partial.find('\n') == std::string::npos)
                return std::unexpected(HalError::unavailable("requête système en échec"));
            const auto limit_s = std::chrono::ceil<std::chrono::seconds>(options.time_limit).count();
            return parse_partial_system_report(partial, static_cast<std::uint32_t>(limit_s));
        }
        return std::unexpected(HalError::unavailable("PowerShell indisponible : " + run.error().message));
    }
    if (run->exit_code != 0) return std::unexpected(HalError::unavailable("requête système en échec"));
    return parse_system_report(utf8_lossy(run->standard_output));
}

}  // namespace velarin::hal
