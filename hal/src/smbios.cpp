#include "velarin/hal/smbios.hpp"

#include <string_view>

#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

constexpr std::uint8_t kEndOfTable = 127;

// One structure as it lies in the table.
struct StructureView {
    std::uint8_t type;
    ByteSpan formatted;  // header included
    ByteSpan strings;    // string set without its final double NUL (empty: no strings)
};

std::string_view as_chars(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Walks the structures up to type 127 or the end of the table; `visit` returns false to stop.
template <class Visit>
HalResult<void> walk_views(ByteSpan table, Visit&& visit) {
    const std::size_t n = table.size();
    std::size_t p = 0;
    while (p + 4 <= n) {
        const std::size_t f = table[p + 1];
        if (f < 4 || p + f > n)
            return std::unexpected(HalError::invalid_data("structure SMBIOS invalide à l'offset " + std::to_string(p)));
        const std::size_t e = p + f;
        if (e + 1 >= n) return std::unexpected(HalError::invalid_data("section de chaînes SMBIOS non terminée"));
        std::size_t i = 0;
        while (e + i + 1 < n && !(table[e + i] == 0 && table[e + i + 1] == 0)) ++i;
        if (e + i + 1 >= n) return std::unexpected(HalError::invalid_data("section de chaînes SMBIOS non terminée"));
        const std::uint8_t type = table[p];
        if (type == kEndOfTable) return {};
        if (!visit(StructureView{type, table.subspan(p, f), table.subspan(e, i)})) return {};
        p = e + i + 2;
    }
    return {};
}

std::optional<std::string> trimmed_or_absent(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// The string whose number is stored at `offset` of the formatted area.
std::optional<std::string> string_field(ByteSpan formatted, const std::vector<std::string>& strings,
                                        std::size_t offset) {
    if (offset >= formatted.size()) return std::nullopt;
    const std::size_t k = formatted[offset];
    if (k == 0 || k > strings.size()) return std::nullopt;
    return trimmed_or_absent(strings[k - 1]);
}

template <class T>
std::optional<T> little_endian_at(const Bytes& area, std::size_t offset) {
    if (offset > area.size() || area.size() - offset < sizeof(T)) return std::nullopt;
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(area[offset + i]) << (8 * i));
    return value;
}

}  // namespace

std::vector<std::string> split_string_set(ByteSpan strings) {
    std::vector<std::string> out;
    const std::string_view text = as_chars(strings);
    std::size_t start = 0;
    for (;;) {
        const std::size_t nul = text.find('\0', start);
        out.push_back(
            utf8_lossy(text.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start)));
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    return out;
}

HalResult<SmbiosStrings> parse_smbios(ByteSpan table) {
    SmbiosStrings out;
    bool seen[3] = {false, false, false};
    auto result = walk_views(table, [&](const StructureView& s) {
        if (s.type > 2 || seen[s.type]) return true;
        seen[s.type] = true;
        const std::vector<std::string> strings =
            s.strings.empty() ? std::vector<std::string>{} : split_string_set(s.strings);
        const auto field = [&](std::size_t offset) { return string_field(s.formatted, strings, offset); };
        switch (s.type) {
            case 0:
                out.bios_vendor = field(0x04);
                out.bios_version = field(0x05);
                out.bios_release_date = field(0x08);
                break;
            case 1:
                out.manufacturer = field(0x04);
                out.product_name = field(0x05);
                out.version = field(0x06);
                out.serial_number = field(0x07);
                out.family = field(0x1A);
                break;
            default:
                out.baseboard_product = field(0x05);
                break;
        }
        return true;
    });
    if (!result) return std::unexpected(std::move(result.error()));
    return out;
}

std::optional<std::uint8_t> SmbiosStructure::byte_at(std::size_t offset) const {
    return little_endian_at<std::uint8_t>(formatted, offset);
}
std::optional<std::uint16_t> SmbiosStructure::word_at(std::size_t offset) const {
    return little_endian_at<std::uint16_t>(formatted, offset);
}
std::optional<std::uint32_t> SmbiosStructure::dword_at(std::size_t offset) const {
    return little_endian_at<std::uint32_t>(formatted, offset);
}
std::optional<std::uint64_t> SmbiosStructure::qword_at(std::size_t offset) const {
    return little_endian_at<std::uint64_t>(formatted, offset);
}
std::optional<std::string> SmbiosStructure::string_at(std::size_t offset) const {
    return string_field(formatted, strings, offset);
}

namespace {

SmbiosStructure copy_structure(const StructureView& s) {
    SmbiosStructure structure;
    structure.type = s.type;
    structure.formatted.assign(s.formatted.begin(), s.formatted.end());
    structure.handle = structure.word_at(2).value_or(0);
    if (!s.strings.empty()) structure.strings = split_string_set(s.strings);
    return structure;
}

}  // namespace

HalResult<void> walk_smbios(ByteSpan table, const std::function<bool(const SmbiosStructure&)>& visit) {
    return walk_views(table, [&](const StructureView& s) { return visit(copy_structure(s)); });
}

HalResult<std::vector<SmbiosStructure>> smbios_structures(ByteSpan table, std::uint8_t type) {
    std::vector<SmbiosStructure> out;
    auto result = walk_views(table, [&](const StructureView& s) {
        if (s.type != type) return true;
        out.push_back(copy_structure(s));
        return true;
    });
    if (!result) return std::unexpected(std::move(result.error()));
    return out;
}

}  // namespace velarin::hal
