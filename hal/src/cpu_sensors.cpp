// Processor temperature and package power: the vendor choice, the register rules and the
// readings through PawnIO, over an injectable driver call, clock and bus lock.
#include "velarin/hal/cpu_sensors.hpp"
#include "pawnio_sensors.hpp"

#include <cpuid.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

HalResult<CpuVendor> vendor_from(std::string_view vendor_bytes, std::string_view refusal_before,
                                 std::string_view refusal_after) {
    const std::string decoded = utf8_lossy(vendor_bytes);
    const std::string_view vendor = trim_unicode(decoded);
    if (vendor == "GenuineIntel") return CpuVendor::Intel;
    if (vendor == "AuthenticAMD") return CpuVendor::Amd;
    return std::unexpected(
        HalError::unavailable(std::string(refusal_before) + std::string(vendor) + std::string(refusal_after)));
}

class SteadyClock final : public MeasureClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void sleep_for(std::chrono::nanoseconds duration) override { std::this_thread::sleep_for(duration); }
};

constexpr std::uint32_t kIntelTemperatureTarget = 0x1A2;
constexpr std::uint32_t kIntelThermalStatus = 0x19C;
constexpr std::uint32_t kIntelEnergyUnit = 0x606;
constexpr std::uint32_t kIntelPackageEnergy = 0x611;
constexpr std::uint32_t kAmdThermalAddress = 0x59800;
constexpr std::uint32_t kAmdEnergyUnit = 0xC0010299;
constexpr std::uint32_t kAmdPackageEnergy = 0xC001029B;

}  // namespace

std::string cpuid_vendor() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid_count(0, 0, eax, ebx, ecx, edx);
    char bytes[12];
    std::memcpy(bytes, &ebx, 4);
    std::memcpy(bytes + 4, &edx, 4);
    std::memcpy(bytes + 8, &ecx, 4);
    return std::string(bytes, sizeof bytes);
}

HalResult<CpuVendor> vendor_for_temperature(std::string_view vendor_bytes) {
    return vendor_from(vendor_bytes, "processeur ",
                       " : aucune voie de température connue pour ce fabricant (Intel lit les MSR 0x1A2/0x19C, AMD lit "
                       "le registre SMN 0x59800)");
}

HalResult<CpuVendor> vendor_for_power(std::string_view vendor_bytes) {
    return vendor_from(vendor_bytes, "processeur ",
                       " : aucune voie de consommation connue pour ce fabricant (Intel compte l'énergie RAPL "
                       "0x606/0x611, AMD le compteur 0xC0010299/0xC001029B)");
}

HalResult<double> check_thermal_status(std::uint32_t target, std::uint32_t status) {
    if ((status & 0x80000000u) == 0) {
        return std::unexpected(HalError::unavailable("statut thermique MSR 0x19C invalide (bit 31 à zéro)"));
    }
    const std::uint32_t tj_max = (target >> 16) & 0xFF;
    if (tj_max < 60 || tj_max > 120) {
        return std::unexpected(
            HalError::invalid_data("TjMax hors plage plausible : " + std::to_string(tj_max) + " °C"));
    }
    const std::uint32_t distance = (status >> 16) & 0xFF;
    if (distance > tj_max) {
        return std::unexpected(HalError::invalid_data("distance à TjMax incohérente : " + std::to_string(distance) +
                                                      " °C pour un maximum de " + std::to_string(tj_max) + " °C"));
    }
    return static_cast<double>(tj_max - distance);
}

HalResult<double> amd_temperature(std::uint32_t value) {
    std::int64_t millidegrees = static_cast<std::int64_t>(value >> 21) * 125;
    if ((value & 0x80000u) != 0 || (value & 0x30000u) == 0x30000u) millidegrees -= 49000;
    const double degrees = static_cast<double>(millidegrees) / 1000.0;
    if (degrees >= 1.0 && degrees <= 150.0) return degrees;
    return std::unexpected(HalError::invalid_data("registre thermique AMD hors plage plausible : " +
                                                  fixed_decimals(degrees, 1) + " °C (brut " + hex_status(value) + ")"));
}

MeasureClock& steady_measure_clock() {
    static SteadyClock clock;
    return clock;
}

HalResult<PawnIoReply> PawnIoSensors::call(CpuVendor vendor, std::string_view function, std::uint64_t argument) {
    const bool intel = vendor == CpuVendor::Intel;
    const auto module = intel ? kIntelModule : kAmdModule;
    const auto variable = intel ? kIntelModuleVariable : kAmdModuleVariable;
    // Other monitors share the AMD module's network reads; take their lock around each one.
    const bool network = function == "ioctl_read_smn";
    if (network) {
        if (auto locked = pci_lock_.lock(); !locked) return std::unexpected(locked.error());
    }
    auto result = call_(module, variable, function, argument, intel, 0);
    if (network) pci_lock_.unlock();
    if (!result) return std::unexpected(pawnio_error_to_hal(std::move(result.error())));
    return *result;
}

HalResult<std::uint32_t> PawnIoSensors::read(CpuVendor vendor, std::string_view function, std::uint64_t argument) {
    auto reply = call(vendor, function, argument);
    if (!reply) return std::unexpected(reply.error());
    return static_cast<std::uint32_t>(reply->value & 0xFFFFFFFFu);
}

HalResult<EnergyReading> PawnIoSensors::read_counter(CpuVendor vendor, std::uint32_t unit) {
    const auto reply =
        call(vendor, "ioctl_read_msr", vendor == CpuVendor::Intel ? kIntelPackageEnergy : kAmdPackageEnergy);
    if (!reply) return std::unexpected(reply.error());
    return place_count({reply->value & 0xFFFFFFFFu, reply->execute_began, reply->execute_ended}, unit);
}

HalResult<double> PawnIoSensors::read_cpu_temperature() {
    auto vendor = vendor_for_temperature(vendor_);
    if (!vendor) return std::unexpected(vendor.error());
    if (*vendor == CpuVendor::Intel) {
        auto target = read(*vendor, "ioctl_read_msr", kIntelTemperatureTarget);
        if (!target) return std::unexpected(target.error());
        auto status = read(*vendor, "ioctl_read_msr", kIntelThermalStatus);
        if (!status) return std::unexpected(status.error());
        return check_thermal_status(*target, *status);
    }
    auto value = read(*vendor, "ioctl_read_smn", kAmdThermalAddress);
    if (!value) return std::unexpected(value.error());
    return amd_temperature(*value);
}

HalResult<EnergyReading> PawnIoSensors::begin_power_measurement() {
    auto vendor = vendor_for_power(vendor_);
    if (!vendor) return std::unexpected(vendor.error());
    auto unit = read(*vendor, "ioctl_read_msr", *vendor == CpuVendor::Intel ? kIntelEnergyUnit : kAmdEnergyUnit);
    if (!unit) return std::unexpected(unit.error());
    return read_counter(*vendor, *unit);
}

HalResult<double> PawnIoSensors::finish_power_measurement(const EnergyReading& first) {
    auto vendor = vendor_for_power(vendor_);
    if (!vendor) return std::unexpected(vendor.error());
    const auto second = read_counter(*vendor, first.unit);
    if (!second) return std::unexpected(second.error());
    return power_from_energy(first.unit, static_cast<std::uint32_t>(first.count),
                             static_cast<std::uint32_t>(second->count), seconds_between(first, *second));
}

HalResult<double> PawnIoSensors::read_package_power() { return measure_package_power(*this, clock_); }

}  // namespace velarin::hal
