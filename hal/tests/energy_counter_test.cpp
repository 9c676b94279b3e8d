// The energy counter's rules, shared by both platforms' power readings.
#include "energy_counter.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace velarin::hal;

TEST(EnergyCounter, Table) {
    struct Case {
        std::uint32_t unit, e1, e2;
        double seconds;
        HalResult<double> expected;
    };
    const Case cases[] = {
        {0x0E03, 0xFFFFFF00, 0x00000100, 0.4, 0.078125},  // wrapped: delta 512, esu 14
        {0x0A0E03, 1000, 1000 + 6 * 16384, 1.0, 6.0},     // only bits 12..8 are the unit
        {0x0E03, 5, 5, 0.4, std::unexpected(HalError::invalid_data("compteur d'énergie figé entre deux lectures"))},
        {0x0E03, 1, 2, 0.0, std::unexpected(HalError::invalid_data("intervalle de mesure invalide : 0.000 s"))},
        {0x0E03, 1, 2, -0.25, std::unexpected(HalError::invalid_data("intervalle de mesure invalide : -0.250 s"))},
        {0x0003, 0, 0x10000000, 0.4,
         std::unexpected(HalError::invalid_data(
             "puissance hors plage plausible : 671088640.0 W (delta 268435456 × 2^-0 J sur 0.40 s)"))},
    };
    for (const auto& c : cases) EXPECT_EQ(power_from_energy(c.unit, c.e1, c.e2, c.seconds), c.expected);
    EXPECT_FALSE(power_from_energy(0x0E03, 1, 2, std::nan("")).has_value());

    EXPECT_EQ(power_from_microjoules(1'000'000, 5'000'000, 0, 0.4).value(), 10.0);
    EXPECT_EQ(power_from_microjoules(262'143'000'000, 1'271'150, 262'143'328'850, 0.4).value(), 4.0);  // wrapped
    EXPECT_FALSE(power_from_microjoules(5, 4, 0, 0.4).has_value());  // went back, no range known
}

// A count read within the limit is placed at the middle of its read; one read for longer is
// refused, the text giving the time compared, never a time within the limit.
TEST(EnergyCounter, EachReadingIsPlacedAtItsReadOrRefused) {
    using namespace std::chrono_literals;
    const std::chrono::steady_clock::time_point t{5s};
    EXPECT_EQ(place_count({7, t, t + 20ms}, 0x0E03).value(), (EnergyReading{7, t + 10ms, 0x0E03}));
    EXPECT_EQ(place_count({7, t, t}).value(), (EnergyReading{7, t, 0}));
    struct Case {
        std::chrono::nanoseconds took;
        const char* written;
    };
    for (const Case& c :
         {Case{20ms + 1ns, "20.1"}, Case{20400us, "20.4"}, Case{20450us, "20.5"}, Case{1010ms, "1010.0"}}) {
        EXPECT_EQ(place_count({7, t, t + c.took}).error(),
                  HalError::invalid_data(std::string("compteur d'énergie lent (lecture de ") + c.written +
                                         " ms, au plus 20 ms)"))
            << c.written;
    }
    EXPECT_DOUBLE_EQ(seconds_between(EnergyReading{1, t, 0}, EnergyReading{2, t + 450ms, 0}), 0.45);
}
