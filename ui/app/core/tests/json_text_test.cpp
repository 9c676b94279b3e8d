#include "velarin/ui/report/json_text.hpp"

#include <gtest/gtest.h>

namespace velarin::ui {
namespace {

using nlohmann::json;

std::string written(const json& tree) {
    auto text = write_indented_json(tree);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

TEST(WriteIndentedJson, IndentsSortsByBytesAndEndsWithoutLineFeed) {
    json tree = json::object();
    tree["b"] = json::array({1, json::object(), json::array()});
    tree["a"] = json{{"z", nullptr}, {"Z", true}, {"\xc3\xa9", false}};
    tree["c"] = json::object();
    EXPECT_EQ(written(tree),
              "{\n"
              "  \"a\": {\n"
              "    \"Z\": true,\n"
              "    \"z\": null,\n"
              "    \"\xc3\xa9\": false\n"
              "  },\n"
              "  \"b\": [\n"
              "    1,\n"
              "    {},\n"
              "    []\n"
              "  ],\n"
              "  \"c\": {}\n"
              "}");
}

TEST(WriteIndentedJson, EscapesOnlyQuotesBackslashAndControls) {
    const std::string in = "q\" b\\ \b\f\n\r\t \x01\x1f \x7f / caf\xc3\xa9 \xe2\x80\x94";
    EXPECT_EQ(written(json(in)), "\"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f \x7f / caf\xc3\xa9 \xe2\x80\x94\"");
}

TEST(WriteIndentedJson, ReplacesInvalidUtf8InsteadOfFailing) {
    EXPECT_EQ(written(json(std::string("a\xff"
                                       "b\xc3"))),
              "\"a\xef\xbf\xbd"
              "b\xef\xbf\xbd\"");
}

TEST(WriteIndentedJson, WritesNumbers) {
    struct Case {
        json value;
        const char* text;
    };
    const Case cases[] = {
        {json(25.0), "25.0"},
        {json(12.3), "12.3"},
        {json(0.0), "0.0"},
        {json(100.0), "100.0"},
        {json(33.3), "33.3"},
        {json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        {json(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
        {json(418u), "418"},
    };
    for (const Case& c : cases) EXPECT_EQ(written(c.value), c.text);
}

}  // namespace
}  // namespace velarin::ui
