// The SystemProbe of this platform: WindowsProbe over Windows system calls, or on Linux the
// stand-in over /proc and /sys under a root folder.
#pragma once

#include <filesystem>
#include <memory>

#include "velarin/hal/probe.hpp"
#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

#ifdef _WIN32

// Holds no state: every call queries the system afresh, and instances are interchangeable.
// The graphics load comes from the one process-wide sampler.
class WindowsProbe final : public SystemProbe {
public:
    HalResult<MemoryStatus> memory_status() override;
    HalResult<CpuTimes> cpu_times() override;
    HalResult<std::vector<CoreCounters>> per_core_counters() override;
    HalResult<double> gpu_utilisation() override;
    HalResult<BatteryPower> battery_state() override;
    HalResult<PowerStatus> power_status() override;
    // The library's system-report runner and keyboard client with their default options.
    HalResult<SystemReport> run_system_report() override;
    HalResult<KeyboardState> keyboard_read() override;
    HalResult<KeyboardState> keyboard_write(std::uint8_t level) override;
    HalError write_msr(std::uint32_t core, std::uint32_t msr, std::uint64_t value) const {
        return velarin::hal::write_msr(core, msr, value);
    }
};
using PlatformProbe = WindowsProbe;

#else

// Reads /proc/meminfo, /proc/stat, cpufreq, /sys/class/power_supply and the graphics busy
// counters of /sys/class/drm under `root`. The files it reads stay open from one reading to
// the next; the power_supply and drm folders are listed at the first reading and again only
// when a kept file fails or nothing was found (a battery that comes or goes is still seen).
// /proc/stat is read once for a cpu_times() and the per_core_counters() that follows it in the
// same monitoring step. Safe to call from several threads; each source (the processor counters,
// memory, graphics, battery, power status) has a lock of its own, so that a read that never
// returns holds up only the calls of its own source.
class LinuxProbe final : public SystemProbe {
public:
    explicit LinuxProbe(std::filesystem::path root = default_sysfs_root());
    ~LinuxProbe() override;
    LinuxProbe(LinuxProbe&&) noexcept;
    LinuxProbe& operator=(LinuxProbe&&) noexcept;
    HalResult<MemoryStatus> memory_status() override;
    HalResult<CpuTimes> cpu_times() override;
    HalResult<std::vector<CoreCounters>> per_core_counters() override;
    HalResult<double> gpu_utilisation() override;
    HalResult<BatteryPower> battery_state() override;
    HalResult<PowerStatus> power_status() override;
    // The stand-in system report and keyboard client, both reading below `root`.
    HalResult<SystemReport> run_system_report() override;
    HalResult<KeyboardState> keyboard_read() override;
    HalResult<KeyboardState> keyboard_write(std::uint8_t level) override;
    HalError write_msr(std::uint32_t core, std::uint32_t msr, std::uint64_t value) const {
        return velarin::hal::write_msr(core, msr, value);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    struct Kept;
    std::filesystem::path root_;
    std::unique_ptr<Kept> kept_;
};
using PlatformProbe = LinuxProbe;

#endif

}  // namespace velarin::hal
