// Running the system report.
//  - Windows: starts powershell.exe (by full path) with the embedded system-report script as its
//    -Command argument, ends it after the time limit, and reads its output.
//  - Linux stand-in: builds the same record from /proc, /sys and the SMBIOS table under a root
//    folder: processor from proc/cpuinfo, thermal zones from sys/class/thermal, battery from
//    sys/class/power_supply, memory modules and baseboard from SMBIOS, disks from sys/block,
//    graphics adapters from sys/class/drm, power plan from the platform profile (by its Windows
//    name), recent errors from the systemd journal, each logical processor's utilization from
//    proc/stat (over the time since the previous run on the same folder when that was less than
//    a minute ago, else over the run itself).
// Every call queries the machine anew, except that the Linux stand-in keeps the journal's list of
// errors for a minute (the desktop program runs the report every five seconds), and does not read
// again a source whose read of an earlier run still hangs. Several runs may overlap.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "velarin/hal/error.hpp"
#include "velarin/hal/system_report.hpp"

namespace velarin::hal {

// The system-report script as compiled into the library: UTF-8, line feeds, no double quote, so
// that it passes whole as one command-line argument.
std::string_view system_report_script();

// Time allowed to one run. Windows: past it the script is ended; the sections it wrote by then
// are kept, the others named as not read within this limit.
inline constexpr std::chrono::seconds kSystemReportTimeLimit{60};

// Time allowed to each source of the report: each management query of the script (its own
// time-out), each source of the Linux stand-in (read apart from the others). A section whose
// source has not answered by then is not read in that run: it is named in SystemReport::not_read
// with this limit, and the other sections are there all the same.
inline constexpr std::chrono::seconds kReportSourceTimeLimit{10};

struct SystemReportOptions {
    // Windows: the PowerShell program, empty for the system's
    // %SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe.
    std::string powershell;
    std::chrono::milliseconds time_limit = kSystemReportTimeLimit;
    // Linux stand-in: each source's limit (the script's queries have theirs in its text).
    std::chrono::milliseconds source_limit = kReportSourceTimeLimit;
    // Linux stand-in: root of the /proc and /sys trees, empty for default_sysfs_root().
    std::filesystem::path root;
};

// Errors: Unavailable "PowerShell indisponible : {}" when it cannot be started or read,
// Unavailable "requête système en échec" when it fails, or runs past the time limit without
// having written any section, InvalidData "rapport système : {}" for output that is not a report.
// The Linux stand-in never fails: a source that cannot be read leaves its section out.
HalResult<SystemReport> run_system_report(const SystemReportOptions& options = {});

}  // namespace velarin::hal
