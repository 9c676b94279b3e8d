// Feeds arbitrary text to the strict TOML reader through its two documents: a machine profile
// (read and validated) and a BIOS catalogue. Faults must come back as errors.
#include <cstdint>
#include <string>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/profile.hpp"

using namespace velarin::hal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto profile = parse_profile(text)) {
        (void)profile->capabilities.size();
    } else {
        (void)profile.error().text();
    }
    if (auto catalog = load_catalog(text)) {
        for (const CatalogEntry& entry : catalog->entries) (void)bios_status(entry, "R02ET71W (1.44 )");
    } else {
        (void)catalog.error().text();
    }
    return 0;
}
