// Decoders of the Windows records behind the probes, from their bytes.
#include "windows_records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace velarin::hal;

namespace {

template <class T>
void put(std::vector<std::byte>& bytes, std::size_t offset, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[offset + i] = static_cast<std::byte>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    }
}

std::vector<std::byte> performance_entries(std::initializer_list<std::array<std::int64_t, 3>> entries) {
    std::vector<std::byte> bytes(kPerformanceBufferSize);
    std::size_t i = 0;
    for (const auto& e : entries) {
        put(bytes, i * 48 + 0, e[0]);
        put(bytes, i * 48 + 8, e[1]);
        put(bytes, i * 48 + 16, e[2]);
        put(bytes, i * 48 + 24, std::int64_t{999});  // DPC time, not used
        ++i;
    }
    return bytes;
}

std::vector<std::byte> power_entries(std::initializer_list<std::uint32_t> current_mhz) {
    std::vector<std::byte> bytes(current_mhz.size() * 24);
    std::size_t i = 0;
    for (auto mhz : current_mhz) {
        put(bytes, i * 24 + 0, static_cast<std::uint32_t>(i));
        put(bytes, i * 24 + 4, std::uint32_t{3000});  // MaxMhz, not used
        put(bytes, i * 24 + 8, mhz);
        ++i;
    }
    return bytes;
}

BatteryStateRecord battery(std::uint8_t present, std::uint8_t charging, std::uint32_t max, std::uint32_t remaining,
                           std::int32_t rate, std::uint32_t estimate) {
    std::vector<std::byte> bytes(32);
    put(bytes, 0, std::uint8_t{1});
    put(bytes, 1, present);
    put(bytes, 2, charging);
    put(bytes, 8, max);
    put(bytes, 12, remaining);
    put(bytes, 16, rate);
    put(bytes, 20, estimate);
    return decode_battery_state(std::span<const std::byte, 32>(bytes.data(), 32));
}

}  // namespace

TEST(CoreCounters, EntryCountFromReturnedLength) {
    EXPECT_EQ(core_entry_count(100).value(), 2u);  // the partial third entry is ignored
    EXPECT_EQ(core_entry_count(48).value(), 1u);
    EXPECT_EQ(core_entry_count(0x3000).value(), 256u);
    EXPECT_EQ(core_entry_count(0x10000).value(), 256u);
    EXPECT_EQ(core_entry_count(47).error(), HalError::unavailable("aucun cœur logique rapporté"));
}

TEST(CoreCounters, PairedByPositionWithNegativeTimesAsZero) {
    const auto perf = performance_entries({{100, 250, 50}, {7, -3, 9}, {1, 2, 3}});
    const auto power = power_entries({2400, 0});
    const auto cores = zip_core_counters(perf, 3, std::span<const std::byte>(power));
    ASSERT_EQ(cores.size(), 3u);
    EXPECT_EQ(cores[0], (CoreCounters{2400, 100, 250, 50}));
    EXPECT_EQ(cores[1], (CoreCounters{std::nullopt, 7, 0, 9}));  // CurrentMhz 0: no frequency
    EXPECT_EQ(cores[2], (CoreCounters{std::nullopt, 1, 2, 3}));  // no power entry for it

    // A failed power call leaves every frequency absent.
    for (const auto& core : zip_core_counters(perf, 3, std::nullopt)) EXPECT_FALSE(core.mhz.has_value());
}

TEST(BatteryState, DecodedFromBytes) {
    struct Case {
        const char* what;
        BatteryStateRecord record;
        HalResult<BatteryPower> expected;
    };
    const auto ok = [](double w, std::optional<std::uint8_t> p, std::optional<std::uint32_t> m, bool c) {
        return HalResult<BatteryPower>(BatteryPower{w, p, m, c});
    };
    const Case cases[] = {
        {"discharging", battery(1, 0, 40000, 30000, -15000, 3600), ok(15.0, 75, 60, false)},
        {"charging at a positive rate", battery(1, 1, 40000, 20000, 12500, 0), ok(12.5, 50, std::nullopt, true)},
        {"remaining above max", battery(1, 0, 40000, 45000, -8000, 61), ok(8.0, 100, 2, false)},
        {"max capacity zero", battery(1, 0, 0, 45000, -8000, 60), ok(8.0, std::nullopt, 1, false)},
        {"half rounds away from zero", battery(1, 0, 200, 1, -1000, 59), ok(1.0, 1, 1, false)},
        {"unknown estimate", battery(1, 0, 40000, 30000, -15000, 0xFFFFFFFF), ok(15.0, 75, std::nullopt, false)},
        {"largest known estimate", battery(1, 0, 40000, 30000, -15000, 0xFFFFFFFE), ok(15.0, 75, 71582789, false)},
        {"no battery", battery(0, 0, 40000, 30000, -15000, 60),
         std::unexpected(
             HalError::unavailable("aucune batterie : la puissance secteur n'est pas exposée par Windows"))},
        {"rate zero on mains", battery(1, 0, 40000, 30000, 0, 0),
         std::unexpected(HalError::unavailable("batterie sur secteur : consommation non mesurée par Windows"))},
    };
    for (const auto& c : cases) EXPECT_EQ(battery_power(c.record), c.expected) << c.what;
}

TEST(PowerStatus, DecodedFromSystemPowerStatus) {
    struct Case {
        PowerStatusRecord record;
        PowerStatus expected;
    };
    const Case cases[] = {
        {{1, 8, 150}, {AcLineStatus::Online, BatteryPresence::Present, 100}},
        {{0, 128, 255}, {AcLineStatus::Offline, BatteryPresence::Absent, std::nullopt}},
        {{255, 255, 42}, {AcLineStatus::Unknown, BatteryPresence::Unknown, 42}},
        {{7, 0, 0}, {AcLineStatus::Unknown, BatteryPresence::Present, 0}},
        {{1, 128 | 8, 100}, {AcLineStatus::Online, BatteryPresence::Absent, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_power_status(c.record), c.expected);
}

TEST(Undervolt, CommandWords) {
    struct Case {
        std::uint8_t plane;
        std::int32_t offset;
        std::uint64_t word;
    };
    const Case cases[] = {
        {0, 0, 0x8000001100000000ull},   {0, -1, 0x80000011FFE00000ull},   {0, -21, 0x80000011FD400000ull},
        {0, -50, 0x80000011F9A00000ull}, {0, -100, 0x80000011F3400000ull}, {2, -50, 0x80000211F9A00000ull},
        {4, -50, 0x80000411F9A00000ull},
    };
    for (const auto& c : cases) EXPECT_EQ(voltage_offset_command(c.plane, c.offset).value(), c.word) << c.offset;

    EXPECT_EQ(voltage_offset_command(5, -50).error(), HalError::invalid_data("plan de tension 5 inconnu"));
    // The offset is checked first.
    EXPECT_EQ(voltage_offset_command(5, 10).error(),
              HalError::invalid_data("décalage 10 mV hors des bornes [-100, 0]"));
    EXPECT_EQ(voltage_offset_command(0, -101).error(),
              HalError::invalid_data("décalage -101 mV hors des bornes [-100, 0]"));
}

TEST(Undervolt, WriteIsAlwaysRefused) {
    EXPECT_EQ(write_msr(0, 0x150, 0x80000011F9A00000ull),
              HalError::access_denied("écriture MSR 0x150 (cœur 0) refusée : PawnIO n'expose que la lecture, aucune "
                                      "écriture n'a été validée sur matériel"));
    EXPECT_EQ(write_msr(12, 0x1A2, 0).message.substr(0, 30), "écriture MSR 0x1a2 (cœur 12)");
}
