#include "velarin/hal/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velarin::hal;

TEST(WindowsQuoting, Arguments) {
    struct Case {
        std::string argument;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"/getactivescheme", "/getactivescheme"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"\"", "\"\\\"\""},
        {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},  // trailing backslash doubled
        {"C:\\dir\\", "C:\\dir\\"},                            // no quoting, kept as is
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},                    // two backslashes then a quote
        {"a\\b c", "\"a\\b c\""},                              // backslash not before a quote
        {"héllo wörld", "\"héllo wörld\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
}

TEST(WindowsQuoting, CommandLine) {
    const std::vector<std::string> args = {"/setactive", "381b4222-f694-41f0-9685-ff5bb260df2e"};
    EXPECT_EQ(windows_command_line("C:\\Windows\\system32\\powercfg.exe", args).value(),
              "C:\\Windows\\system32\\powercfg.exe /setactive 381b4222-f694-41f0-9685-ff5bb260df2e");
    // The program word is read without escapes: only quoted when it holds a blank.
    EXPECT_EQ(windows_command_line("C:\\Program Files\\x\\", std::vector<std::string>{"a b"}).value(),
              "\"C:\\Program Files\\x\\\" \"a b\"");
    EXPECT_EQ(windows_command_line("p", {}).value(), "p");

    EXPECT_FALSE(windows_command_line("bad\"name", {}).has_value());
    EXPECT_FALSE(windows_command_line("", {}).has_value());
    EXPECT_FALSE(windows_command_line("p", std::vector<std::string>{std::string("a\0b", 3)}).has_value());
}

TEST(ProcessRunner, TimeLimitMessage) {
    EXPECT_EQ(time_limit_message(std::chrono::seconds(15)), "délai de 15 s dépassé : processus arrêté");
    EXPECT_EQ(time_limit_message(std::chrono::milliseconds(250)), "délai de 250 ms dépassé : processus arrêté");
}
