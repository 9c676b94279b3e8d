// Power plans on Windows: the real launch, capture and exit codes against a fake powercfg.exe
// that replays recorded outputs, and the system folder's powercfg.exe (absent under Wine).
#include "velarin/hal/power_plan.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include "fake_paths.hpp"
#include "velarin/hal/process.hpp"

using namespace velarin::hal;

namespace {

struct Scenario {
    explicit Scenario(const wchar_t* name) { SetEnvironmentVariableW(L"VELARIN_FAKE_POWERCFG", name); }
    ~Scenario() { SetEnvironmentVariableW(L"VELARIN_FAKE_POWERCFG", nullptr); }
};

PowercfgPlans fake(std::chrono::milliseconds limit = kPowercfgTimeLimit) {
    return PowercfgPlans(fake_program("powercfg.exe"), limit);
}

}  // namespace

TEST(WindowsPowercfg, RecordedOutputs) {
    {
        Scenario s(L"active");
        EXPECT_EQ(fake().active_power_plan().value(), "381b4222-f694-41f0-9685-ff5bb260df2e");
        // The fake exits 2 unless it receives exactly "/setactive" and one more argument.
        EXPECT_TRUE(fake().set_power_plan(kHighPerformancePlan).has_value());
    }
    {
        Scenario s(L"active-upper");
        EXPECT_EQ(fake().active_power_plan().value(), "381B4222-F694-41F0-9685-FF5BB260DF2E");
    }
    {
        Scenario s(L"no-guid");
        EXPECT_EQ(fake().active_power_plan().error(), HalError::invalid_data("GUID du plan actif introuvable"));
    }
    {
        Scenario s(L"refuse");
        EXPECT_EQ(fake().active_power_plan().error(), HalError::access_denied("powercfg a refusé la lecture du plan"));
        EXPECT_EQ(fake().set_power_plan(kBalancedPlan).error(),
                  HalError::access_denied("powercfg a refusé le plan (exit code: 1)"));
    }
}

TEST(WindowsPowercfg, OverTimeIsEndedAndReported) {
    Scenario s(L"hang");
    EXPECT_EQ(fake(std::chrono::milliseconds(300)).active_power_plan().error(),
              HalError::unavailable("powercfg indisponible : délai de 300 ms dépassé : processus arrêté"));
}

TEST(WindowsPowercfg, StartedFromTheSystemFolder) {
    // Wine ships no powercfg.exe: the full path in the system folder is tried, never a search
    // (which would find this test's fake if its folder were searched).
    const auto path = system_program_path("powercfg.exe").value();
    if (GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "a real powercfg.exe exists";
    const auto result = active_power_plan();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, HalError::Unavailable);
    EXPECT_TRUE(result.error().message.starts_with("powercfg indisponible : ")) << result.error().message;
    EXPECT_EQ(set_power_plan("not a guid").error().kind, HalError::InvalidData);
}
