// Power plans: the powercfg runner against a recorded stand-in script, and the platform profile.
#include "velarin/hal/power_plan.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fixture_tree.hpp"

using namespace velarin::hal;

namespace {

// A powercfg that replays one scenario and records its arguments, one per line.
std::string fake_powercfg(const FixtureTree& tree, const std::string& body) {
    // The arguments are recorded before `body` runs, so they are there even when the scenario
    // exits with an error. Each run overwrites the file `args` beside the script, which therefore
    // holds the last call only.
    tree.write("powercfg", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n" +
                               body + "\n");
    const auto path = (tree.root() / "powercfg").string();
    ::chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

TEST(PowercfgPlans, ReadsAndSetsThroughTheProgram) {
    FixtureTree tree;
    // The GUID has to be picked out of a line that carries a label before it, a name in
    // parentheses after it and a Windows line end.
    const PowercfgPlans plans(
        fake_powercfg(tree, "printf 'Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  (Balanced)\\r\\n'"));
    EXPECT_EQ(plans.active_power_plan().value(), "381b4222-f694-41f0-9685-ff5bb260df2e");
    EXPECT_EQ(tree.first_line("args"), "/getactivescheme");

    // The same script answers here: its printed line does not matter for setting a plan, only its
    // exit code of 0.
    EXPECT_TRUE(plans.set_power_plan(kHighPerformancePlan).has_value());
    std::ifstream args(tree.root() / "args");
    std::string first, second;
    std::getline(args, first);
    std::getline(args, second);
    EXPECT_EQ(first, "/setactive");
    EXPECT_EQ(second, kHighPerformancePlan);
}

TEST(PowercfgPlans, RefusalsAndFailures) {
    FixtureTree tree;
    const PowercfgPlans refusing(fake_powercfg(tree, "echo 'Invalid Parameters' >&2; exit 1"));
    // A nonzero exit code is reported as access denied for both calls, but only the refusal to set
    // a plan quotes the code.
    EXPECT_EQ(refusing.active_power_plan().error(), HalError::access_denied("powercfg a refusé la lecture du plan"));
    EXPECT_EQ(refusing.set_power_plan(kBalancedPlan).error(),
              HalError::access_denied("powercfg a refusé le plan (exit code: 1)"));

    // The program succeeds here, so output without a GUID is invalid data and not a refusal.
    const PowercfgPlans silent(fake_powercfg(tree, "echo 'no scheme here'"));
    EXPECT_EQ(silent.active_power_plan().error(), HalError::invalid_data("GUID du plan actif introuvable"));

    // Text that is not a GUID never reaches the program.
    std::filesystem::remove(tree.root() / "args");
    // The read above left an `args` file, which is why it is removed first: its absence after this
    // call shows that the script was not run.
    EXPECT_EQ(silent.set_power_plan("/h").error(), HalError::invalid_data("GUID de plan invalide : « /h »"));
    EXPECT_FALSE(std::filesystem::exists(tree.root() / "args"));

    const PowercfgPlans missing((tree.root() / "no-powercfg").string());
    EXPECT_EQ(missing.active_power_plan().error(),
              HalError::unavailable("powercfg indisponible : No such file or directory"));
}

TEST(PlatformProfilePlans, MapsTheThreeProfiles) {
    FixtureTree tree;
    tree.copy_from(kSampleMachine);
    const PlatformProfilePlans plans(tree.root());
    EXPECT_EQ(plans.active_power_plan().value(), kBalancedPlan);

    // The GUID is given in upper case and still selects low-power, so the case of its letters does
    // not matter.
    ASSERT_TRUE(plans.set_power_plan("A1841308-3541-4FAB-BC81-F71556F20B4A").has_value());
    EXPECT_EQ(tree.first_line("sys/firmware/acpi/platform_profile"), "low-power");
    EXPECT_EQ(plans.active_power_plan().value(), kPowerSaverPlan);
    ASSERT_TRUE(plans.set_power_plan(kHighPerformancePlan).has_value());
    EXPECT_EQ(plans.active_power_plan().value(), kHighPerformancePlan);

    // A well-formed GUID without a matching profile is denied, while text that is not a GUID, as
    // in the next check, is invalid data.
    EXPECT_EQ(
        plans.set_power_plan("e9a42b02-d5df-448d-aa00-03f14749eb61").error(),
        HalError::access_denied("plan e9a42b02-d5df-448d-aa00-03f14749eb61 sans profil de plateforme correspondant"));
    EXPECT_EQ(plans.set_power_plan("balanced").error().kind, HalError::InvalidData);

    // The same object sees the new choices, so they are read again when a plan is set. With
    // low-power no longer listed, the plan that was accepted above is refused.
    tree.write("sys/firmware/acpi/platform_profile_choices", "quiet balanced\n");
    EXPECT_EQ(plans.set_power_plan(kPowerSaverPlan).error(),
              HalError::access_denied("profil low-power non proposé par la plateforme"));
    tree.write("sys/firmware/acpi/platform_profile", "quiet\n");
    EXPECT_EQ(plans.active_power_plan().error(),
              HalError::invalid_data("profil de plateforme « quiet » sans plan Windows correspondant"));
}

TEST(PlatformProfilePlans, NoProfileFile) {
    FixtureTree tree;
    const PlatformProfilePlans plans(tree.root());
    EXPECT_EQ(plans.active_power_plan().error().kind, HalError::Unavailable);
    EXPECT_EQ(plans.set_power_plan(kBalancedPlan).error().kind, HalError::Unavailable);
    // Opening the file for writing could have created it in an empty tree, and later reads would
    // then find a profile the machine does not have.
    EXPECT_FALSE(std::filesystem::exists(tree.root() / "sys/firmware/acpi/platform_profile"));  // never created
}
