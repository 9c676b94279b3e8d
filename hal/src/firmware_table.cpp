// Reading the raw "RSMB" firmware table through the firmware-table call, and stripping its header.
#include "velarin/hal/smbios.hpp"

namespace velarin::hal {

HalResult<Bytes> structure_table_from_raw(ByteSpan raw) {
    if (raw.size() < 8) return std::unexpected(HalError::invalid_data("en-tête RSMB trop court"));
    const std::uint64_t length = static_cast<std::uint64_t>(raw[4]) | static_cast<std::uint64_t>(raw[5]) << 8 |
                                 static_cast<std::uint64_t>(raw[6]) << 16 | static_cast<std::uint64_t>(raw[7]) << 24;
    if (8 + length > raw.size()) return std::unexpected(HalError::invalid_data("longueur RSMB incohérente"));
    return Bytes(raw.begin() + 8, raw.begin() + 8 + static_cast<std::ptrdiff_t>(length));
}

HalResult<Bytes> read_rsmb_table(const FirmwareTableCall& call) {
    std::uint32_t size = call(kRsmbProvider, 0, nullptr, 0);
    if (size == 0) return std::unexpected(HalError::unavailable("table RSMB absente"));
    const auto refused = [] { return std::unexpected(HalError::access_denied("lecture de la table RSMB refusée")); };

    Bytes buffer(size, 0);
    std::uint32_t written = call(kRsmbProvider, 0, buffer.data(), size);
    if (written > size) {
        // The table grew since the size query: read it once more with its new size.
        size = written;
        buffer.assign(size, 0);
        written = call(kRsmbProvider, 0, buffer.data(), size);
    }
    if (written == 0 || written > size) return refused();
    return structure_table_from_raw(ByteSpan(buffer.data(), written));
}

}  // namespace velarin::hal
