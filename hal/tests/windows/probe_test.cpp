// WindowsProbe against what Wine implements: memory, processor times, per-processor counters,
// power status, and the graphics counters' "counter missing" path.
#include "velarin/hal/platform_probe.hpp"

#include <windows.h>

#include <gtest/gtest.h>

using namespace velarin::hal;

TEST(WindowsProbe, MemoryAndProcessorTimes) {
    WindowsProbe probe;
    const auto memory = probe.memory_status();
    ASSERT_TRUE(memory.has_value()) << memory.error().message;
    EXPECT_GT(memory->total_bytes, 0u);
    EXPECT_LE(memory->available_bytes, memory->total_bytes);

    const auto times = probe.cpu_times();
    ASSERT_TRUE(times.has_value()) << times.error().message;
    EXPECT_GE(times->kernel, times->idle);  // kernel includes idle
}

TEST(WindowsProbe, OneCounterRecordPerLogicalProcessor) {
    const auto cores = WindowsProbe().per_core_counters();
    ASSERT_TRUE(cores.has_value()) << cores.error().message;
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(cores->size(), info.dwNumberOfProcessors);
}

TEST(WindowsProbe, PowerStatusAndBattery) {
    WindowsProbe probe;
    const auto status = probe.power_status();
    ASSERT_TRUE(status.has_value()) << status.error().message;
    if (status->percent) {
        EXPECT_LE(*status->percent, 100);
    }
    // Whatever the host has, the battery read is a record or one of its errors, never a crash.
    const auto battery = probe.battery_state();
    if (!battery) {
        EXPECT_EQ(battery.error().kind, HalError::Unavailable);
    }
}

TEST(WindowsProbe, GraphicsCountersMissingOrPriming) {
    WindowsProbe probe;
    const auto first = probe.gpu_utilisation();
    ASSERT_FALSE(first.has_value());  // the first successful call only primes the query
    EXPECT_EQ(first.error().kind, HalError::Unavailable);
    if (first.error().message.starts_with("compteur GPU indisponible (PDH 0x")) {
        // Nothing was kept: the next call starts over and fails the same way.
        EXPECT_EQ(probe.gpu_utilisation(), first);
    } else {
        EXPECT_EQ(first.error().message, "premier relevé GPU : valeur de référence en cours");
    }
}
