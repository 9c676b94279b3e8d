// Builds SMBIOS structure tables for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "velarin/hal/smbios.hpp"

namespace velarin::hal::testing {

// One structure: header (type, length = 4 + area size, handle 0), the formatted area after the
// header, then the string set ("\0\0" when there are no strings).
inline Bytes smbios_structure(std::uint8_t type, std::vector<std::uint8_t> area,
                              std::vector<std::string> strings = {}) {
    Bytes out = {type, static_cast<std::uint8_t>(4 + area.size()), 0, 0};
    for (const std::uint8_t b : area) out.push_back(b);  // (insert trips a false g++ 12 warning)
    if (strings.empty()) out.push_back(0);
    for (const std::string& s : strings) {
        for (const char c : s) out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

inline Bytes smbios_table(std::initializer_list<Bytes> structures) {
    Bytes out;
    for (const Bytes& s : structures) out.insert(out.end(), s.begin(), s.end());
    return out;
}

inline Bytes smbios_end() { return smbios_structure(127, {}); }

// Type 1 with manufacturer, product, version and serial as strings 1 to 4, family as string 5,
// formatted area of `length` bytes (0x1B for SMBIOS 2.4 and later, 0x19 before).
inline Bytes smbios_system(std::uint8_t length, std::vector<std::string> strings) {
    std::vector<std::uint8_t> area(length - 4, 0);
    area[0] = 1;
    area[1] = 2;
    area[2] = 3;
    area[3] = 4;  // offsets 0x04..0x07
    if (length >= 0x1B) area[0x1A - 4] = 5;
    return smbios_structure(1, area, std::move(strings));
}

}  // namespace velarin::hal::testing
