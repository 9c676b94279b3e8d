#include <gtest/gtest.h>

#include "velarin/hal/profile.hpp"

using namespace velarin::hal;

namespace {

constexpr std::string_view kRoot = R"(schema_version = 1
id = "lab"
display_name = "Lab"
scope = "model"
)";

// The five required root keys with an empty matches table, followed by `rest`.
std::string profile(std::string_view rest, std::string_view matches = "matches = {}\n") {
    return std::string(kRoot) + std::string(matches) + std::string(rest);
}

// A profile with one capability whose table holds `fields` (after the id).
std::string with_capability(std::string_view fields) {
    return profile(std::string("[[capabilities]]\nid = \"c\"\n") + std::string(fields));
}

constexpr std::string_view kCapability =
    "label = \"L\"\naccess = { method = \"platform_profile\" }\n"
    "confidence = \"assumed\"\nsources = [\"s\"]\n";

TomlError error_of(const std::string& text) {
    auto read = read_profile_document(text);
    EXPECT_FALSE(read.has_value()) << text;
    return read ? TomlError{} : read.error();
}

MachineProfile read_ok(const std::string& text) {
    auto read = read_profile_document(text);
    EXPECT_TRUE(read.has_value()) << text << "\n" << (read ? "" : read.error().text());
    return read ? *read : MachineProfile{};
}

}  // namespace

TEST(ProfileReader, ReadsTheExampleProfile) {
    const MachineProfile read = read_ok(R"(schema_version = 1
id = 'lab-14-gen2'
display_name = 'Lab 14 Gen 2'
scope = 'model'

[matches]
mtm = ['20AB', '20AC']

[[capabilities]]
id = 'cpu_temperature'
label = 'Processor temperature'
access = { method = 'msr', address = 412 }
confidence = 'validated'
sources = ['processor manual']
validated_on = '2024-05-01'
bounds = { min = 0, max = 105 }

[[capabilities]]
id = 'power_profile'
label = 'Power profile'
access = { method = 'platform_profile' }
confidence = 'assumed'
sources = ['vendor notes']
)");
    MachineProfile expected{1, "lab-14-gen2", "Lab 14 Gen 2", ProfileScope::Model, {{"20AB", "20AC"}, {}}, {}};
    expected.capabilities.push_back({"cpu_temperature",
                                     "Processor temperature",
                                     Access{Access::Msr{412}},
                                     Confidence::Validated,
                                     {"processor manual"},
                                     "2024-05-01",
                                     Bounds{0, 105},
                                     std::nullopt});
    expected.capabilities.push_back({"power_profile",
                                     "Power profile",
                                     Access{Access::PlatformProfile{}},
                                     Confidence::Assumed,
                                     {"vendor notes"},
                                     std::nullopt,
                                     std::nullopt,
                                     std::nullopt});
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(validate_profile(read).has_value());
}

TEST(ProfileReader, MinimalProfileAndKeptTexts) {
    const MachineProfile minimal = read_ok(profile(""));
    EXPECT_TRUE(minimal.matches.mtm.empty());
    EXPECT_TRUE(minimal.matches.version_contains.empty());
    EXPECT_TRUE(minimal.capabilities.empty());

    auto spaced =
        read_ok(std::string("schema_version = 2\nid = '  lab  '\ndisplay_name = \"\"\nscope = \"family\"\n"
                            "matches = []\n"));  // an empty array is an empty Matches
    EXPECT_EQ(spaced.schema_version, 2u);
    EXPECT_EQ(spaced.id, "  lab  ");
    EXPECT_EQ(spaced.scope, ProfileScope::Family);
    EXPECT_EQ(read_ok(profile("", "matches = { mtm = [] }\n")).matches.mtm, std::vector<std::string>{});
}

TEST(ProfileReader, IntegerFields) {
    const struct {
        std::string_view value;
        std::string_view fault;
    } bad[] = {
        {"-1", "invalid value: integer `-1`, expected u32"},
        {"4294967296", "invalid value: integer `4294967296`, expected u32"},
        {"1.0", "invalid type: floating point `1.0`, expected u32"},
        {"'1'", "invalid type: string \"1\", expected u32"},
    };
    for (const auto& c : bad) {
        const std::string text =
            "schema_version = " + std::string(c.value) + std::string(kRoot.substr(kRoot.find('\n'))) + "matches = {}\n";
        const TomlError error = error_of(text);
        EXPECT_EQ(error.message, c.fault);
        EXPECT_EQ(error.position, (TomlPosition{1, 18}));
    }
    EXPECT_EQ(read_ok("schema_version = 0xFFFFFFFF" + std::string(kRoot.substr(kRoot.find('\n'))) + "matches = {}\n")
                  .schema_version,
              4294967295u);

    EXPECT_EQ(error_of(with_capability(std::string(kCapability) + "bounds = { min = 0, max = 100.5 }\n")).message,
              "invalid type: floating point `100.5`, expected i64");
    EXPECT_EQ(
        read_ok(with_capability(std::string(kCapability) + "bounds = { min = 10, max = 5 }\n")).capabilities[0].bounds,
        (Bounds{10, 5}));
    EXPECT_EQ(error_of(with_capability(std::string(kCapability) + "bounds = { min = 0 }\n")).message,
              "missing field `max`");
}

TEST(ProfileReader, BoundsAreSigned64BitIntegers) {
    const struct {
        std::string_view min, max;
        Bounds read;
    } cases[] = {
        {"-9223372036854775808", "9223372036854775807", {INT64_MIN, INT64_MAX}},
        {"-100", "0", {-100, 0}},
        {"-1", "-1", {-1, -1}},
        {"-0", "0o17", {0, 15}},
        {"0", "105", {0, 105}},
    };
    for (const auto& c : cases) {
        const std::string text = with_capability(std::string(kCapability) + "bounds = { min = " + std::string(c.min) +
                                                 ", max = " + std::string(c.max) + " }\n");
        EXPECT_EQ(read_ok(text).capabilities[0].bounds, c.read) << text;
    }
    // Past the signed range the TOML reader itself refuses the number.
    EXPECT_FALSE(read_profile_document(
        with_capability(std::string(kCapability) + "bounds = { min = -9223372036854775809, max = 0 }\n")));
    EXPECT_FALSE(read_profile_document(
        with_capability(std::string(kCapability) + "bounds = { min = 0, max = 9223372036854775808 }\n")));
}

TEST(ProfileReader, UnknownKeysWhereverTheyStand) {
    const struct {
        std::string text;
        std::string_view fault;
    } cases[] = {
        {profile("Scope = 'model'\n"),
         "unknown field `Scope`, expected one of `schema_version`, `id`, `display_name`, "
         "`scope`, `matches`, `capabilities`"},
        {profile("", "matches = { mtm = [], extra = 1 }\n"),
         "unknown field `extra`, expected `mtm` or `version_contains`"},
        {with_capability(std::string(kCapability) + "comment = ''\n"),
         "unknown field `comment`, expected one of `id`, "
         "`label`, `access`, `confidence`, `sources`, "
         "`validated_on`, `bounds`, `notes`"},
        {with_capability(std::string(kCapability) + "bounds = { Min = 0, max = 1 }\n"),
         "unknown field `Min`, expected `min` or `max`"},
        // Keys are gone through in byte order: 'alpha' before 'zeta', an unknown key before a missing one.
        {profile("zeta = 1\nalpha = 2\n"),
         "unknown field `alpha`, expected one of `schema_version`, `id`, "
         "`display_name`, `scope`, `matches`, `capabilities`"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text).message, c.fault) << c.text;

    const TomlError zeta = error_of("schema_version = 1\ndisplay_name = ''\nscope = 'model'\nmatches = {}\nzeta = 1\n");
    EXPECT_EQ(zeta.message.substr(0, 21), "unknown field `zeta`,");
    EXPECT_EQ(zeta.position, (TomlPosition{5, 1}));
    EXPECT_EQ(zeta.text().substr(0, 21), "ligne 5, colonne 1 : ");
}

TEST(ProfileReader, MissingFieldsInDeclaredOrder) {
    EXPECT_EQ(error_of("display_name = ''\nscope = 'model'\nmatches = {}\n").message, "missing field `schema_version`");
    EXPECT_EQ(error_of(with_capability("access = { method = 'ec', offset = 1 }\nconfidence = 'assumed'\n")).message,
              "missing field `label`");
    EXPECT_EQ(error_of(with_capability("label = ''\nconfidence = 'assumed'\nsources = []\n")).message,
              "missing field `access`");
    EXPECT_EQ(error_of(with_capability("label = ''\naccess = ['ec', 1]\nconfidence = 'assumed'\n")).message,
              "missing field `sources`");
    EXPECT_TRUE(read_ok(with_capability("label = ''\naccess = ['ec', 1]\nconfidence = 'assumed'\nsources = []\n"))
                    .capabilities[0]
                    .sources.empty());
}

TEST(ProfileReader, SyntaxFaultsComeFirst) {
    // A repeated key is a TOML fault even with other faults in the file.
    const TomlError twice = error_of("schema_version = 'x'\nid = 'a'\nid = 'b'\nunknown = 1\n");
    EXPECT_EQ(twice.position.line, 3u);
    EXPECT_EQ(error_of("id = \n").position.line, 1u);
}

TEST(ProfileReader, EnumerationValues) {
    EXPECT_EQ(error_of(std::string("schema_version = 1\nid = ''\ndisplay_name = ''\nscope = 'Model'\nmatches = {}\n"))
                  .message,
              "unknown variant `Model`, expected `model` or `family`");
    EXPECT_EQ(error_of(with_capability(
                           "label = ''\naccess = ['platform_profile']\nconfidence = 'validated '\nsources = []\n"))
                  .message,
              "unknown variant `validated `, expected one of `validated`, `documented`, `assumed`");

    const auto scope_as = [](std::string_view value) {
        return "schema_version = 1\nid = ''\ndisplay_name = ''\nscope = " + std::string(value) + "\nmatches = {}\n";
    };
    EXPECT_EQ(read_ok(scope_as("{ family = {} }")).scope, ProfileScope::Family);
    EXPECT_EQ(read_ok(scope_as("{ model = [] }")).scope, ProfileScope::Model);
    EXPECT_EQ(read_ok("schema_version = 1\nid = ''\ndisplay_name = ''\nmatches = {}\n[scope.family]\n").scope,
              ProfileScope::Family);
    for (std::string_view bad :
         {"{ family = 1 }", "{ model = {}, family = {} }", "{}", "{ Family = {} }", "3", "{ family = [1] }"})
        EXPECT_FALSE(read_profile_document(scope_as(bad)).has_value()) << bad;
}

TEST(ProfileReader, TextFieldsAndLists) {
    const std::string date = with_capability(
        "label = ''\naccess = ['platform_profile']\nconfidence = 'assumed'\n"
        "sources = ['s']\nvalidated_on = 2024-05-01\n");
    EXPECT_EQ(error_of(date).message, "invalid type: date `2024-05-01`, expected a string");
    const MachineProfile soon = read_ok(with_capability(std::string(kCapability) + "validated_on = 'soon'\n"));
    EXPECT_EQ(soon.capabilities[0].validated_on, "soon");

    EXPECT_EQ(error_of(profile("", "matches = { mtm = '20AB' }\n")).message,
              "invalid type: string \"20AB\", expected a sequence");
    EXPECT_EQ(error_of(profile("", "matches = { mtm = ['20AB', 1] }\n")).message,
              "invalid type: integer `1`, expected a string");
    EXPECT_EQ(error_of(profile("", "matches = 'x'\n")).message, "invalid type: string \"x\", expected struct Matches");
    EXPECT_EQ(error_of(with_capability(std::string(kCapability) + "bounds = 2024-05-01\n")).message,
              "invalid type: date `2024-05-01`, expected struct Bounds");
    // A single capabilities table instead of an array of tables.
    EXPECT_EQ(error_of(profile("[capabilities]\nid = 'c'\n")).message, "invalid type: map, expected a sequence");
}

TEST(ProfileReader, ArrayFormsOfRecords) {
    const std::string base = std::string(kCapability);
    EXPECT_EQ(read_ok(with_capability(base + "bounds = [0, 100]\n")).capabilities[0].bounds, (Bounds{0, 100}));
    EXPECT_EQ(read_ok(with_capability(base + "bounds = [0, 100, 7]\n")).capabilities[0].bounds, (Bounds{0, 100}));
    const TomlError short_bounds = error_of(with_capability(base + "bounds = [0]\n"));
    EXPECT_EQ(short_bounds.message, "invalid length 1, expected struct Bounds with 2 elements");

    const MachineProfile five =
        read_ok(profile("capabilities = [['c', 'L', { method = 'ec', offset = 3 }, 'documented', ['s']]]\n"));
    ASSERT_EQ(five.capabilities.size(), 1u);
    EXPECT_EQ(five.capabilities[0].access, Access{Access::Ec{3}});
    EXPECT_EQ(five.capabilities[0].confidence, Confidence::Documented);
    EXPECT_EQ(five.capabilities[0].validated_on, std::nullopt);
    EXPECT_EQ(five.capabilities[0].bounds, std::nullopt);
    EXPECT_EQ(error_of(profile("capabilities = [['c', 'L', ['platform_profile'], 'assumed']]\n")).message,
              "invalid length 4, expected struct Capability with 8 elements");
    EXPECT_EQ(read_ok(profile("", "matches = [['20AB']]\n")).matches.mtm, std::vector<std::string>{"20AB"});
}

TEST(ProfileReader, TomlOneDotOneSyntax) {
    // Inline tables over several lines with a trailing comma, \e and \x escapes.
    const MachineProfile read =
        read_ok(profile("[[capabilities]]\nid = \"t\\x41\\e\"\nlabel = ''\n"
                        "access = {\n  method = 'acpi',\n  path = '\\_SB',\n}\n"
                        "confidence = 'assumed'\nsources = ['s']\n"));
    EXPECT_EQ(read.capabilities[0].id, "tA\x1B");
    EXPECT_EQ(read.capabilities[0].access, Access{Access::Acpi{"\\_SB"}});
}

TEST(ProfileReader, ControlBytesAreSyntaxErrors) {
    // A NUL byte where a table header's key should start trips an internal check of the TOML
    // parser; it must come back as an ordinary syntax error.
    for (const std::string& text :
         {std::string("[\0]\n", 4), std::string("[ \0\0a]\n", 7), std::string("a\0 = 1\n", 7)}) {
        auto read = read_profile_document(text);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().position.line, 1u);
    }
}

TEST(ProfileReader, NonAsciiOutsideStrings) {
    // Characters of the Latin-1 and CJK-symbol blocks after a value or in a key: faults, read
    // without undefined behaviour in the TOML parser.
    for (const std::string& text :
         {std::string("id = 'a' \xC3\xA9\n"), std::string("id = 1\xC3\xA9\n"),
          std::string("id = '''a''' \xE2\xB4\x80\n"), std::string("x = \"\"\"a\\\xC3\xA9\"\"\"\n")}) {
        auto read = read_profile_document(text);
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error().position.line, 1u) << text;
    }
}

namespace {

std::string repeated(std::string_view part, std::size_t count, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += part;
    }
    return out;
}

}  // namespace

TEST(ProfileReader, TablesNestedTooDeepAreRefusedBeforeParsing) {
    const std::string too_deep = "exceeded maximum nested value depth of 256 (TOML_MAX_NESTED_VALUES)";
    const struct {
        std::string text;
        TomlPosition at;
    } deep[] = {
        {"[" + repeated("a", 250000, ".") + "]\n", {1, 2 + 256 * 2 - 1}},
        {profile("[[" + repeated("a", 30000, ".") + "]]\n"), {6, 3 + 256 * 2 - 1}},
        {repeated("a", 300, " . ") + " = 1\n", {1, 256 * 4 - 1}},
        // Depths add up: header, dotted key, inline tables and arrays.
        {"[" + repeated("h", 200, ".") + "]\n" + repeated("k", 60, ".") + " = 1\n", {2, 56 * 2}},
        {"x = " + repeated("{" + repeated("k", 100, ".") + " = ", 3, "") + "1}}}\n", {1, 0}},
        {"x = [" + repeated("{" + repeated("k", 100, ".") + " = [", 3, "") + "]}]}]}]\n", {1, 0}},
    };
    for (const auto& c : deep) {
        const TomlError error = error_of(c.text);
        EXPECT_EQ(error.message, too_deep) << c.text.substr(0, 80);
        EXPECT_EQ(error.position.line, c.at.line);
        if (c.at.column != 0) {
            EXPECT_EQ(error.position.column, c.at.column);
        }
    }

    // Dots in strings, comments and numbers are not keys: these read as far as their unknown key.
    const std::string dots = repeated("a", 400, ".");
    const std::string shallow[] = {
        profile("\"" + dots + "\".x = 1\n"),
        profile("# " + dots + "\n'" + dots + "' = 1\n"),
        profile("z = \"\"\"\n" + dots + "\n\\\"\"\" " + dots + "\"\"\"\"\"\n"),
        profile("z = '''" + dots + "'''''\n"),
        profile("z = [" + repeated("1.5", 400, ", ") + "]\n"),
        profile("z = [\n" + repeated("{ a.b = 1.5 }", 400, ",\n") + "\n]\n"),
        profile("[" + repeated("a", 256, ".") + "]\n"),
    };
    for (const std::string& text : shallow) {
        const TomlError error = error_of(text);
        EXPECT_TRUE(error.message.starts_with("unknown field")) << text.substr(0, 80) << "\n" << error.message;
    }
}
