// The Linux stand-in of the power plans: the ACPI platform profile.
#include "velarin/hal/power_plan.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "linux/sysfs.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

struct ProfilePlan {
    std::string_view profile;
    std::string_view guid;
};
constexpr ProfilePlan kProfilePlans[] = {
    {"low-power", kPowerSaverPlan},
    {"balanced", kBalancedPlan},
    {"performance", kHighPerformancePlan},
};

}  // namespace

HalResult<std::string> PlatformProfilePlans::active_power_plan() const {
    auto text = read_file_text(under_root(root_, "/sys/firmware/acpi/platform_profile"));
    if (!text)
        return std::unexpected(HalError{text.error().kind, "platform_profile indisponible : " + text.error().message});
    const std::string_view profile = trim_unicode(*text);
    for (const auto& entry : kProfilePlans) {
        if (entry.profile == profile) return std::string(entry.guid);
    }
    return std::unexpected(
        HalError::invalid_data("profil de plateforme « " + utf8_lossy(profile) + " » sans plan Windows correspondant"));
}

HalResult<void> PlatformProfilePlans::set_power_plan(std::string_view guid) const {
    if (!is_plan_guid(guid)) {
        return std::unexpected(HalError::invalid_data("GUID de plan invalide : « " + utf8_lossy(guid) + " »"));
    }
    const ProfilePlan* chosen = nullptr;
    for (const auto& entry : kProfilePlans) {
        if (equals_ignore_ascii_case(entry.guid, guid)) chosen = &entry;
    }
    if (chosen == nullptr) {
        return std::unexpected(
            HalError::access_denied("plan " + std::string(guid) + " sans profil de plateforme correspondant"));
    }
    const auto choices_text = read_line(under_root(root_, "/sys/firmware/acpi/platform_profile_choices"));
    if (choices_text) {
        std::istringstream choices(*choices_text);
        std::string choice;
        bool offered = false;
        while (choices >> choice) offered = offered || choice == chosen->profile;
        if (!offered) {
            return std::unexpected(
                HalError::access_denied("profil " + std::string(chosen->profile) + " non proposé par la plateforme"));
        }
    }
    const auto path = under_root(root_, "/sys/firmware/acpi/platform_profile");
    // Never created (the file is the kernel's), never waited on, never written through a link.
    if (auto written = write_file_text(path, std::string(chosen->profile) + "\n"); !written) {
        HalError error = std::move(written.error());
        error.message = "platform_profile indisponible : " + error.message;
        return std::unexpected(std::move(error));
    }
    return {};
}

HalResult<std::string> active_power_plan() { return PlatformProfilePlans().active_power_plan(); }
HalResult<void> set_power_plan(std::string_view guid) { return PlatformProfilePlans().set_power_plan(guid); }

}  // namespace velarin::hal
