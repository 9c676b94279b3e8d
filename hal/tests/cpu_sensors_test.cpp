// Processor temperature and package power: the register rules and the PawnIO reading steps.
#include "velarin/hal/cpu_sensors.hpp"
#include "pawnio_sensors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "counter_read_cases.hpp"
#include "stepped_clock.hpp"

using namespace velarin::hal;

TEST(CpuVendorChoice, KnownMakersAndRefusals) {
    EXPECT_EQ(vendor_for_temperature("GenuineIntel").value(), CpuVendor::Intel);
    EXPECT_EQ(vendor_for_power("AuthenticAMD").value(), CpuVendor::Amd);
    EXPECT_EQ(vendor_for_temperature("  GenuineIntel").value(), CpuVendor::Intel);  // trimmed
    EXPECT_FALSE(vendor_for_temperature("genuineintel").has_value());               // case counts
    EXPECT_EQ(vendor_for_temperature("CentaurHauls").error(),
              HalError::unavailable("processeur CentaurHauls : aucune voie de température connue pour ce fabricant "
                                    "(Intel lit les MSR 0x1A2/0x19C, AMD lit le registre SMN 0x59800)"));
    EXPECT_EQ(vendor_for_power("HygonGenuine").error(),
              HalError::unavailable("processeur HygonGenuine : aucune voie de consommation connue pour ce fabricant "
                                    "(Intel compte l'énergie RAPL 0x606/0x611, AMD le compteur "
                                    "0xC0010299/0xC001029B)"));
    const std::string vendor = cpuid_vendor();
    EXPECT_EQ(vendor.size(), 12u);
}

TEST(IntelThermalStatus, Table) {
    struct Case {
        std::uint32_t target, status;
        HalResult<double> expected;
    };
    const Case cases[] = {
        {0x00640000, 0x88280000, 60.0},
        {0x003C0000, 0x80000000, 60.0},  // TjMax 60 accepted
        {0x00780000, 0x80780000, 0.0},   // TjMax 120, distance equal to it
        {0x00640000, 0x08280000,
         std::unexpected(HalError::unavailable("statut thermique MSR 0x19C invalide (bit 31 à zéro)"))},
        {0x00FF0000, 0x08280000,
         std::unexpected(HalError::unavailable("statut thermique MSR 0x19C invalide (bit 31 à zéro)"))},
        {0x003B0000, 0x80000000, std::unexpected(HalError::invalid_data("TjMax hors plage plausible : 59 °C"))},
        {0x00790000, 0x80000000, std::unexpected(HalError::invalid_data("TjMax hors plage plausible : 121 °C"))},
        {0x00640000, 0x80650000,
         std::unexpected(HalError::invalid_data("distance à TjMax incohérente : 101 °C pour un maximum de 100 °C"))},
    };
    for (const auto& c : cases) EXPECT_EQ(check_thermal_status(c.target, c.status), c.expected) << std::hex << c.status;
}

TEST(AmdThermalRegister, Table) {
    struct Case {
        std::uint32_t value;
        HalResult<double> expected;
    };
    const Case cases[] = {
        {0x2D000000, 45.0},
        {0x5E080000, 45.0},  // bit 19: 49 °C subtracted
        {0x5E030000, 45.0},  // bits 17 and 16
        {0x5E0B0000, 45.0},  // both, still subtracted once
        {0x5E010000, 94.0},  // only bit 16: nothing subtracted
        {0x2D080000, std::unexpected(HalError::invalid_data(
                         "registre thermique AMD hors plage plausible : -4.0 °C (brut 0x2d080000)"))},
        {0x00000000, std::unexpected(HalError::invalid_data(
                         "registre thermique AMD hors plage plausible : 0.0 °C (brut 0x00000000)"))},
    };
    for (const auto& c : cases) EXPECT_EQ(amd_temperature(c.value), c.expected) << std::hex << c.value;
}

namespace {

// Answers driver calls from a table and records them. Each execute request is instant, at the
// moment of `clock` when there is one.
struct RecordedDriver {
    std::map<std::pair<std::string, std::uint64_t>, std::expected<std::uint64_t, PawnIoError>> answers;
    std::vector<std::string> calls;
    MeasureClock* clock = nullptr;

    PawnIoCallFunction function() {
        return [this](std::string_view module, std::string_view env_var, std::string_view name, std::uint64_t argument,
                      bool pin, std::uint32_t processor) -> std::expected<PawnIoReply, PawnIoError> {
            char line[160];
            std::snprintf(line, sizeof line, "%s %s %s 0x%llx pin=%d cpu=%u", std::string(module).c_str(),
                          std::string(env_var).c_str(), std::string(name).c_str(),
                          static_cast<unsigned long long>(argument), pin ? 1 : 0, processor);
            calls.push_back(line);
            const auto found = answers.find({std::string(name), argument});
            if (found == answers.end())
                return std::unexpected(PawnIoError(pawnio::FunctionRefused{std::string(name), 1}));
            if (!found->second) return std::unexpected(found->second.error());
            const auto at = clock != nullptr ? clock->now() : std::chrono::steady_clock::time_point{};
            return PawnIoReply{*found->second, at, at};
        };
    }
};

struct CountingLock final : PciBusLock {
    bool busy = false;
    int locks = 0, unlocks = 0;
    HalResult<void> lock() override {
        if (busy) return std::unexpected(HalError::unavailable("bus occupé"));
        ++locks;
        return {};
    }
    void unlock() override { ++unlocks; }
};

}  // namespace

TEST(PawnIoSensors, IntelTemperatureReadsTargetThenStatusPinnedToProcessorZero) {
    RecordedDriver driver;
    SteppedClock clock;
    CountingLock lock;
    driver.answers[{"ioctl_read_msr", 0x1A2}] = 0xFFFFFFFF00640000ull;  // only the low 32 bits count
    driver.answers[{"ioctl_read_msr", 0x19C}] = 0x88280000ull;
    PawnIoSensors sensors("GenuineIntel", driver.function(), clock, lock);
    EXPECT_EQ(sensors.read_cpu_temperature().value(), 60.0);
    EXPECT_EQ(driver.calls,
              (std::vector<std::string>{"IntelMSR.bin VELARIN_PAWNIO_MODULE ioctl_read_msr 0x1a2 pin=1 cpu=0",
                                        "IntelMSR.bin VELARIN_PAWNIO_MODULE ioctl_read_msr 0x19c pin=1 cpu=0"}));
    EXPECT_EQ(lock.locks, 0);

    // A failed first read stops there, converted.
    driver.calls.clear();
    driver.answers[{"ioctl_read_msr", 0x1A2}] = std::unexpected(PawnIoError(pawnio::AdminRequired{5}));
    EXPECT_EQ(sensors.read_cpu_temperature().error(),
              HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)"));
    EXPECT_EQ(driver.calls.size(), 1u);
}

TEST(PawnIoSensors, AmdTemperatureTakesThePciLock) {
    RecordedDriver driver;
    SteppedClock clock;
    CountingLock lock;
    driver.answers[{"ioctl_read_smn", 0x59800}] = 0x2D000000ull;
    PawnIoSensors sensors("AuthenticAMD", driver.function(), clock, lock);
    EXPECT_EQ(sensors.read_cpu_temperature().value(), 45.0);
    EXPECT_EQ(
        driver.calls,
        (std::vector<std::string>{"AMDFamily17.bin VELARIN_PAWNIO_AMD_MODULE ioctl_read_smn 0x59800 pin=0 cpu=0"}));
    EXPECT_EQ(lock.locks, 1);
    EXPECT_EQ(lock.unlocks, 1);

    lock.busy = true;  // a wait that times out: no read at all
    EXPECT_EQ(sensors.read_cpu_temperature().error(), HalError::unavailable("bus occupé"));
    EXPECT_EQ(driver.calls.size(), 1u);
    EXPECT_EQ(lock.unlocks, 1);
}

// The unit, the counter, 400 ms on the clock, the counter again: the increase across the wait,
// wrapping on 32 bits, over the time measured.
TEST(PawnIoSensors, PackagePowerOverFourHundredMilliseconds) {
    using namespace std::chrono_literals;
    RecordedDriver driver;
    SteppedClock clock;
    driver.clock = &clock;
    CountingLock lock;
    driver.answers[{"ioctl_read_msr", 0x606}] = 0x000A0E03ull;
    driver.answers[{"ioctl_read_msr", 0x611}] = 0xFFFFFF00ull;
    clock.during_sleep = [&] { driver.answers[{"ioctl_read_msr", 0x611}] = 0x00000100ull; };
    PawnIoSensors intel("GenuineIntel", driver.function(), clock, lock);
    EXPECT_EQ(intel.read_package_power().value(), 0.078125);  // 512 × 2^-14 J over 0.4 s, across the wrap
    EXPECT_EQ(clock.sleeps, std::vector<std::chrono::nanoseconds>{400ms});
    EXPECT_EQ(driver.calls,
              (std::vector<std::string>{"IntelMSR.bin VELARIN_PAWNIO_MODULE ioctl_read_msr 0x606 pin=1 cpu=0",
                                        "IntelMSR.bin VELARIN_PAWNIO_MODULE ioctl_read_msr 0x611 pin=1 cpu=0",
                                        "IntelMSR.bin VELARIN_PAWNIO_MODULE ioctl_read_msr 0x611 pin=1 cpu=0"}));

    // The interval is the one measured, not the one asked for: a wait that overran counts whole.
    clock.slept = 800ms;
    driver.answers[{"ioctl_read_msr", 0x611}] = 0xFFFFFF00ull;
    EXPECT_EQ(intel.read_package_power().value(), 0.0390625);
    clock.slept.reset();

    // Driver calls that open the device and load the module for 50 ms, then read a steady 10 W
    // counter in an execute request of their own length, reading it as it ends: only the execute
    // request is timed, so the 50 ms never refuse a measurement; a short execute counts at its
    // middle; a slow first or second one (or both) leaves the counter's moment unknown, and the
    // measurement is refused rather than given as 4.4 or 15.4 W.
    for (const auto& c : kCounterReadCases) {
        SCOPED_TRACE(c.name);
        SteppedClock slow;
        const std::uint64_t per_second = 10 * 16384;  // 10 J in units of 2^-14 J
        std::size_t counter_reads = 0;
        PawnIoSensors steady(
            "GenuineIntel",
            [&](std::string_view, std::string_view, std::string_view, std::uint64_t argument, bool,
                std::uint32_t) -> std::expected<PawnIoReply, PawnIoError> {
                slow.at += 50ms;  // the device opened, the module read and loaded, the thread pinned
                PawnIoReply reply{0x000A0E03ull, slow.at, slow.at};
                if (argument == 0x611) {
                    slow.at += counter_reads++ == 0 ? c.first : c.second;
                    reply.value = (slow.at.time_since_epoch() / 1us) * per_second / 1000000;
                    reply.execute_ended = slow.at;
                }
                return reply;
            },
            slow, lock);
        const auto watts = steady.read_package_power();
        expect_counter_read_case(c, watts, slow.sleeps);
    }

    // Each reading reads everything afresh; a failure is returned at once, converted.
    driver.calls.clear();
    driver.answers[{"ioctl_read_msr", 0x606}] = std::unexpected(PawnIoError(pawnio::AdminRequired{5}));
    EXPECT_EQ(intel.read_package_power().error(),
              HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)"));
    EXPECT_EQ(driver.calls.size(), 1u);
    EXPECT_EQ(clock.sleeps.size(), 2u) << "no wait after a failed first read";
    driver.answers[{"ioctl_read_msr", 0x606}] = 0x000A0E03ull;
    clock.during_sleep = [&] {
        driver.answers[{"ioctl_read_msr", 0x611}] = std::unexpected(PawnIoError(pawnio::AdminRequired{5}));
    };
    EXPECT_EQ(intel.read_package_power().error().kind, HalError::AccessDenied) << "the second counter read";

    // AMD: its own registers, not pinned; a counter that does not move is an error.
    driver.calls.clear();
    clock.during_sleep = {};
    driver.answers[{"ioctl_read_msr", 0xC0010299}] = 0x00000E03ull;
    driver.answers[{"ioctl_read_msr", 0xC001029B}] = 1000;
    PawnIoSensors amd("AuthenticAMD", driver.function(), clock, lock);
    EXPECT_EQ(amd.read_package_power().error(), HalError::invalid_data("compteur d'énergie figé entre deux lectures"));
    EXPECT_EQ(driver.calls, (std::vector<std::string>{
                                "AMDFamily17.bin VELARIN_PAWNIO_AMD_MODULE ioctl_read_msr 0xc0010299 pin=0 cpu=0",
                                "AMDFamily17.bin VELARIN_PAWNIO_AMD_MODULE ioctl_read_msr 0xc001029b pin=0 cpu=0",
                                "AMDFamily17.bin VELARIN_PAWNIO_AMD_MODULE ioctl_read_msr 0xc001029b pin=0 cpu=0"}));
    EXPECT_EQ(lock.locks, 0) << "register reads take no bus lock";

    // Another maker: refused before any driver call or wait.
    driver.calls.clear();
    const std::size_t waits = clock.sleeps.size();
    PawnIoSensors other("CyrixInstead", driver.function(), clock, lock);
    EXPECT_EQ(other.read_package_power().error(), vendor_for_power("CyrixInstead").error());
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(clock.sleeps.size(), waits);
}
