// The system report: what one run of the system-report query tells about the machine.
// Every section is optional; a report with every section absent is the empty report.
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
    friend bool operator==(const SystemReport&, const SystemReport&) = default;
};

// Reads the report's JSON text (white space around it allowed). Errors are
// HalError::InvalidData "rapport système : {reader's message at line L column C}".
HalResult<SystemReport> parse_system_report(std::string_view text);

// Battery wear in percent, (1 − full / design) × 100 limited to 0..100, not rounded: a full-charge
// capacity of 0 gives 100. Absent when either capacity is absent or the design capacity is 0.
std::optional<double> battery_wear_percent(const BatteryHealth& battery);

}  // namespace velarin::hal
