#include "velarin/hal/firmware_source.hpp"

#include <gtest/gtest.h>

#include "velarin/hal/identity.hpp"

using namespace velarin::hal;

// Windows (and Wine, which builds the table from its host) answers the 'RSMB' firmware table.
TEST(WindowsFirmwareSource, ReadsAndParsesTheSystemTable) {
    const WindowsFirmwareSource source;
    auto table = source.read_firmware_table();
    ASSERT_TRUE(table.has_value()) << display_hal_error(table.error());
    EXPECT_FALSE(table->empty());

    auto identity = read_identity(source);
    ASSERT_TRUE(identity.has_value()) << display_hal_error(identity.error());
    auto systems = smbios_structures(*table, 1);
    ASSERT_TRUE(systems.has_value());
    EXPECT_FALSE(systems->empty());
}
