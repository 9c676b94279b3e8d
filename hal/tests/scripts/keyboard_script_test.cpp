// The keyboard backlight script run on each case of testdata/scripts/keyboard-cases.json (the
// harness lays out its devices, tools and WMI answers from the same list), and read back by the
// keyboard client as the programs read it; and one run started the way the client starts it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <variant>
#include <vector>

#include "script_harness.hpp"
#include "velarin/hal/keyboard_client.hpp"
#include "velarin/hal/keyboard_protocol.hpp"

namespace {

using namespace velarin::hal;
using namespace velarin::script_tests;

TEST(KeyboardScriptRules, GiveTheDocumentedLevelsAndInputs) { EXPECT_EQ(output("keyboard-rules.txt"), ""); }

// The client refuses the reply (Unavailable, with the reply's reason as its message).
struct Refused {
    bool known = false;  // the reply's own "known"
};

struct KeyboardCase {
    std::string name;
    std::string mode;  // as the client checks the reply
    std::variant<KeyboardState, Refused> expected;
    std::string reason;          // the reply's own reason
    bool reason_prefix = false;  // only the reason's beginning is known
    bool applied = false;
    bool verified = false;
    std::string calls;  // what reached the fake devices, tools and WMI methods, a line each
    std::string fault;  // a fault of the list itself, else empty
    friend void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }
};

// One entry of the list: its inputs are the harness's; "Expect" is what the client must read.
KeyboardCase read_case(const nlohmann::json& entry) {
    KeyboardCase c;
    c.name = entry.value("Name", "");
    c.mode = entry.value("Mode", "");
    const nlohmann::json expect = entry.value("Expect", nlohmann::json::object());
    c.reason = expect.value("Reason", "");
    c.reason_prefix = expect.value("ReasonStartsWith", false);
    c.applied = expect.value("Applied", false);
    c.verified = expect.value("Verified", false);
    for (const auto& call : expect.value("Calls", nlohmann::json::array())) {
        c.calls += call.get<std::string>() + "\n";
    }
    if (expect.value("Refused", false)) {
        c.expected = Refused{expect.value("Known", false)};
        return c;
    }
    const auto source = keyboard_source_from_name(expect.value("Source", ""));
    if (!source) c.fault = "no such source: " + expect.value("Source", "");
    c.expected = KeyboardState{expect.value("Known", false), source.value_or(KeyboardSource::Hid),
                               expect.value("Level", std::uint8_t{0}), expect.value("MaxLevel", std::uint8_t{0})};
    return c;
}

// Read when the tests are registered; a list that cannot be read gives one case that fails
// saying why.
const std::vector<KeyboardCase>& keyboard_cases() {
    static const std::vector<KeyboardCase> cases = [] {
        const std::string path = std::string(VELARIN_TESTDATA) + "/scripts/keyboard-cases.json";
        const auto list = nlohmann::json::parse(read_file(path), nullptr, false);
        if (!list.is_array() || list.empty()) {
            return std::vector<KeyboardCase>{{.name = "list", .fault = path + " is not a list of cases"}};
        }
        std::vector<KeyboardCase> read;
        for (const auto& entry : list) {
            read.push_back(entry.is_object() ? read_case(entry) : KeyboardCase{.fault = "an entry is not an object"});
            if (read.back().name.empty()) read.back().name = "case" + std::to_string(read.size());
        }
        return read;
    }();
    return cases;
}

class KeyboardScript : public testing::TestWithParam<KeyboardCase> {};

// Each case run as the keyboard client runs the script (powershell.exe -File with its three
// parameters, in one of the three cultures): exit code 0 and one record, whose own level and
// maximum are already within range (the client's clamps would hide a script's otherwise).
TEST_P(KeyboardScript, ExitsWithZeroAndRepliesWithOneRecordThatTheClientChecks) {
    const KeyboardCase& c = GetParam();
    ASSERT_EQ(c.fault, "");
    const std::string reply = output("keyboard/" + c.name + ".json");
    // With what these runs cannot follow of Windows, when the script's code uses it.
    const std::string limits = output("limits.txt");
    SCOPED_TRACE("reply: " + reply + "\nculture: " + output("keyboard/" + c.name + ".culture") +
                 "\nerrors: " + output("keyboard/" + c.name + ".stderr") +
                 (limits.empty() ? "" : "\nnot followed here, so a failure may be the runs' own:\n" + limits));
    EXPECT_EQ(output("keyboard/" + c.name + ".exit"), "0");
    EXPECT_EQ(output("keyboard/" + c.name + ".refused"), "") << "calls that Windows PowerShell 5.1 refuses at binding";
    EXPECT_EQ(reply.find('\n'), reply.size() - 1) << "one line";

    const auto record = read_keyboard_json(reply);
    ASSERT_TRUE(record) << record.error();
    if (c.reason_prefix) {
        EXPECT_TRUE(record->reason.starts_with(c.reason)) << record->reason;
    } else {
        EXPECT_EQ(record->reason, c.reason);
    }
    EXPECT_EQ(record->applied, c.applied);
    const auto json = nlohmann::json::parse(reply, nullptr, false);
    ASSERT_TRUE(json.is_object() && json.contains("verified") && json["verified"].is_boolean());
    EXPECT_EQ(json["verified"].get<bool>(), c.verified);
    EXPECT_EQ(output("keyboard/" + c.name + ".calls"), c.calls);

    const auto checked = check_keyboard_reply(reply, c.mode);
    if (const auto* want = std::get_if<KeyboardState>(&c.expected)) {
        ASSERT_TRUE(checked) << checked.error().message;
        EXPECT_EQ(*checked, *want);
        EXPECT_EQ(json.value("known", !want->known), want->known);
        EXPECT_EQ(json.value("level", -1), want->level);
        EXPECT_EQ(json.value("max_level", -1), want->max_level);
    } else {
        const auto& refused = std::get<Refused>(c.expected);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().kind, HalError::Unavailable);
        EXPECT_EQ(checked.error().message, c.reason);
        EXPECT_EQ(json.value("known", !refused.known), refused.known);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardScript, testing::ValuesIn(keyboard_cases()),
                         [](const testing::TestParamInfo<KeyboardCase>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// One run as its own process, started the way the keyboard client starts it (-File, then the
// three parameters), on the case lenovo-wmi-write (the harness starts it, in the environment of the
// other processes): the exit code and the bytes on standard output are the process's own, and what
// it asked of the WMI methods is what the case's run asked.
TEST(KeyboardScriptProcess, WriteRequestStartedLikeTheClientRepliesOnStandardOutput) {
    const std::string reply = output("keyboard/lenovo-wmi-write.process.json");
    EXPECT_EQ(output("keyboard/lenovo-wmi-write.process.exit"), "0")
        << output("keyboard/lenovo-wmi-write.process.stderr");
    EXPECT_EQ(reply,
              "{\"available\":true,\"known\":true,\"level\":1,\"max_level\":2,\"source\":\"lenovo-wmi\","
              "\"applied\":true,\"verified\":true,\"reason\":\"\"}\n");
    EXPECT_EQ(output("keyboard/lenovo-wmi-write.process.calls"), output("keyboard/lenovo-wmi-write.calls"));
    const auto checked = check_keyboard_reply(reply, "write");
    ASSERT_TRUE(checked) << checked.error().message;
    EXPECT_EQ(*checked, (KeyboardState{true, KeyboardSource::LenovoWmi, 1, 2}));
}

}  // namespace
