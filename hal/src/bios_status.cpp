// Which catalogue entry describes the machine, and whether its BIOS is the newest release.
#include "velarin/hal/catalog.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Position of the release whose identifier is `id` (ASCII case folded), or nothing.
std::optional<std::size_t> release_index(const CatalogEntry& entry, std::string_view id) {
    for (std::size_t i = 0; i < entry.releases.size(); ++i)
        if (equals_ignore_ascii_case(entry.releases[i].bios_id, id)) return i;
    return std::nullopt;
}

// The first run of non-white-space characters of an already trimmed text.
std::string_view first_word(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (trim_unicode(rest).size() != rest.size()) return text.substr(0, i);
    }
    return text;
}

}  // namespace

const CatalogEntry* find_catalog_entry(const Catalog& catalog, const std::optional<std::string>& mtm,
                                       const std::optional<std::string>& model) {
    if (mtm) {
        const std::string_view code = trim_unicode(*mtm);
        if (!code.empty())
            for (const CatalogEntry& entry : catalog.entries)
                for (const std::string& listed : entry.mtm)
                    if (equals_ignore_ascii_case(listed, code)) return &entry;
    }
    if (model) {
        const std::string name = to_upper_ascii(*model);
        for (const CatalogEntry& entry : catalog.entries)
            for (const std::string& text : entry.model_contains)
                if (name.find(to_upper_ascii(text)) != std::string::npos) return &entry;
    }
    return nullptr;
}

BiosStatus bios_status(const CatalogEntry& entry, std::string_view installed) {
    const std::string_view trimmed = trim_unicode(installed);
    std::optional<std::size_t> index = release_index(entry, trimmed);
    // Firmware often reports the identifier followed by the readable version: "R02ET71W (1.44 )".
    if (!index) {
        const std::string_view word = first_word(trimmed);
        if (word.size() != trimmed.size()) index = release_index(entry, word);
    }
    if (!index) return BiosStatus::NotListed;
    return *index + 1 == entry.releases.size() ? BiosStatus::UpToDate : BiosStatus::UpdateAvailable;
}

}  // namespace velarin::hal
