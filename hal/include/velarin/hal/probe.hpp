// The live counters of the machine: the SystemProbe interface, its records, and the two
// stand-alone operations of the undervolt attempt.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velarin/hal/error.hpp"
#include "velarin/hal/keyboard_protocol.hpp"
#include "velarin/hal/system_report.hpp"

namespace velarin::hal {

struct MemoryStatus {
    std::uint64_t total_bytes = 0;      // total physical memory
    std::uint64_t available_bytes = 0;  // available physical memory
    friend bool operator==(const MemoryStatus&, const MemoryStatus&) = default;
};

// System-wide times since start in 100-ns units, summed over all processors; `kernel` includes
// `idle`, as Windows reports it.
struct CpuTimes {
    std::uint64_t idle = 0;
    std::uint64_t kernel = 0;
    std::uint64_t user = 0;
    friend bool operator==(const CpuTimes&, const CpuTimes&) = default;
};

// One logical processor, in the system's order.
struct CoreCounters {
    std::optional<std::uint32_t> mhz;  // current frequency
    std::uint64_t idle = 0;
    std::uint64_t kernel = 0;  // includes idle
    std::uint64_t user = 0;
    friend bool operator==(const CoreCounters&, const CoreCounters&) = default;
};

struct BatteryPower {
    double watts = 0.0;                    // never negative
    std::optional<std::uint8_t> percent;   // 0 to 100
    std::optional<std::uint32_t> minutes;  // estimated time left
    bool charging = false;
    friend bool operator==(const BatteryPower&, const BatteryPower&) = default;
};

enum class AcLineStatus : std::uint8_t { Offline = 0, Online = 1, Unknown = 2 };
enum class BatteryPresence : std::uint8_t { Absent = 0, Present = 1, Unknown = 2 };

struct PowerStatus {
    AcLineStatus ac_line = AcLineStatus::Unknown;
    BatteryPresence battery = BatteryPresence::Unknown;
    std::optional<std::uint8_t> percent;  // 0 to 100
    friend bool operator==(const PowerStatus&, const PowerStatus&) = default;
};

// Everything the desktop program reads of the machine while it runs. The order of the operations
// is part of the interface: the six counters that the monitoring step reads once a second, then
// the system report and the two keyboard backlight operations.
class SystemProbe {
public:
    virtual ~SystemProbe() = default;
    virtual HalResult<MemoryStatus> memory_status() = 0;
    virtual HalResult<CpuTimes> cpu_times() = 0;
    virtual HalResult<std::vector<CoreCounters>> per_core_counters() = 0;
    // Load of the busiest graphics engine type, in per cent (0 to 100).
    virtual HalResult<double> gpu_utilisation() = 0;
    virtual HalResult<BatteryPower> battery_state() = 0;
    virtual HalResult<PowerStatus> power_status() = 0;
    virtual HalResult<SystemReport> run_system_report() = 0;
    virtual HalResult<KeyboardState> keyboard_read() = 0;
    // Asks for min(level, 2).
    virtual HalResult<KeyboardState> keyboard_write(std::uint8_t level) = 0;
};

// Refuses every model-specific register write: nothing is written and no device is touched.
// "écriture MSR 0x150 (cœur 0) refusée : PawnIO n'expose que la lecture, …"
HalError write_msr(std::uint32_t core, std::uint32_t msr, std::uint64_t value);

// The command word of a voltage offset of `offset_mv` (−100 to 0) on voltage plane `plane`
// (0 to 4): bit 63 set, 0x11 in bits 39..32, the plane in bits 42..40 and the offset in 1/1024 V
// steps as an 11-bit two's-complement number in bits 31..21.
HalResult<std::uint64_t> voltage_offset_command(std::uint8_t plane, std::int32_t offset_mv);

}  // namespace velarin::hal
