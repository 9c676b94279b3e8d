#include <gtest/gtest.h>

#include "velarin/hal/profile.hpp"

using namespace velarin::hal;

namespace {

std::string with_access(std::string_view access) {
    return "schema_version = 1\nid = 'p'\ndisplay_name = ''\nscope = 'model'\nmatches = {}\n"
           "[[capabilities]]\nid = 'c'\nlabel = ''\nconfidence = 'assumed'\nsources = ['s']\naccess = " +
           std::string(access) + "\n";
}

}  // namespace

TEST(AccessDescriptor, ValidForms) {
    const struct {
        std::string_view written;
        Access access;
    } cases[] = {
        {"{ method = 'msr', address = 0x1A2 }", {Access::Msr{418}}},
        {"{ address = 4294967295, method = 'msr' }", {Access::Msr{4294967295u}}},
        {"{ method = 'ec', offset = 0 }", {Access::Ec{0}}},
        {"{ method = 'ec', offset = 0o377 }", {Access::Ec{255}}},
        {"{ method = 'wmi', class = 'LENOVO_X', property = '' }", {Access::Wmi{"LENOVO_X", ""}}},
        {"{ method = 'acpi', path = '\\_SB.PCI0' }", {Access::Acpi{"\\_SB.PCI0"}}},
        {"{ method = 'platform_profile' }", {Access::PlatformProfile{}}},
        {"{ method = 'platform_profile', anything = [1, 'x'] }", {Access::PlatformProfile{}}},
        {"['ec', 147]", {Access::Ec{147}}},
        {"['wmi', 'C', 'P']", {Access::Wmi{"C", "P"}}},
        {"['platform_profile']", {Access::PlatformProfile{}}},
    };
    for (const auto& c : cases) {
        auto read = read_profile_document(with_access(c.written));
        ASSERT_TRUE(read.has_value()) << c.written << ": " << read.error().text();
        EXPECT_EQ(read->capabilities[0].access, c.access) << c.written;
    }
    // A descriptor written as a sub-table of the capability.
    auto table = read_profile_document(
        "schema_version = 1\nid = 'p'\ndisplay_name = ''\nscope = 'model'\nmatches = {}\n"
        "[[capabilities]]\nid = 'c'\nlabel = ''\nconfidence = 'assumed'\nsources = ['s']\n"
        "[capabilities.access]\naddress = 16\nmethod = 'msr'\n");
    ASSERT_TRUE(table.has_value()) << table.error().text();
    EXPECT_EQ(table->capabilities[0].access, Access{Access::Msr{16}});
}

TEST(AccessDescriptor, Faults) {
    const struct {
        std::string_view written;
        std::string_view fault;
    } cases[] = {
        {"{ method = 'ec', offset = 256 }", "invalid value: integer `256`, expected u8"},
        {"{ method = 'ec', offset = -1 }", "invalid value: integer `-1`, expected u8"},
        {"{ method = 'msr', address = 4294967296 }", "invalid value: integer `4294967296`, expected u32"},
        {"{ method = 'msr', address = '1' }", "invalid type: string \"1\", expected u32"},
        {"{ method = 'MSR', address = 1 }",
         "unknown variant `MSR`, expected one of `msr`, `ec`, `wmi`, `acpi`, `platform_profile`"},
        {"{ method = 'platform-profile' }",
         "unknown variant `platform-profile`, expected one of `msr`, `ec`, `wmi`, `acpi`, `platform_profile`"},
        {"{ method = 'wmi', class = 'C' }", "missing field `property`"},
        {"{ method = 'wmi', class = 'C', property = 'P', namespace = 'root' }",
         "unknown field `namespace`, expected `class` or `property`"},
        {"{ method = 'acpi', path = 5 }", "invalid type: integer `5`, expected a string"},
        {"{ address = 1 }", "missing field `method`"},
        {"'msr'", "invalid type: string \"msr\", expected internally tagged enum Access"},
        {"[]", "missing field `method`"},
        {"['msr']", "invalid length 0, expected struct variant Access::Msr with 1 element"},
        {"['wmi', 'C']", "invalid length 1, expected struct variant Access::Wmi with 2 elements"},
        {"['msr', 16, 17]", "invalid length 2, expected struct variant Access::Msr with 1 element"},
        {"['acpi']", "invalid length 0, expected struct variant Access::Acpi with 1 element"},
        {"['platform_profile', 1]", "invalid length 1, expected unit variant Access::PlatformProfile"},
        {"['ec', 'x']", "invalid type: string \"x\", expected u8"},
    };
    for (const auto& c : cases) {
        auto read = read_profile_document(with_access(c.written));
        ASSERT_FALSE(read.has_value()) << c.written;
        EXPECT_EQ(read.error().message, c.fault) << c.written;
        EXPECT_EQ(read.error().position.line, 11u) << c.written;
    }
}
