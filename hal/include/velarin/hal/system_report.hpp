// The system report: what one run of the system-report query tells about the machine.
// Every section is optional; a report with every section absent is the empty report. A section
// is absent either because the machine does not have it (its query answered with nothing, or
// failed) or because its source did not answer in time: the second kind is named in `not_read`,
// so that a section not read is never taken for one the machine lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

struct CpuInfo {
    std::string name;  // without leading or trailing white space
    std::uint32_t cores = 0;
    std::uint32_t threads = 0;
    std::uint32_t max_mhz = 0;
    friend bool operator==(const CpuInfo&, const CpuInfo&) = default;
};

struct LogicalProcessorInfo {
    std::string name;  // processor-information counter instance, such as "0,3"
    std::optional<double> utilization_percent;
    std::optional<std::uint32_t> frequency_mhz;
    std::optional<double> performance_percent;
    friend bool operator==(const LogicalProcessorInfo&, const LogicalProcessorInfo&) = default;
};

struct ProcessorTemperature {
    std::string name;
    double celsius = 0;  // rounded to one decimal
    friend bool operator==(const ProcessorTemperature&, const ProcessorTemperature&) = default;
};

struct ThermalZone {
    std::string name;
    double celsius = 0;  // rounded to one decimal
    friend bool operator==(const ThermalZone&, const ThermalZone&) = default;
};

struct BatteryHealth {
    std::optional<std::uint64_t> design_mwh;
    std::optional<std::uint64_t> full_mwh;
    std::optional<std::uint32_t> cycles;
    friend bool operator==(const BatteryHealth&, const BatteryHealth&) = default;
};

struct BatteryStatusInfo {
    std::optional<bool> power_online;
    std::optional<bool> charging;
    std::optional<bool> discharging;
    std::optional<std::uint32_t> discharge_rate_mw;  // absent unless above 0
    std::optional<std::uint32_t> charge_rate_mw;     // absent unless above 0
    friend bool operator==(const BatteryStatusInfo&, const BatteryStatusInfo&) = default;
};

struct DeviceProblem {
    std::string name;
    std::uint32_t code = 0;  // configuration-manager error code
    friend bool operator==(const DeviceProblem&, const DeviceProblem&) = default;
};

struct PnpDevices {
    std::uint32_t total = 0;
    std::vector<DeviceProblem> problems;
    friend bool operator==(const PnpDevices&, const PnpDevices&) = default;
};

struct SystemEvent {
    std::string time;  // local time, "yyyy-MM-dd HH:mm"
    std::string provider;
    std::uint32_t id = 0;
    std::string message;  // first line only, possibly empty
    friend bool operator==(const SystemEvent&, const SystemEvent&) = default;
};

struct SystemEvents {
    std::uint32_t week_count = 0;     // critical and error events of the last seven days
    std::vector<SystemEvent> recent;  // the first 15, newest first
    friend bool operator==(const SystemEvents&, const SystemEvents&) = default;
};

struct MemoryModule {
    std::string manufacturer;
    std::string part_number;
    std::uint64_t capacity_bytes = 0;
    std::optional<std::uint32_t> speed_mhz;
    std::optional<std::uint32_t> configured_mhz;
    std::optional<std::string> memory_type;  // "DDR3", "DDR4" or "DDR5"
    friend bool operator==(const MemoryModule&, const MemoryModule&) = default;
};

struct GpuInfo {
    std::string name;
    std::optional<std::uint64_t> vram_bytes;
    friend bool operator==(const GpuInfo&, const GpuInfo&) = default;
};

struct Disk {
    std::string model;
    std::uint64_t size_bytes = 0;
    std::optional<std::string> media;  // "SSD", "HDD", …
    std::optional<std::uint32_t> wear_percent;
    std::optional<std::int32_t> temperature_celsius;
    std::optional<std::string> wear_reason;         // why wear_percent is absent
    std::optional<std::string> temperature_reason;  // why temperature_celsius is absent
    friend bool operator==(const Disk&, const Disk&) = default;
};

struct Baseboard {
    std::string manufacturer;
    std::string product;
    friend bool operator==(const Baseboard&, const Baseboard&) = default;
};

// A section that the run did not read: its source gave no answer within `limit_s` seconds (a hung
// driver, a management query that did not come back).
struct SectionNotRead {
    std::string section;  // the section's key, one of kReportSections
    std::uint32_t limit_s = 0;
    friend bool operator==(const SectionNotRead&, const SectionNotRead&) = default;
};

struct SystemReport {
    std::optional<CpuInfo> cpu;
    std::optional<std::vector<LogicalProcessorInfo>> logical_processors;
    std::optional<std::vector<ProcessorTemperature>> processor_temperatures;
    std::optional<std::string> power_plan;
    std::optional<std::vector<ThermalZone>> thermal_zones;
    std::optional<BatteryHealth> battery;
    std::optional<BatteryStatusInfo> battery_status;
    std::optional<PnpDevices> devices;
    std::optional<SystemEvents> events;
    std::optional<std::vector<MemoryModule>> memory;
    std::optional<std::vector<GpuInfo>> gpus;
    std::optional<std::vector<Disk>> disks;
    std::optional<Baseboard> baseboard;
    // The sections whose source did not answer in time (absent when every source answered).
    std::optional<std::vector<SectionNotRead>> not_read;
    friend bool operator==(const SystemReport&, const SystemReport&) = default;
};

// The sections' keys, in the order the script writes them.
namespace report_section {
inline constexpr std::string_view cpu = "cpu";
inline constexpr std::string_view logical_processors = "logical_processors";
inline constexpr std::string_view power_plan = "power_plan";
inline constexpr std::string_view thermal_zones = "thermal_zones";
inline constexpr std::string_view processor_temperatures = "processor_temperatures";
inline constexpr std::string_view battery = "battery";
inline constexpr std::string_view battery_status = "battery_status";
inline constexpr std::string_view devices = "devices";
inline constexpr std::string_view events = "events";
inline constexpr std::string_view memory = "memory";
inline constexpr std::string_view gpus = "gpus";
inline constexpr std::string_view disks = "disks";
inline constexpr std::string_view baseboard = "baseboard";
}  // namespace report_section
inline constexpr std::string_view kReportSections[] = {report_section::cpu,
                                                       report_section::logical_processors,
                                                       report_section::power_plan,
                                                       report_section::thermal_zones,
                                                       report_section::processor_temperatures,
                                                       report_section::battery,
                                                       report_section::battery_status,
                                                       report_section::devices,
                                                       report_section::events,
                                                       report_section::memory,
                                                       report_section::gpus,
                                                       report_section::disks,
                                                       report_section::baseboard};

// Whether the report holds section `key`.
bool has_section(const SystemReport& report, std::string_view key);

// The limit, in seconds, within which section `key` gave no answer, when the report names it as
// not read (and does not hold it after all); absent otherwise.
std::optional<std::uint32_t> section_not_read(const SystemReport& report, std::string_view key);

// Sets section `key` of `into` to that of `from` (held or not); not-read entries are left alone.
void copy_section(SystemReport& into, const SystemReport& from, std::string_view key);

// Adds to `into` the sections of `part` that `into` does not hold, and the sections `part` names
// as not read that `into` neither holds nor names; a section held drops its not-read entry.
void merge_report(SystemReport& into, SystemReport part);

// Reads the report's JSON text: one object per line, each holding some of the sections (the
// script writes each section as soon as it has it), blank lines and white space around each
// allowed; the report is their union. Errors are HalError::InvalidData
// "rapport système : {reader's message at line L column C}"; a text without any object is one.
HalResult<SystemReport> parse_system_report(std::string_view text);

// The report of a run ended at its time limit, of `limit_s` seconds: the lines it had written by
// then (a last line cut short left out), and every section none of them wrote named as not read
// within `limit_s`. Output that is not a report's counts as no line at all.
SystemReport parse_partial_system_report(std::string_view text, std::uint32_t limit_s);

// Battery wear in percent, (1 − full / design) × 100 limited to 0..100, not rounded: a full-charge
// capacity of 0 gives 100. Absent when either capacity is absent or the design capacity is 0.
std::optional<double> battery_wear_percent(const BatteryHealth& battery);

}  // namespace velarin::hal
