// The built velarin.exe as a console program under Wine: UTF-16 arguments, UTF-8 output with
// line feeds as written, and `detect` on the firmware table that Wine provides.
#include "velarin_process.hpp"

#include "texts.hpp"

#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/identity.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velarin::cli {
namespace {

using testing_support::Outcome;
using testing_support::run_velarin;

// The report's line for one identity value, as the report writes it.
std::string report_line(const char* key, const std::optional<std::string>& value) {
    return std::string("  \"") + key + "\": " + (value ? "\"" + *value + "\"" : std::string("null")) + ",\n";
}

TEST(Console, UsageIsWrittenByteForByte) {
    const Outcome outcome = run_velarin(L"");
    EXPECT_EQ(outcome.code, 2u);
    EXPECT_EQ(outcome.out, std::string(USAGE_TEXT) + "\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(Console, DetectReportsTheFirmwareIdentity) {
    CreateDirectoryW(L"C:\\profils-vides", nullptr);
    const Outcome outcome = run_velarin(L"detect --profiles C:\\profils-vides");
    ASSERT_EQ(outcome.code, 0u) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.out.starts_with("{\n  \"notice\": \"" + std::string(NOTICE_TEXT) + "\",\n")) << outcome.out;
    EXPECT_NE(outcome.out.find("\n  \"backend\": \"windows-native\",\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("\n  \"profiles_loaded\": 0,\n"), std::string::npos);

    // The same table, read in this process.
    const auto identity = hal::read_identity(hal::WindowsFirmwareSource());
    ASSERT_TRUE(identity.has_value()) << hal::display_hal_error(identity.error());
    EXPECT_NE(outcome.out.find(report_line("manufacturer", identity->manufacturer)), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find(report_line("mtm", identity->mtm)), std::string::npos);
    EXPECT_NE(outcome.out.find(report_line("bios_version", identity->raw.bios_version)), std::string::npos);
}

TEST(Console, ArgumentsAndPathsKeepTheirAccents) {
    ASSERT_TRUE(CreateDirectoryW(L"C:\\profils-é", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const Outcome written = run_velarin(L"profiles --profiles C:\\profils-é --out C:\\rapport-é.json");
    EXPECT_EQ(written.code, 0u) << written.err;
    EXPECT_EQ(written.out, "");
    HANDLE file = CreateFileW(L"C:\\rapport-é.json", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string report = testing_support::drain(file);
    CloseHandle(file);
    EXPECT_EQ(report, "{\n  \"notice\": \"" + std::string(NOTICE_TEXT) + "\",\n  \"profiles\": []\n}\n");

    const Outcome missing = run_velarin(L"profiles --profiles C:\\absent-é");
    EXPECT_EQ(missing.code, 1u);
    EXPECT_TRUE(missing.err.starts_with("erreur : profils (C:\\absent-é) : ")) << missing.err;
}

}  // namespace
}  // namespace velarin::cli
