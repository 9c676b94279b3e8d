#include "velarin/ui/report/html.hpp"

#include <gtest/gtest.h>

namespace velarin::ui {
namespace {

TEST(HtmlEscape, EscapesTheFiveSpecialCharactersOnce) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain ThinkPad X260", "plain ThinkPad X260"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"AT&T \"Max\"", "AT&amp;T &quot;Max&quot;"},
        {"&amp;", "&amp;amp;"},  // a text from the machine that looks escaped is still text
        {"En un coup d'œil", "En un coup d&#39;œil"},
        {"&&", "&amp;&amp;"},
    };
    for (const Case& c : cases) EXPECT_EQ(html_escape(c.in), c.out) << c.in;
}

TEST(HtmlEscape, KeepsOtherBytesIncludingNulAndInvalidUtf8) {
    const std::string in("a\0b\xff\xc3(", 6);
    EXPECT_EQ(html_escape(in), in);
}

}  // namespace
}  // namespace velarin::ui
