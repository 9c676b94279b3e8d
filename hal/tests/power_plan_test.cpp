// Reading powercfg's output and validating plan GUIDs.
#include "velarin/hal/power_plan.hpp"

#include <gtest/gtest.h>

using namespace velarin::hal;

TEST(ActiveScheme, FirstQualifyingPiece) {
    const auto not_found = std::unexpected(HalError::invalid_data("GUID du plan actif introuvable"));
    struct Case {
        std::string output;
        HalResult<std::string> expected;
    };
    const Case cases[] = {
        {"Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  (Balanced)\r\n",
         "381b4222-f694-41f0-9685-ff5bb260df2e"},
        {"GUID du mode de gestion de l'alimentation : 381B4222-F694-41F0-9685-FF5BB260DF2E  (Utilisation normale)",
         "381B4222-F694-41F0-9685-FF5BB260DF2E"},                                          // case kept
        {"----abcdef0123456789abcdef0123456789", "----abcdef0123456789abcdef0123456789"},  // hyphens anywhere
        {"GUID:(381b4222-f694-41f0-9685-ff5bb260df2e)", not_found},                        // glued to a parenthesis
        {"GUID: 381b4222-f694-41f0-9685-ff5bb260df2e)", not_found},                        // 37 characters in one piece
        {"GUID: 381b4222-f694-41f0-9685-ff5bb260df2", not_found},                          // 35 characters
        {"GUID: 381b4222-f694-41f0-9685-ff5bb260df2ee", not_found},                        // 37 characters
        {"GUID: 381b4222f694-41f0-9685-ff5bb260df2e0", not_found},                         // three hyphens
        {"GUID: 381b4222-f694-41f0-9685-ff5bb260dg2e", not_found},                         // not hexadecimal
        {"\xC2\xA0"
         "381b4222-f694-41f0-9685-ff5bb260df2e\xE3\x80\x80",
         "381b4222-f694-41f0-9685-ff5bb260df2e"},
        {"\xFF"
         "381b4222-f694-41f0-9685-ff5bb260df2e",
         not_found},  // U+FFFD is not white space
        {"a 00000000-0000-0000-0000-000000000000 381b4222-f694-41f0-9685-ff5bb260df2e",
         "00000000-0000-0000-0000-000000000000"},
        {"", not_found},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_active_scheme(c.output), c.expected) << c.output;
}

TEST(PlanGuid, Validation) {
    for (const char* good : {"381b4222-f694-41f0-9685-ff5bb260df2e", "8C5E7FDA-E8BF-4A96-9A85-A6E23A8C635C"}) {
        EXPECT_TRUE(is_plan_guid(good)) << good;
    }
    for (const char* bad : {"", "{381b4222-f694-41f0-9685-ff5bb260df2e}", "381b4222-f694-41f0-9685-ff5bb260df2",
                            "----381b4222f69441f09685ff5bb260df2e", "381b4222-f694-41f0-9685-ff5bb260df2g",
                            "/setactive", "SCHEME_MIN", "381b4222-f694-41f0-9685-ff5bb260df2e /h"}) {
        EXPECT_FALSE(is_plan_guid(bad)) << bad;
    }
}
