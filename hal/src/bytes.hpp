// Little-endian field reads from byte buffers, for the decoders of outside records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velarin::hal {

template <class T>
T read_le(std::span<const std::byte> bytes, std::size_t offset) {
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<U>(static_cast<U>(std::to_integer<unsigned char>(bytes[offset + i])) << (8 * i));
    }
    return static_cast<T>(value);
}

}  // namespace velarin::hal
