// Opens the health report in a real browser engine (headless Chromium) and checks that it loads
// as written: the model is shown and the parsed document has exactly the markup of the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sample_machines.hpp"
#include "temp_dir.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/ui/report/health_report.hpp"

namespace velarin::ui {
namespace {

namespace fs = std::filesystem;

// The element tags between <body> and </body>, in order ("main", "/main", …), without the
// table bodies that the parser adds on its own.
std::vector<std::string> body_tags(const std::string& html) {
    std::vector<std::string> tags;
    const auto begin = html.find("<body>");
    const auto end = html.find("</body>");
    if (begin == std::string::npos || end == std::string::npos) return tags;
    for (auto at = html.find('<', begin + 1); at != std::string::npos && at < end; at = html.find('<', at + 1)) {
        auto stop = html.find_first_of(" >", at);
        std::string tag = html.substr(at + 1, stop - at - 1);
        if (tag != "tbody" && tag != "/tbody") tags.push_back(std::move(tag));
    }
    return tags;
}

TEST(HealthReportInBrowser, LoadsAndShowsTheModel) {
    HealthReportInput input{samples::full_summary(), samples::full_report(), "PC0ABCDE", samples::kGeneratedAt,
                            hal::BatteryPresence::Present};
    const std::string html = build_health_report(input, true);

    testing::TempDir folder;
    const fs::path file = folder.path() / "sante-1797379200.html";
    {
        std::ofstream out(file, std::ios::binary);
        out << html;
        ASSERT_TRUE(out.good());
    }
    const std::vector<std::string> arguments = {
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
        "--user-data-dir=" + (folder.path() / "profile").string(),
        "--dump-dom",
        "file://" + file.string(),
    };
    hal::ProcessOptions options;
    options.time_limit = std::chrono::seconds(120);
    const auto run = hal::run_process("chromium", arguments, options);
    if (!run && run.error().kind == hal::ProcessError::StartFailed) GTEST_SKIP() << "chromium is not installed";
    ASSERT_TRUE(run.has_value()) << run.error().message;
    ASSERT_EQ(run->exit_code, 0u) << run->standard_error;

    const std::string& dom = run->standard_output;
    EXPECT_NE(dom.find("<title>Health report \u2014 ThinkPad X260</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<h1>Health report</h1>"), std::string::npos);
    EXPECT_NE(dom.find("ThinkPad X260 \u00b7 Generated on 2026-12-16"), std::string::npos);
    EXPECT_NE(dom.find("<td>ThinkPad X260</td>"), std::string::npos);
    const auto written = body_tags(html);
    EXPECT_GT(written.size(), 100u);
    EXPECT_EQ(body_tags(dom), written);
}

}  // namespace
}  // namespace velarin::ui
