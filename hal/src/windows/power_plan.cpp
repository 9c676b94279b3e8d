// Power plans on Windows: the system's own powercfg.exe, by its full path in the system folder.
#include "velarin/hal/power_plan.hpp"

#include "velarin/hal/process.hpp"

namespace velarin::hal {
namespace {

HalResult<PowercfgPlans> system_powercfg() {
    auto path = system_program_path("powercfg.exe");
    if (!path) return std::unexpected(HalError::unavailable("powercfg indisponible : " + path.error().message));
    return PowercfgPlans(std::move(*path));
}

}  // namespace

HalResult<std::string> active_power_plan() {
    auto plans = system_powercfg();
    if (!plans) return std::unexpected(plans.error());
    return plans->active_power_plan();
}

HalResult<void> set_power_plan(std::string_view guid) {
    auto plans = system_powercfg();
    if (!plans) return std::unexpected(plans.error());
    return plans->set_power_plan(guid);
}

}  // namespace velarin::hal
