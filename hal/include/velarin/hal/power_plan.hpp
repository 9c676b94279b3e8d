// The active power plan: read and switched through powercfg.exe on Windows, and through the
// ACPI platform profile in the Linux stand-in. Plans are named by GUID.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "velarin/hal/error.hpp"
#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

// The three standard Windows plans the desktop program offers.
inline constexpr std::string_view kPowerSaverPlan = "a1841308-3541-4fab-bc81-f71556f20b4a";
inline constexpr std::string_view kBalancedPlan = "381b4222-f694-41f0-9685-ff5bb260df2e";
inline constexpr std::string_view kHighPerformancePlan = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";

inline constexpr std::chrono::seconds kPowercfgTimeLimit{15};

// The active plan's GUID in powercfg's "/getactivescheme" output: the first white-space
// separated piece of exactly 36 bytes made of hexadecimal digits and exactly four hyphens, as
// printed (case kept). None is "GUID du plan actif introuvable".
HalResult<std::string> parse_active_scheme(std::string_view output);

// A plan GUID as powercfg takes it: 8-4-4-4-12 hexadecimal digits (either case), no braces.
bool is_plan_guid(std::string_view text);

// The plans through a powercfg program given by its full path; each call runs it once, with
// no window, and ends it after `time_limit`.
class PowercfgPlans {
public:
    explicit PowercfgPlans(std::string powercfg_path, std::chrono::milliseconds time_limit = kPowercfgTimeLimit)
        : powercfg_(std::move(powercfg_path)), time_limit_(time_limit) {}
    HalResult<std::string> active_power_plan() const;
    // Refuses a `guid` that is not a plan GUID before starting anything.
    HalResult<void> set_power_plan(std::string_view guid) const;

private:
    std::string powercfg_;
    std::chrono::milliseconds time_limit_;
};

// The Linux stand-in: /sys/firmware/acpi/platform_profile under `root`, its "low-power",
// "balanced" and "performance" profiles standing for the power saver, balanced and high
// performance plans.
class PlatformProfilePlans {
public:
    explicit PlatformProfilePlans(std::filesystem::path root = default_sysfs_root()) : root_(std::move(root)) {}
    HalResult<std::string> active_power_plan() const;
    HalResult<void> set_power_plan(std::string_view guid) const;

private:
    std::filesystem::path root_;
};

// This platform's plans: powercfg.exe from the system folder on Windows, the platform profile
// elsewhere.
HalResult<std::string> active_power_plan();
HalResult<void> set_power_plan(std::string_view guid);

}  // namespace velarin::hal
