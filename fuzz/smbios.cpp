// Feeds arbitrary bytes to the SMBIOS reader: as a structure table, as a raw firmware table and
// as the answers of a firmware-table call. Every malformed input must give an error, never a
// crash or a read past the buffer.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "velarin/hal/identity.hpp"
#include "velarin/hal/smbios.hpp"

using namespace velarin::hal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copy into an exact-size heap buffer so that the sanitizer sees any over-read.
    const Bytes table(data, data + size);
    const ByteSpan bytes(table);

    if (auto strings = parse_smbios(bytes)) {
        const MachineIdentity identity = build_identity(*strings);
        (void)identity;
    }
    if (size > 0) {
        if (auto structures = smbios_structures(bytes, table[0])) {
            for (const SmbiosStructure& s : *structures)
                for (std::size_t offset = 0; offset < s.formatted.size() + 8; ++offset) {
                    (void)s.string_at(offset);
                    (void)s.qword_at(offset);
                    (void)s.dword_at(offset);
                }
        }
    }
    if (auto stripped = structure_table_from_raw(bytes)) (void)parse_smbios(*stripped);

    // A firmware-table call whose answers come from the first bytes of the input.
    std::uint32_t answers[3] = {};
    std::memcpy(answers, data, std::min(size, sizeof answers));
    for (auto& a : answers) a %= 4096;
    std::size_t call = 0;
    auto raw = read_rsmb_table([&](std::uint32_t, std::uint32_t, std::uint8_t* buffer, std::uint32_t capacity) {
        const std::uint32_t answer = call < 3 ? answers[call] : 0;
        ++call;
        if (buffer != nullptr && answer <= capacity) std::memcpy(buffer, data, std::min<std::size_t>(answer, size));
        return answer;
    });
    (void)raw;
    return 0;
}
