#include "velarin/hal/json_record.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Point {
    std::string label;
    std::uint32_t x = 0;
    std::optional<std::int32_t> y;
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace

namespace velarin::hal::json {
template <>
struct RecordFields<Point> {
    static constexpr std::string_view name = "Point";
    static constexpr auto fields =
        std::tuple{field("label", &Point::label), field("x", &Point::x), field("y", &Point::y)};
};
}  // namespace velarin::hal::json

namespace {

using velarin::hal::json::read_json;

TEST(JsonRecord, ReadsObjectsInAnyOrderAndSkipsUnknownKeys) {
    const auto p = read_json<Point>(R"({"x": 3, "extra": {"a": [1, {"b": null}], "c": "d"}, "label": "é\n", "y": -4})");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(*p, (Point{"é\n", 3, -4}));

    const auto without_y = read_json<Point>(R"({"label":"a","x":0})");
    ASSERT_TRUE(without_y) << without_y.error();
    EXPECT_FALSE(without_y->y);
    const auto null_y = read_json<Point>(R"({"label":"a","x":0,"y":null})");
    ASSERT_TRUE(null_y) << null_y.error();
    EXPECT_FALSE(null_y->y);
}

TEST(JsonRecord, ReadsArrayFormInDeclaredOrder) {
    const auto p = read_json<Point>(R"(["a", 1, null])");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(*p, (Point{"a", 1, std::nullopt}));
}

TEST(JsonRecord, IntegerRangesAndFloats) {
    EXPECT_EQ(*read_json<std::uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(*read_json<std::uint64_t>("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(*read_json<std::int32_t>("-2147483648"), -2147483648LL);
    EXPECT_EQ(*read_json<double>("45"), 45.0);
    EXPECT_EQ(*read_json<double>("-1.5e1"), -15.0);
    EXPECT_EQ(*read_json<std::uint8_t>("255"), 255);
}

// Every refusal, with the message and the position of the fault.
TEST(JsonRecord, RefusalsNameTheFaultAndItsPosition) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {R"({"label":"a","x":1)", "EOF while parsing an object at line 1 column 18"},
        {R"(["a",1)", "EOF while parsing a list at line 1 column 6"},
        {R"({"label":"a)", "EOF while parsing a string at line 1 column 11"},
        {R"({"label":"a","x":1} x)", "trailing characters at line 1 column 21"},
        {R"({"label":"a","x":1}{})", "trailing characters at line 1 column 20"},
        {R"({"label":,"x":1})", "expected value at line 1 column 10"},
        {R"({"label":tru})", "expected value at line 1 column 13"},
        {R"({label:1})", "key must be a string at line 1 column 2"},
        {R"({"label" 1})", "expected `:` at line 1 column 10"},
        {R"({"label":"a" "x":1})", "expected `,` or `}` at line 1 column 16"},
        {"{\"label\":\"a\",\n\"x\":1,\n\"label\":\"b\"}", "duplicate field `label` at line 3 column 7"},
        {R"({"label":"a"})", "missing field `x` at line 1 column 13"},
        {R"({"x":1})", "missing field `label` at line 1 column 7"},
        {R"({"label":"a","x":4.0})", "invalid type: floating point `4.0`, expected u32 at line 1 column 20"},
        {R"({"label":"a","x":1e0})", "invalid type: floating point `1e0`, expected u32 at line 1 column 20"},
        {R"({"label":"a","x":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 19"},
        {R"({"label":"a","x":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 27"},
        {R"({"label":"a","x":"1"})", "invalid type: string \"1\", expected u32 at line 1 column 20"},
        {R"({"label":"a","x":null})", "invalid type: null, expected u32 at line 1 column 21"},
        {R"({"label":5,"x":1})", "invalid type: integer `5`, expected a string at line 1 column 10"},
        {R"({"label":"a","x":1,"y":2147483648})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 33"},
        {R"(["a"])", "invalid length 1, expected struct Point with 3 elements at line 1 column 5"},
        {R"(["a",1,null,4])", "invalid length 4, expected struct Point with 3 elements at line 1 column 14"},
        {"null", "invalid type: null, expected struct Point at line 1 column 4"},
        {"true", "invalid type: boolean `true`, expected struct Point at line 1 column 4"},
        {"\"x\"", "invalid type: string \"x\", expected struct Point at line 1 column 3"},
    };
    for (const Case& c : cases) {
        const auto p = read_json<Point>(c.text);
        ASSERT_FALSE(p) << c.text;
        EXPECT_EQ(p.error(), c.message) << c.text;
    }
}

// The parser stops at a NUL character as at the end of the text; what follows still counts.
TEST(JsonRecord, NothingButWhiteSpaceMayFollowTheValueNotEvenANul) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"label\":\"a\",\"x\":1}\0{{{{"s, "trailing characters at line 1 column 20"},
        {"{\"label\":\"a\",\"x\":1} \r\n\0"s, "trailing characters at line 2 column 1"},
        {"{\"label\":\"a\",\"x\":1}\0"s, "trailing characters at line 1 column 20"},
        {"[\"a\",1,null]\0x"s, "trailing characters at line 1 column 13"},
    };
    for (const auto& c : cases) {
        const auto p = read_json<Point>(c.text);
        ASSERT_FALSE(p) << c.message;
        EXPECT_EQ(p.error(), c.message);
    }
    EXPECT_EQ(read_json<std::uint8_t>("7\0"s).error(), "trailing characters at line 1 column 2");
    EXPECT_TRUE(read_json<Point>("\t{\"label\":\"a\",\"x\":1} \r\n"s));
}

TEST(JsonRecord, ColumnsCountCharactersNotBytes) {
    const auto p = read_json<Point>(R"({"label":"éé","x":-1})");
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error(), "invalid value: integer `-1`, expected u32 at line 1 column 20");
}

TEST(JsonRecord, ListsMustBeArrays) {
    EXPECT_EQ(read_json<std::vector<Point>>(R"({"label":"a","x":1})").error(),
              "invalid type: map, expected a sequence at line 1 column 19");
    const auto empty = read_json<std::vector<Point>>("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // One bad element fails the whole list.
    EXPECT_FALSE(read_json<std::vector<Point>>(R"([["a",1,null],["b",-1,null]])"));
}

TEST(JsonRecord, DeepNestingIsRefusedNotOverflowed) {
    std::string deep = R"({"label":"a","x":1,"skip":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const auto p = read_json<Point>(deep);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().rfind("recursion limit exceeded at line 1 column ", 0), 0u) << p.error();

    std::string ok = R"({"label":"a","x":1,"skip":)" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_TRUE(read_json<Point>(ok));
}

}  // namespace
