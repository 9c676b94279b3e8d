// The package energy counter's rules on both platforms: the power from two readings and the
// refusal of a reading whose moment is unknown.
#include "energy_counter.hpp"

#include <cmath>
#include <string>

#include "velarin/hal/text.hpp"

namespace velarin::hal {

HalResult<double> power_from_energy(std::uint32_t unit, std::uint32_t e1, std::uint32_t e2, double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return std::unexpected(
            HalError::invalid_data("intervalle de mesure invalide : " + fixed_decimals(seconds, 3) + " s"));
    }
    const std::uint32_t esu = (unit >> 8) & 0x1F;
    const std::uint32_t delta = e2 - e1;  // wraps on 32 bits
    if (delta == 0) return std::unexpected(HalError::invalid_data("compteur d'énergie figé entre deux lectures"));
    const double watts = std::ldexp(static_cast<double>(delta), -static_cast<int>(esu)) / seconds;
    if (watts >= 0.0 && watts <= 1000.0) return watts;
    return std::unexpected(HalError::invalid_data(
        "puissance hors plage plausible : " + fixed_decimals(watts, 1) + " W (delta " + std::to_string(delta) +
        " × 2^-" + std::to_string(esu) + " J sur " + fixed_decimals(seconds, 2) + " s)"));
}

HalResult<double> power_from_microjoules(std::uint64_t e1, std::uint64_t e2, std::uint64_t range, double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return std::unexpected(
            HalError::invalid_data("intervalle de mesure invalide : " + fixed_decimals(seconds, 3) + " s"));
    }
    std::uint64_t delta = e2 - e1;
    if (e2 < e1) {
        if (range == 0 || e1 > range) {
            return std::unexpected(HalError::invalid_data("compteur d'énergie revenu en arrière sans plage connue"));
        }
        delta = range - e1 + e2;  // wrapped once at max_energy_range_uj
    }
    if (delta == 0) return std::unexpected(HalError::invalid_data("compteur d'énergie figé entre deux lectures"));
    const double watts = static_cast<double>(delta) / 1e6 / seconds;
    if (watts >= 0.0 && watts <= 1000.0) return watts;
    return std::unexpected(HalError::invalid_data("puissance hors plage plausible : " + fixed_decimals(watts, 1) +
                                                  " W (delta " + std::to_string(delta) + " µJ sur " +
                                                  fixed_decimals(seconds, 2) + " s)"));
}

HalResult<EnergyReading> place_count(const TimedCount& timed, std::uint32_t unit) {
    const auto took = timed.ended - timed.began;
    if (took > kCounterReadLimit) return std::unexpected(slow_counter_read(took));
    return EnergyReading{timed.count, timed.began + took / 2, unit};
}

double seconds_between(const EnergyReading& first, const EnergyReading& second) {
    return std::chrono::duration<double>(second.at - first.at).count();
}

HalError slow_counter_read(std::chrono::nanoseconds took) {
    using namespace std::chrono_literals;
    const auto tenths = (took + 100us - 1ns) / 100us;
    return HalError::invalid_data("compteur d'énergie lent (lecture de " +
                                  fixed_decimals(static_cast<double>(tenths) / 10.0, 1) + " ms, au plus " +
                                  std::to_string(kCounterReadLimit.count()) + " ms)");
}

}  // namespace velarin::hal
