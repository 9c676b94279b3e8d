// Processor readings on Windows under Wine: no PawnIO driver, and the shared PCI bus mutex.
#include "velarin/hal/cpu_sensors.hpp"
#include "pawnio_sensors.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

using namespace velarin::hal;

TEST(WindowsCpuSensors, WithoutTheDriverEachReadingIsUnavailable) {
    const std::string vendor = cpuid_vendor();
    PlatformCpuSensors sensors;
    const auto temperature = sensors.read_cpu_temperature();
    const auto power = read_package_power();
    const auto kept_power = sensors.read_package_power();
    const auto one_off = read_cpu_temperature();
    ASSERT_FALSE(temperature.has_value());
    ASSERT_FALSE(power.has_value());
    ASSERT_FALSE(kept_power.has_value());
    ASSERT_FALSE(one_off.has_value());
    for (const HalError& error : {temperature.error(), power.error(), kept_power.error(), one_off.error()}) {
        EXPECT_EQ(error.kind, HalError::Unavailable);
        if (vendor == "GenuineIntel" || vendor == "AuthenticAMD") {
            EXPECT_TRUE(error.message.starts_with("PawnIO absent ou arrêté (erreur ")) << error.message;
        }
    }
}

TEST(WindowsCpuSensors, AccessPciWaitIsBounded) {
    auto& lock = access_pci_lock();
    ASSERT_TRUE(lock.lock().has_value());  // free: taken at once
    lock.unlock();

    // Another monitor holds the mutex: the wait gives up with a clear message.
    HANDLE held = CreateMutexW(nullptr, FALSE, L"Global\\Access_PCI");
    ASSERT_NE(held, nullptr);
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        WaitForSingleObject(held, INFINITE);
        SetEvent(taken);
        WaitForSingleObject(release, INFINITE);
        ReleaseMutex(held);
    });
    WaitForSingleObject(taken, INFINITE);
    const auto result = lock.lock();
    SetEvent(release);
    other.join();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              HalError::unavailable("bus PCI occupé : le verrou Global\\Access_PCI n'a pas été obtenu en 500 ms"));
    ASSERT_TRUE(lock.lock().has_value());  // free again
    lock.unlock();
    CloseHandle(release);
    CloseHandle(taken);
    CloseHandle(held);
}
