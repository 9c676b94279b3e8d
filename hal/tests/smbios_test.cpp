#include "velarin/hal/smbios.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "smbios_builder.hpp"

using namespace velarin::hal;
using namespace velarin::hal::testing;

namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

Bytes sample_x260_table() {
    std::ifstream in(VELARIN_TESTDATA "/machines/thinkpad-x260/sys/firmware/dmi/tables/DMI", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

HalError error_of(const Bytes& table) {
    auto parsed = parse_smbios(table);
    EXPECT_FALSE(parsed.has_value());
    return parsed ? HalError{} : parsed.error();
}

}  // namespace

TEST(Smbios, SampleMachineTable) {
    const Bytes table = sample_x260_table();
    ASSERT_FALSE(table.empty());
    auto parsed = parse_smbios(table);
    ASSERT_TRUE(parsed.has_value()) << display_hal_error(parsed.error());
    EXPECT_EQ(parsed->bios_vendor, "LENOVO");
    EXPECT_EQ(parsed->bios_version, "R02ET71W (1.44 )");
    EXPECT_EQ(parsed->bios_release_date, "07/08/2019");
    EXPECT_EQ(parsed->manufacturer, "LENOVO");
    EXPECT_EQ(parsed->product_name, "20F6CTO1WW");
    EXPECT_EQ(parsed->version, "ThinkPad X260");
    EXPECT_EQ(parsed->family, "ThinkPad X260");
    EXPECT_TRUE(parsed->serial_number.has_value());
    EXPECT_EQ(parsed->baseboard_product, "20F6CTO1WW");
}

TEST(Smbios, ShortTablesAndMissingEndAreValid) {
    for (std::size_t n = 0; n < 4; ++n) {
        auto parsed = parse_smbios(Bytes(n, 0x01));
        ASSERT_TRUE(parsed.has_value()) << n;
        EXPECT_EQ(*parsed, SmbiosStrings{});
    }
    const Bytes system = smbios_system(0x1B, {"LENOVO", "20F6CTO1WW", "ThinkPad X260", "SN", "ThinkPad X260"});
    for (const Bytes& stray : {Bytes{}, Bytes{0xAA}, Bytes{1, 2}, Bytes{1, 2, 3}}) {
        Bytes table = system;  // no type 127, then 0 to 3 stray bytes
        table.insert(table.end(), stray.begin(), stray.end());
        auto parsed = parse_smbios(table);
        ASSERT_TRUE(parsed.has_value()) << stray.size();
        EXPECT_EQ(parsed->manufacturer, "LENOVO");
    }
}

TEST(Smbios, MalformedStructuresNameTheirOffset) {
    // Formatted-area length below 4 at the very start.
    EXPECT_EQ(error_of({1, 3, 0, 0, 0, 0}), HalError::invalid_data("structure SMBIOS invalide à l'offset 0"));
    // Good structures first, a bad one at byte 78.
    Bytes table = smbios_table({smbios_structure(0x80, std::vector<std::uint8_t>(72, 0)), Bytes{4, 0x40, 0, 0, 0, 0}});
    ASSERT_EQ(table.size(), 78u + 6u);
    EXPECT_EQ(error_of(table), HalError::invalid_data("structure SMBIOS invalide à l'offset 78"));
    // A formatted area past the end of the table.
    EXPECT_EQ(error_of({1, 0x1B, 0, 0, 1, 2}), HalError::invalid_data("structure SMBIOS invalide à l'offset 0"));
}

TEST(Smbios, UnterminatedStringSets) {
    const HalError unterminated = HalError::invalid_data("section de chaînes SMBIOS non terminée");
    EXPECT_EQ(error_of({1, 4, 0, 0}), unterminated);                  // area ends at the end of the table
    EXPECT_EQ(error_of({1, 4, 0, 0, 0}), unterminated);               // one byte before it
    EXPECT_EQ(error_of({1, 4, 0, 0, 'a', 0, 'b', 0}), unterminated);  // no double NUL at all
    EXPECT_EQ(error_of({1, 4, 0, 0, 'a', 'b', 'c', 0}), unterminated);
}

TEST(Smbios, FormattedAreaLengthBoundsFields) {
    const std::vector<std::string> strings = {"LENOVO", "20F6CTO1WW", "ThinkPad X260", "PC0KX1ZA", "ThinkPad X260"};
    auto v21 = parse_smbios(smbios_system(0x19, strings));
    ASSERT_TRUE(v21.has_value());
    EXPECT_EQ(v21->manufacturer, "LENOVO");
    EXPECT_EQ(v21->product_name, "20F6CTO1WW");
    EXPECT_EQ(v21->version, "ThinkPad X260");
    EXPECT_EQ(v21->serial_number, "PC0KX1ZA");
    EXPECT_EQ(v21->family, std::nullopt);
    auto v24 = parse_smbios(smbios_system(0x1B, strings));
    ASSERT_TRUE(v24.has_value());
    EXPECT_EQ(v24->family, "ThinkPad X260");

    // Type 0 of length 4 has no string field; of length 8, vendor and version but no date.
    auto bare = parse_smbios(smbios_structure(0, {}, {"LENOVO"}));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(*bare, SmbiosStrings{});
    auto short_bios = parse_smbios(smbios_structure(0, {1, 2, 0, 0}, {"LENOVO", "R02ET71W", "07/08/2019"}));
    ASSERT_TRUE(short_bios.has_value());
    EXPECT_EQ(short_bios->bios_vendor, "LENOVO");
    EXPECT_EQ(short_bios->bios_version, "R02ET71W");
    EXPECT_EQ(short_bios->bios_release_date, std::nullopt);
}

TEST(Smbios, StringNumbersAndValues) {
    // Baseboard product at 0x05: number 0, out of range, blank, padded, invalid UTF-8.
    const struct {
        std::uint8_t number;
        std::vector<std::string> strings;
        std::optional<std::string> product;
    } cases[] = {
        {0, {"X"}, std::nullopt},
        {3, {"A", "B"}, std::nullopt},
        {2, {"A", "   "}, std::nullopt},
        {2, {"A", " \t20F6CTO1WW  "}, "20F6CTO1WW"},
        {1,
         {"Board\xFF"
          "X"},
         "Board" + kFFFD + "X"},
        {2, {"", "Second"}, "Second"},  // an empty first string still counts as number 1
    };
    for (const auto& c : cases) {
        auto parsed = parse_smbios(smbios_structure(2, {0, c.number}, c.strings));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->baseboard_product, c.product) << int(c.number);
    }
}

TEST(Smbios, FirstStructureOfEachTypeCounts) {
    const Bytes table = smbios_table({
        smbios_system(0x1B, {"First", "20F6CTO1WW", " ", "SN", "F"}),  // version blank
        smbios_system(0x1B, {"Second", "20F7", "Version 2", "SN2", "F2"}), smbios_end(),
        Bytes{1, 2, 0, 0},  // malformed, but after the end marker
    });
    auto parsed = parse_smbios(table);
    ASSERT_TRUE(parsed.has_value()) << display_hal_error(parsed.error());
    EXPECT_EQ(parsed->manufacturer, "First");
    EXPECT_EQ(parsed->version, std::nullopt);
}

TEST(Smbios, SplitStringSet) {
    const std::string bytes("a\0\0b\xFF", 5);
    const auto pieces = split_string_set(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b" + kFFFD}));
    EXPECT_EQ(split_string_set({}), std::vector<std::string>{""});
}

TEST(Smbios, StructuresOfOneType) {
    auto modules = smbios_structures(sample_x260_table(), 17);
    ASSERT_TRUE(modules.has_value());
    ASSERT_EQ(modules->size(), 2u);
    const SmbiosStructure& dimm = modules->front();
    EXPECT_EQ(dimm.type, 17);
    EXPECT_EQ(dimm.handle, 0x0013);
    EXPECT_EQ(dimm.word_at(0x0C), 8192);  // size in MB
    EXPECT_EQ(dimm.byte_at(0x12), 0x1A);  // DDR4
    EXPECT_EQ(dimm.word_at(0x15), 2133);  // speed
    EXPECT_EQ(dimm.string_at(0x10), "ChannelA-DIMM0");
    EXPECT_EQ(dimm.string_at(0x17), "Samsung");
    EXPECT_EQ(dimm.string_at(0x1A), "M471A1K43BB1-CRC");
    EXPECT_EQ(dimm.word_at(dimm.formatted.size() - 1), std::nullopt);  // past the area
    EXPECT_EQ(dimm.qword_at(1000), std::nullopt);

    auto boards = smbios_structures(sample_x260_table(), 2);
    ASSERT_TRUE(boards.has_value());
    ASSERT_EQ(boards->size(), 1u);
    EXPECT_EQ(boards->front().string_at(0x04), "LENOVO");

    // The same errors as parse_smbios; the walk stops where the visitor says.
    EXPECT_FALSE(smbios_structures(Bytes{1, 3, 0, 0, 0, 0}, 1).has_value());
    int visited = 0;
    ASSERT_TRUE(walk_smbios(sample_x260_table(), [&](const SmbiosStructure&) { return ++visited < 3; }).has_value());
    EXPECT_EQ(visited, 3);
}
