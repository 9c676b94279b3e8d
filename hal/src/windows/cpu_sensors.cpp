// Processor readings on Windows: PawnIO with this processor's CPUID vendor, and the
// Global\Access_PCI mutex that monitors sharing the AMD module take around network reads.
#include "velarin/hal/cpu_sensors.hpp"
#include "pawnio_sensors.hpp"

#include <windows.h>

#include "velarin/hal/windows_error.hpp"

namespace velarin::hal {
namespace {

constexpr DWORD kPciWaitMs = 500;

class AccessPciMutex final : public PciBusLock {
public:
    HalResult<void> lock() override {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\Access_PCI");
        if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED) {
            mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, L"Global\\Access_PCI");
        }
        if (mutex == nullptr) {
            return std::unexpected(HalError::unavailable("verrou Global\\Access_PCI indisponible : " +
                                                         windows_error_text(GetLastError())));
        }
        const DWORD waited = WaitForSingleObject(mutex, kPciWaitMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            held_ = mutex;  // an abandoned mutex is ours now; the bus state it guards is per read
            return {};
        }
        const DWORD error = GetLastError();
        CloseHandle(mutex);
        if (waited == WAIT_TIMEOUT) {
            return std::unexpected(
                HalError::unavailable("bus PCI occupé : le verrou Global\\Access_PCI n'a pas été obtenu en 500 ms"));
        }
        return std::unexpected(
            HalError::unavailable("verrou Global\\Access_PCI indisponible : " + windows_error_text(error)));
    }
    void unlock() override {
        if (held_ == nullptr) return;
        ReleaseMutex(held_);
        CloseHandle(held_);
        held_ = nullptr;
    }

private:
    // Held between lock and unlock, by the thread that locked it.
    HANDLE held_ = nullptr;
};

}  // namespace

PciBusLock& access_pci_lock() {
    thread_local AccessPciMutex lock;
    return lock;
}

// With a bus lock of their own: the sensors are read from one thread at a time, not always the
// same one, and a lock is held only within one reading.
struct PlatformCpuSensors::State {
    AccessPciMutex pci_lock;
    PawnIoSensors sensors{cpuid_vendor(), pawnio_call, steady_measure_clock(), pci_lock};
};

PlatformCpuSensors::PlatformCpuSensors() : state_(std::make_unique<State>()) {}
PlatformCpuSensors::~PlatformCpuSensors() = default;
HalResult<double> PlatformCpuSensors::read_cpu_temperature() { return state_->sensors.read_cpu_temperature(); }
HalResult<EnergyReading> PlatformCpuSensors::begin_power_measurement() {
    return state_->sensors.begin_power_measurement();
}
HalResult<double> PlatformCpuSensors::finish_power_measurement(const EnergyReading& first) {
    return state_->sensors.finish_power_measurement(first);
}
HalResult<double> PlatformCpuSensors::read_package_power() { return state_->sensors.read_package_power(); }

HalResult<double> read_cpu_temperature() {
    return PawnIoSensors(cpuid_vendor(), pawnio_call, steady_measure_clock(), access_pci_lock()).read_cpu_temperature();
}

HalResult<double> read_package_power() {
    return PawnIoSensors(cpuid_vendor(), pawnio_call, steady_measure_clock(), access_pci_lock()).read_package_power();
}

}  // namespace velarin::hal
