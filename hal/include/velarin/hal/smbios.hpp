// The SMBIOS structure table: where it comes from, the identification strings read from it,
// and a walk over its structures for readers of other structure types.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// Gives the bytes of the SMBIOS structure table (without the 8-byte firmware header).
class FirmwareTableSource {
public:
    virtual ~FirmwareTableSource() = default;
    virtual HalResult<Bytes> read_firmware_table() const = 0;
};

// The nine identification strings, each trimmed and never empty when present, taken from the
// first structure of types 0 (BIOS), 1 (System) and 2 (Baseboard).
struct SmbiosStrings {
    std::optional<std::string> bios_vendor;
    std::optional<std::string> bios_version;
    std::optional<std::string> bios_release_date;
    std::optional<std::string> manufacturer;
    std::optional<std::string> product_name;
    std::optional<std::string> version;
    std::optional<std::string> serial_number;
    std::optional<std::string> family;
    std::optional<std::string> baseboard_product;

    friend bool operator==(const SmbiosStrings&, const SmbiosStrings&) = default;
};

// Reads the identification strings. Fails with HalError::InvalidData on a malformed table.
HalResult<SmbiosStrings> parse_smbios(ByteSpan table);

// Splits a string set (without its final double NUL) at every NUL byte; each piece is decoded
// as UTF-8 with U+FFFD in place of invalid sequences.
std::vector<std::string> split_string_set(ByteSpan strings);

// One structure of the table, copied out of it.
struct SmbiosStructure {
    std::uint8_t type = 0;
    std::uint16_t handle = 0;
    Bytes formatted;                   // the formatted area, 4-byte header included
    std::vector<std::string> strings;  // string set, numbered from 1, as decoded (untrimmed)

    // Fields of the formatted area, absent when the area is too short for them.
    std::optional<std::uint8_t> byte_at(std::size_t offset) const;
    std::optional<std::uint16_t> word_at(std::size_t offset) const;
    std::optional<std::uint32_t> dword_at(std::size_t offset) const;
    std::optional<std::uint64_t> qword_at(std::size_t offset) const;
    // The string whose number is stored at `offset`, trimmed; absent for number 0, a number past
    // the string set, a short area or a string that is empty after trimming.
    std::optional<std::string> string_at(std::size_t offset) const;
};

// Walks the table as parse_smbios does (same errors, stops at type 127) and calls `visit` for
// each structure in table order; `visit` returns false to stop early.
HalResult<void> walk_smbios(ByteSpan table, const std::function<bool(const SmbiosStructure&)>& visit);

// Every structure of the given type, in table order.
HalResult<std::vector<SmbiosStructure>> smbios_structures(ByteSpan table, std::uint8_t type);

// The "RSMB" provider signature of GetSystemFirmwareTable.
inline constexpr std::uint32_t kRsmbProvider = 0x52534D42;

// Strips the 8-byte firmware header of a raw "RSMB" table and checks its length field.
HalResult<Bytes> structure_table_from_raw(ByteSpan raw);

// The firmware-table call, as GetSystemFirmwareTable: returns the size of the table (size query
// when `buffer` is null or `size` too small) or 0 on failure.
using FirmwareTableCall =
    std::function<std::uint32_t(std::uint32_t provider, std::uint32_t id, std::uint8_t* buffer, std::uint32_t size)>;

// Size query, then read; a table that grew between the two is read once more with its new size.
HalResult<Bytes> read_rsmb_table(const FirmwareTableCall& call);

}  // namespace velarin::hal
