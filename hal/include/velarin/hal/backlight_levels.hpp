// The level scale of a raw brightness range: levels 0 (off), 1 (low) and 2 (high), or 0 and 1
// when the range holds only two values. The keyboard script applies the same rules to the HID
// Set Level value; the Linux stand-in applies them to LED brightness.
#pragma once

#include <algorithm>

namespace velarin::hal {

// Two steps when the range holds more than two values, else one.
constexpr int backlight_max_level(int min, int max) { return max - min > 1 ? 2 : 1; }

// A raw value to a level. Range 0..100: 67 reads as 2, 66 as 1.
constexpr int backlight_level_for_raw(int raw, int min, int max) {
    if (raw <= 0) return 0;
    if (raw <= min && min <= 0) return 0;
    if (backlight_max_level(min, max) == 1) return 1;
    return raw >= min + (max - min) * 2.0 / 3.0 ? 2 : 1;
}

// A level to the raw value to write. Range 0..100: level 1 is 40, level 2 is 100.
constexpr int backlight_raw_for_level(int level, int min, int max) {
    if (level <= 0) return (min <= 0 && 0 <= max) ? 0 : min;
    if (backlight_max_level(min, max) == 1) return max;
    if (level == 1) return std::max(min + 1, min + static_cast<int>((max - min) * 0.4));
    return max;
}

}  // namespace velarin::hal
