#include <gtest/gtest.h>

#include <algorithm>

#include "velarin/hal/smbios.hpp"

using namespace velarin::hal;

namespace {

Bytes raw_table(std::uint32_t length_field, std::size_t body) {
    Bytes raw = {0, 3, 0, 0};
    for (int i = 0; i < 4; ++i) raw.push_back(static_cast<std::uint8_t>(length_field >> (8 * i)));
    for (std::size_t i = 0; i < body; ++i) raw.push_back(static_cast<std::uint8_t>(i));
    return raw;
}

// A firmware-table call that answers the size query with `sizes[0]` and each read with the
// next entry of `sizes`, copying `raw` when the buffer is large enough.
struct FakeFirmware {
    Bytes raw;
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> buffer_sizes;
    std::size_t call = 0;

    std::uint32_t operator()(std::uint32_t provider, std::uint32_t id, std::uint8_t* buffer, std::uint32_t size) {
        EXPECT_EQ(provider, kRsmbProvider);
        EXPECT_EQ(id, 0u);
        if (buffer) buffer_sizes.push_back(size);
        const std::uint32_t answer = call < sizes.size() ? sizes[call] : 0;
        ++call;
        if (buffer && answer <= size && !raw.empty())
            std::copy_n(raw.begin(), std::min<std::size_t>(answer, raw.size()), buffer);
        return answer;
    }
};

HalResult<Bytes> read_with(FakeFirmware& fake) {
    return read_rsmb_table(
        [&](std::uint32_t p, std::uint32_t i, std::uint8_t* b, std::uint32_t s) { return fake(p, i, b, s); });
}

}  // namespace

TEST(FirmwareTable, HeaderIsStrippedAndChecked) {
    auto table = structure_table_from_raw(raw_table(3, 5));
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, (Bytes{0, 1, 2}));
    EXPECT_EQ(structure_table_from_raw(raw_table(0, 0)), Bytes{});
    EXPECT_EQ(structure_table_from_raw(Bytes(7, 0)).error(), HalError::invalid_data("en-tête RSMB trop court"));
    EXPECT_EQ(structure_table_from_raw(raw_table(6, 5)).error(), HalError::invalid_data("longueur RSMB incohérente"));
    // A length near 2^32 must not wrap around.
    EXPECT_EQ(structure_table_from_raw(raw_table(0xFFFFFFFF, 5)).error(),
              HalError::invalid_data("longueur RSMB incohérente"));
}

TEST(FirmwareTable, SizeQueryThenRead) {
    FakeFirmware fake{raw_table(4, 4), {12, 12}};
    auto table = read_with(fake);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, (Bytes{0, 1, 2, 3}));

    FakeFirmware absent{{}, {0}};
    EXPECT_EQ(read_with(absent).error(), HalError::unavailable("table RSMB absente"));
    FakeFirmware refused{raw_table(4, 4), {12, 0}};
    EXPECT_EQ(read_with(refused).error(), HalError::access_denied("lecture de la table RSMB refusée"));
}

TEST(FirmwareTable, GrowingTableIsReadOnceMore) {
    // The size query says 10, the first read needs 14: the second read gets a 14-byte buffer.
    FakeFirmware grew{raw_table(6, 6), {10, 14, 14}};
    auto table = read_with(grew);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, (Bytes{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(grew.buffer_sizes, (std::vector<std::uint32_t>{10, 14}));

    // Growing twice fails as a refused read; so does a failing retry.
    FakeFirmware keeps_growing{raw_table(6, 6), {10, 14, 18}};
    EXPECT_EQ(read_with(keeps_growing).error(), HalError::access_denied("lecture de la table RSMB refusée"));
    EXPECT_EQ(keeps_growing.call, 3u);
    FakeFirmware retry_fails{raw_table(6, 6), {10, 14, 0}};
    EXPECT_EQ(read_with(retry_fails).error(), HalError::access_denied("lecture de la table RSMB refusée"));
}
