#include "velarin/hal/keyboard_protocol.hpp"

#include <gtest/gtest.h>

namespace {

using namespace velarin::hal;

TEST(KeyboardProtocol, RequestLines) {
    EXPECT_EQ(keyboard_read_request(), "{\"op\":\"keyboard_read\"}\n");
    EXPECT_EQ(keyboard_read_request().size(), 23u);
    EXPECT_EQ(keyboard_write_request(2), "{\"op\":\"keyboard_write\",\"level\":2}\n");
}

TEST(KeyboardProtocol, ReplyLinesAreSortedAndCompact) {
    EXPECT_EQ(
        keyboard_reply_json({true, KeyboardSource::ThinkPadPm, 1, 2}),
        R"({"applied":true,"available":true,"known":true,"level":1,"max_level":2,"reason":"","source":"thinkpad-pm"})");
    EXPECT_EQ(
        error_reply_json("échec \"x\"\nsuite\\"),
        R"({"applied":false,"available":false,"known":false,"level":0,"max_level":0,"reason":"échec \"x\"\nsuite\\","source":""})");
    // Invalid UTF-8 in an error text cannot break the reply.
    EXPECT_NE(error_reply_json("\xff").find("\"reason\":\"\xEF\xBF\xBD\""), std::string::npos);
}

TEST(KeyboardProtocol, SourceNames) {
    for (auto source :
         {KeyboardSource::Hid, KeyboardSource::LenovoWmi, KeyboardSource::ThinkPadPm, KeyboardSource::Framework}) {
        EXPECT_EQ(keyboard_source_from_name(keyboard_source_name(source)), source);
    }
    EXPECT_EQ(keyboard_source_name(KeyboardSource::LenovoWmi), "lenovo-wmi");
    EXPECT_FALSE(keyboard_source_from_name("HID"));
    EXPECT_FALSE(keyboard_source_from_name(""));
}

TEST(KeyboardProtocol, ReadsRepliesInEitherKeyOrder) {
    const auto sorted = read_keyboard_json(keyboard_reply_json({true, KeyboardSource::Hid, 1, 2}));
    const auto script = read_keyboard_json(
        R"({"available":true,"known":true,"level":1,"max_level":2,"source":"hid","applied":true,"verified":false,"reason":""})");
    ASSERT_TRUE(sorted) << sorted.error();
    ASSERT_TRUE(script) << script.error();
    EXPECT_EQ(*sorted, *script);
    EXPECT_EQ(*script, (KeyboardJson{true, true, 1, 2, "hid", true, ""}));

    const auto no_reason =
        read_keyboard_json(R"({"available":false,"known":false,"level":0,"max_level":0,"source":"","applied":false})");
    ASSERT_TRUE(no_reason) << no_reason.error();
    EXPECT_EQ(no_reason->reason, "");
}

TEST(KeyboardProtocol, BadRepliesAreRefused) {
    const std::string head = R"({"available":true,"known":true,"max_level":2,"applied":true,)";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {head + R"("level":1})", "missing field `source` at line 1 column 70"},
        {head + R"("source":"hid","level":300})", "invalid value: integer `300`, expected u8 at line 1 column 86"},
        {head + R"("source":"hid","level":2.0})",
         "invalid type: floating point `2.0`, expected u8 at line 1 column 86"},
        {head + R"("source":"hid","level":-1})", "invalid value: integer `-1`, expected u8 at line 1 column 85"},
        {head + R"("source":"hid","level":1,"level":1})", "duplicate field `level` at line 1 column 92"},
        {head + R"("source":"hid","level":1,"reason":null})",
         "invalid type: null, expected a string at line 1 column 98"},
        {head + R"("source":null,"level":1})", "invalid type: null, expected a string at line 1 column 73"},
        {head + R"("source":"hid","level":1} ok)", "trailing characters at line 1 column 87"},
        {head + R"("source":"hid","lev)", "EOF while parsing a string at line 1 column 79"},
        {"[]", "invalid length 0, expected struct KeyboardJson with 7 elements at line 1 column 2"},
    };
    for (const Case& c : cases) {
        const auto reply = read_keyboard_json(c.text);
        ASSERT_FALSE(reply) << c.text;
        EXPECT_EQ(reply.error(), c.message) << c.text;
    }
}

TEST(KeyboardProtocol, ServerDecodesRequests) {
    struct Case {
        std::string bytes;
        std::expected<KeyboardRequest, std::string> result;
    };
    const Case cases[] = {
        {keyboard_read_request(), KeyboardRequest{KeyboardOp::Read, 0}},
        {"  {\"op\":\"keyboard_read\",\"level\":\"x\",\"extra\":[1]} \r\n", KeyboardRequest{KeyboardOp::Read, 0}},
        {keyboard_write_request(1), KeyboardRequest{KeyboardOp::Write, 1}},
        {R"({"op":"keyboard_write","level":7})", KeyboardRequest{KeyboardOp::Write, 2}},
        {R"({"op":"keyboard_write","level":18446744073709551615})", KeyboardRequest{KeyboardOp::Write, 2}},
        {R"({"op":"keyboard_write","level":-1})", std::unexpected("niveau manquant")},
        {R"({"op":"keyboard_write","level":1.5})", std::unexpected("niveau manquant")},
        {R"({"op":"keyboard_write","level":1e0})", std::unexpected("niveau manquant")},
        {R"({"op":"keyboard_write","level":"1"})", std::unexpected("niveau manquant")},
        {R"({"op":"keyboard_write"})", std::unexpected("niveau manquant")},
        {R"({"level":1})", std::unexpected("opération inconnue : ")},
        {R"({"op":5})", std::unexpected("opération inconnue : ")},
        {R"(["keyboard_read"])", std::unexpected("opération inconnue : ")},
        {R"({"op":"reboot"})", std::unexpected("opération inconnue : reboot")},
        {"{\"op\":\"keyboard_read\"",
         std::unexpected("requête illisible : EOF while parsing an object at line 1 column 21")},
        {"{\"op\":\"keyboard_read\"}\n{}",
         std::unexpected("requête illisible : trailing characters at line 2 column 1")},
        {"{\"op\":\"\xff\"}", std::unexpected("requête non UTF-8")},
        {R"({"op":"keyboard_read","op":"keyboard_write","level":0})",
         std::unexpected("requête illisible : duplicate field `op` at line 1 column 26")},
        {R"({"op":"keyboard_write","level":0,"level":1})",
         std::unexpected("requête illisible : duplicate field `level` at line 1 column 40")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_keyboard_request(c.bytes), c.result) << c.bytes;
    }
}

}  // namespace
