// One monitoring read cycle through the Linux stand-in on the sample ThinkPad tree, and each
// pure decoder of the Windows records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "velarin/hal/cpu_sensors.hpp"
#include "pawnio_sensors.hpp"
#include "gpu_sampler.hpp"
#include "pawnio.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/power_plan.hpp"
#include "velarin/hal/process.hpp"
#include "windows_records.hpp"

using namespace velarin::hal;

namespace {

const std::filesystem::path kSample = std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

void MonitoringCycle(benchmark::State& state) {
    LinuxProbe probe(kSample);
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe.memory_status());
        benchmark::DoNotOptimize(probe.cpu_times());
        benchmark::DoNotOptimize(probe.per_core_counters());
        benchmark::DoNotOptimize(probe.battery_state());
        benchmark::DoNotOptimize(probe.power_status());
    }
}
BENCHMARK(MonitoringCycle);

void MonitoringCycleWithGraphics(benchmark::State& state) {
    LinuxProbe probe(kSample);
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe.cpu_times());
        benchmark::DoNotOptimize(probe.per_core_counters());
        benchmark::DoNotOptimize(probe.memory_status());
        benchmark::DoNotOptimize(probe.gpu_utilisation());
        benchmark::DoNotOptimize(probe.battery_state());
    }
}
BENCHMARK(MonitoringCycleWithGraphics);

void SampleTemperature(benchmark::State& state) {
    SysfsSensors sensors(kSample);
    for (auto _ : state) benchmark::DoNotOptimize(sensors.read_cpu_temperature());
}
BENCHMARK(SampleTemperature);

void ZipCoreCounters(benchmark::State& state) {
    const auto cores = static_cast<std::size_t>(state.range(0));
    std::vector<std::byte> performance(kPerformanceBufferSize, std::byte{0x11});
    std::vector<std::byte> power(cores * kPowerEntrySize, std::byte{0x22});
    for (auto _ : state) {
        auto count = core_entry_count(static_cast<std::uint32_t>(cores * kPerformanceEntrySize));
        benchmark::DoNotOptimize(zip_core_counters(performance, *count, std::span<const std::byte>(power)));
    }
}
BENCHMARK(ZipCoreCounters)->Arg(4)->Arg(256);

void BatteryStateDecode(benchmark::State& state) {
    std::array<std::byte, kBatteryStateSize> bytes{};
    bytes[1] = std::byte{1};
    const std::uint32_t max = 21440, remaining = 15230, estimate = 8015;
    const std::int32_t rate = -6840;
    std::memcpy(&bytes[8], &max, 4);
    std::memcpy(&bytes[12], &remaining, 4);
    std::memcpy(&bytes[16], &rate, 4);
    std::memcpy(&bytes[20], &estimate, 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(battery_power(decode_battery_state(bytes)));
    }
}
BENCHMARK(BatteryStateDecode);

void PowerStatusDecode(benchmark::State& state) {
    PowerStatusRecord record{1, 8, 71};
    for (auto _ : state) {
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(decode_power_status(record));
    }
}
BENCHMARK(PowerStatusDecode);

void PdhItemsToLoad(benchmark::State& state) {
    // 64 engine instances as PDH lays them out: items, then their UTF-16 names.
    const std::size_t count = 64;
    const std::u16string name = u"pid_1234_luid_0x00000000_0x0000D1A5_phys_0_eng_0_engtype_3D";
    std::vector<std::byte> buffer(count * kPdhItemSize + count * (name.size() + 1) * 2);
    const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t pointer = base + count * kPdhItemSize + i * (name.size() + 1) * 2;
        const double value = static_cast<double>(i % 7);
        std::memcpy(&buffer[i * kPdhItemSize], &pointer, 8);
        std::memcpy(&buffer[i * kPdhItemSize + 16], &value, 8);
        std::memcpy(&buffer[pointer - base], name.data(), name.size() * 2);
    }
    for (auto _ : state) {
        const auto items = decode_pdh_items(buffer, count, base);
        benchmark::DoNotOptimize(gpu_load_from_items(items));
    }
}
BENCHMARK(PdhItemsToLoad);

void PowercfgOutput(benchmark::State& state) {
    const std::string output = "Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  (Balanced)\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(parse_active_scheme(output));
}
BENCHMARK(PowercfgOutput);

void SensorRegisters(benchmark::State& state) {
    std::uint32_t status = 0x88280000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(check_thermal_status(0x00640000, status));
        benchmark::DoNotOptimize(amd_temperature(0x5E080000 ^ (status & 1)));
        benchmark::DoNotOptimize(power_from_energy(0x0A0E03, 0xFFFFFF00, 0x00000100 + (status & 1), 0.4));
    }
}
BENCHMARK(SensorRegisters);

void PawnIoRequest(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pawnio_execute_request("ioctl_read_msr", 0x1A2));
}
BENCHMARK(PawnIoRequest);

void CommandLineQuoting(benchmark::State& state) {
    const std::vector<std::string> args = {"-NoProfile", "-NonInteractive", "-Command",
                                           std::string(4000, 'x') + " \"q\" \\"};
    for (auto _ : state) benchmark::DoNotOptimize(windows_command_line("C:\\Windows\\System32\\powershell.exe", args));
}
BENCHMARK(CommandLineQuoting);

}  // namespace
