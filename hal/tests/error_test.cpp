#include "velarin/hal/error.hpp"

#include <gtest/gtest.h>

using velarin::hal::HalError;

TEST(HalError, DisplayTextIsPrefixPlusMessage) {
    EXPECT_EQ(display_hal_error(HalError::invalid_data("GUID du plan actif introuvable")),
              "données invalides : GUID du plan actif introuvable");
    EXPECT_EQ(display_hal_error(HalError::access_denied("x")), "accès refusé : x");
    EXPECT_EQ(display_hal_error(HalError::unavailable("")), "ressource non disponible : ");
}

TEST(HalError, CodeFormats) {
    using namespace velarin::hal;
    EXPECT_EQ(hex_status(0x800007D2u), "0x800007d2");
    EXPECT_EQ(hex_status(5), "0x00000005");
    EXPECT_EQ(ntstatus_suffix(0xC0000022u), "(NTSTATUS 0xc0000022)");
    EXPECT_EQ(pdh_message("lecture GPU", 0x800007D2u), "lecture GPU (PDH 0x800007d2)");
    EXPECT_EQ(exit_code_text(1), "exit code: 1");
    EXPECT_EQ(exit_code_text(0xC0000005u), "exit code: 0xc0000005");
    EXPECT_EQ(call_failed("GetSystemTimes"), "GetSystemTimes a échoué");
}
