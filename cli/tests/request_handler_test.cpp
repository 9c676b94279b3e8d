// The service's request handling: which keyboard operation a request reaches, and the exact
// reply to every kind of malformed request.
#include "request_handler.hpp"

#include "velarin/hal/keyboard_protocol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velarin::cli {
namespace {

using hal::HalError;
using hal::KeyboardSource;
using hal::KeyboardState;

class RequestHandlerTest : public testing::Test {
protected:
    KeyboardOps keyboard() {
        return {[this]() -> hal::HalResult<KeyboardState> {
                    calls.push_back("read");
                    return result;
                },
                [this](std::uint8_t level) -> hal::HalResult<KeyboardState> {
                    calls.push_back("write " + std::to_string(level));
                    return result;
                }};
    }
    std::string handle(std::string_view request) { return handle_request(request, keyboard()); }

    hal::HalResult<KeyboardState> result = KeyboardState{true, KeyboardSource::ThinkPadPm, 1, 2};
    std::vector<std::string> calls;
};

std::string error_reply(const std::string& reason) {
    return "{\"applied\":false,\"available\":false,\"known\":false,\"level\":0,\"max_level\":0,\"reason\":\"" + reason +
           "\",\"source\":\"\"}";
}

TEST_F(RequestHandlerTest, ReadsAndWritesThroughTheKeyboardClient) {
    const std::string success =
        "{\"applied\":true,\"available\":true,\"known\":true,\"level\":1,\"max_level\":2,\"reason\":\"\","
        "\"source\":\"thinkpad-pm\"}";
    struct Case {
        std::string request;
        std::string call;
    };
    const Case cases[] = {
        {"{\"op\":\"keyboard_read\"}\n", "read"},
        {" \t{\"op\":\"keyboard_read\",\"level\":\"x\",\"extra\":[1]}  \r\n", "read"},
        {"{\"op\":\"keyboard_write\",\"level\":1}\n", "write 1"},
        {"{\"level\":0,\"op\":\"keyboard_write\"}", "write 0"},
        {"{\"op\":\"keyboard_write\",\"level\":7}\n", "write 2"},
        {"{\"op\":\"keyboard_write\",\"level\":18446744073709551615}", "write 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        calls.clear();
        EXPECT_EQ(handle(c.request), success);
        EXPECT_EQ(calls, std::vector<std::string>{c.call});
    }
}

TEST_F(RequestHandlerTest, MalformedRequestsGetTheirErrorReply) {
    struct Case {
        std::string request;
        std::string reason;
    };
    const Case cases[] = {
        {"\xff\xfe{}", "requête non UTF-8"},
        {"{\"op\":\"keyboard_read\xc3\"}", "requête non UTF-8"},
        {"", "requête illisible : EOF while parsing a value at line 1 column 0"},
        {"hello", "requête illisible : expected value at line 1 column 1"},
        {"{\"op\":", "requête illisible : EOF while parsing a value at line 1 column 6"},
        {"{\"op\":\"keyboard_read\"} x", "requête illisible : trailing characters at line 1 column 24"},
        {std::string("{\"op\":\"keyboard_read\"}\0{{{{", 27),
         "requête illisible : trailing characters at line 1 column 23"},
        {"{\"op\":\"keyboard_read\"}\n{\"op\":\"keyboard_read\"}",
         "requête illisible : trailing characters at line 2 column 1"},
        {"{\"op\":\"keyboard_frob\"}", "opération inconnue : keyboard_frob"},
        {"{\"op\":\"KEYBOARD_READ\"}", "opération inconnue : KEYBOARD_READ"},
        {"{}", "opération inconnue : "},
        {"{\"op\":5}", "opération inconnue : "},
        {"{\"op\":null}", "opération inconnue : "},
        {"[\"keyboard_read\"]", "opération inconnue : "},
        {"\"keyboard_read\"", "opération inconnue : "},
        {"{\"op\":\"keyboard_write\"}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":-1}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":1.5}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":1.0}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":1e0}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":\"1\"}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":null}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":true}", "niveau manquant"},
        {"{\"op\":\"keyboard_write\",\"level\":18446744073709551616}", "niveau manquant"},
        // A key given twice is refused whatever it is: never the last one taken.
        {"{\"op\":\"keyboard_read\",\"op\":\"keyboard_write\",\"level\":0}",
         "requête illisible : duplicate field `op` at line 1 column 26"},
        {"{\"op\":\"keyboard_write\",\"level\":0,\"level\":1}",
         "requête illisible : duplicate field `level` at line 1 column 40"},
        {"{\"op\":\"keyboard_read\",\"x\":1,\"x\":2}", "requête illisible : duplicate field `x` at line 1 column 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(handle(c.request), error_reply(c.reason));
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(RequestHandlerTest, KeyboardFailuresCarryTheirFullText) {
    result = std::unexpected(HalError::unavailable("aucune interface de rétroéclairage clavier détectée"));
    EXPECT_EQ(handle("{\"op\":\"keyboard_read\"}"),
              error_reply("ressource non disponible : aucune interface de rétroéclairage clavier détectée"));
    result = std::unexpected(HalError::invalid_data("réponse \"x\"\nsuite"));
    const std::string reply = handle("{\"op\":\"keyboard_write\",\"level\":2}");
    EXPECT_EQ(reply, error_reply("données invalides : réponse \\\"x\\\"\\nsuite"));
    EXPECT_EQ(reply.find('\n'), std::string::npos);
}

TEST_F(RequestHandlerTest, ARepliedEchoNeverOutgrowsOneLine) {
    // A request of the largest size whose operation name the reply echoes.
    const std::string request = "{\"op\":\"" + std::string(4070, 'x') + "é\"}";
    ASSERT_LE(request.size(), hal::kMaxLineBytes);
    const std::string reply = handle(request);
    EXPECT_LE(reply.size() + 1, hal::kMaxLineBytes);
    const auto read = hal::read_keyboard_json(reply);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_FALSE(read->available);
    EXPECT_TRUE(read->reason.starts_with("opération inconnue : xxx"));
    EXPECT_TRUE(read->reason.ends_with("x…"));
}

}  // namespace
}  // namespace velarin::cli
