// Which loaded profile describes the machine, and how that choice was made.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "velarin/hal/identity.hpp"
#include "velarin/hal/profile.hpp"

namespace velarin::hal {

struct Resolution {
    enum Kind : std::uint8_t { Exact, Family, DynamicProbe, Unsupported };

    Kind kind = Unsupported;
    // Exact and Family: the matched profile, inside the caller's list (valid as long as it).
    const MachineProfile* profile = nullptr;

    static Resolution exact(const MachineProfile& p) { return {Exact, &p}; }
    static Resolution family(const MachineProfile& p) { return {Family, &p}; }
    static Resolution dynamic_probe() { return {DynamicProbe, nullptr}; }
    static Resolution unsupported() { return {Unsupported, nullptr}; }

    // "exact", "family", "dynamic_probe" or "unsupported".
    std::string_view wire_name() const;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// Exact type, then family, then ThinkPad or known manufacturer (dynamic probe), else unsupported.
Resolution resolve_profile(const MachineIdentity& identity, std::span<const MachineProfile> profiles);
bool is_thinkpad(const MachineIdentity& identity);
bool is_known_manufacturer(const MachineIdentity& identity);

}  // namespace velarin::hal
