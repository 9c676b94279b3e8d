#include "velarin/ui/report/health_report.hpp"

#include <gtest/gtest.h>

#include "golden.hpp"
#include "velarin/hal/text.hpp"
#include "sample_machines.hpp"

namespace velarin::ui {
namespace {

using hal::BatteryPresence;

// The expected text with its first space made a no-break space.
std::string nb(std::string text) {
    if (const auto at = text.find(' '); at != std::string::npos) text.replace(at, 1, "\u00a0");
    return text;
}

HealthReportInput input_of(MachineSummary summary, hal::SystemReport report, std::optional<std::string> serial,
                           BatteryPresence presence, std::uint64_t at = samples::kGeneratedAt) {
    return HealthReportInput{std::move(summary), std::move(report), std::move(serial), at, presence};
}

std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(HealthReport, GoldenDocuments) {
    struct Case {
        const char* file;
        HealthReportInput input;
        bool english;
    };
    const Case cases[] = {
        {"health-report-full-en.html",
         input_of(samples::full_summary(), samples::full_report(), "  PC0ABCDE\t", BatteryPresence::Present), true},
        {"health-report-full-fr.html",
         input_of(samples::full_summary(), samples::full_report(), "PC0ABCDE", BatteryPresence::Present), false},
        {"health-report-unreadable-en.html", input_of({}, {}, std::nullopt, BatteryPresence::Unknown, 0), true},
        {"health-report-unreadable-fr.html", input_of({}, {}, std::nullopt, BatteryPresence::Absent, 0), false},
        {"health-report-probe-en.html",
         input_of(samples::probe_summary(), samples::probe_report(), "00000000", BatteryPresence::Present), true},
        {"health-report-escaping-fr.html",
         input_of(samples::awkward_summary(), samples::awkward_report(), " To Be Filled By O.E.M. ",
                  BatteryPresence::Present),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        golden::expect_matches(c.file, build_health_report(c.input, c.english));
    }
}

TEST(HealthReport, MachineTextsAreEscapedExactlyOnce) {
    const std::string html = build_health_report(
        input_of(samples::awkward_summary(), samples::awkward_report(), "<b>&amp;</b>", BatteryPresence::Present),
        true);
    EXPECT_NE(html.find("<title>Health report \u2014 Book &quot;Pro&quot; l&#39;\xc3\xa9"
                        "dition &lt;14&gt;</title>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>Smith &amp; Sons &lt;Labs&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>&lt;b&gt;&amp;amp;&lt;/b&gt;</td>"), std::string::npos);  // the serial, shown as read
    EXPECT_NE(html.find("<td>A&amp;B   &lt;board&gt; &quot;x&quot; &#39;y&#39;</td>"), std::string::npos);
    EXPECT_EQ(count(html, "&amp;amp;"), 1u);  // only the serial number, which holds "&amp;" itself
    EXPECT_EQ(html.find("<board>"), std::string::npos);
    EXPECT_EQ(html.find("<Labs>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(HealthReport, FrenchLabelApostropheIsEscaped) {
    const std::string html = build_health_report(input_of({}, {}, std::nullopt, BatteryPresence::Unknown), false);
    EXPECT_NE(html.find("<p class=\"summary-title\">En un coup d&#39;\u0153il</p>"), std::string::npos);
    EXPECT_NE(html.find("<html lang=\"fr\">"), std::string::npos);
}

TEST(HealthReport, SerialNumberCell) {
    struct Case {
        std::optional<std::string> serial;
        const char* cell;  // empty: the serial is shown as the value
        bool privacy;
    };
    const std::string na = "<span class=\"na\">Not available</span> <span class=\"reason\">\u2014 ";
    const Case cases[] = {
        {std::nullopt, "champ Serial Number absent de SMBIOS type 1", false},
        {"   ", "champ Serial Number absent de SMBIOS type 1", false},
        {"\u00a0\u3000", "champ Serial Number absent de SMBIOS type 1", false},
        {"0000000", "factory value \u201c0000000\u201d: it identifies the model, not this unit", false},
        {" To Be Filled By O.E.M. ",
         "factory value \u201cTo Be Filled By O.E.M.\u201d: it identifies the model, not this unit", false},
        {"DEFAULT STRING", "factory value \u201cDEFAULT STRING\u201d: it identifies the model, not this unit", false},
        {"n/A", "factory value \u201cn/A\u201d: it identifies the model, not this unit", false},
        {"System Serial Number",
         "factory value \u201cSystem Serial Number\u201d: it identifies the model, not this unit", false},
        {"000A00", "", true},
        {"  PC0ABCDE  ", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial.value_or("(absent)"));
        const std::string html = build_health_report(input_of({}, {}, c.serial, BatteryPresence::Unknown), true);
        const std::string row = "<tr><th scope=\"row\">Serial number</th><td>";
        const std::string cell = *c.cell ? na + c.cell + "</span>" : std::string(hal::trim_unicode(*c.serial));
        EXPECT_NE(html.find(row + cell + "</td></tr>"), std::string::npos);
        EXPECT_EQ(html.find("<p class=\"privacy\">") != std::string::npos, c.privacy);
    }
}

TEST(HealthReport, SerialPlaceholdersAndDates) {
    for (const char* s :
         {"0", "000", "n/a", "NONE", "Unknown", "serial number", "Not Specified", "not available", "Default String",
          "not applicable", "To be filled by OEM", "system serial number", "TO BE FILLED BY O.E.M."})
        EXPECT_TRUE(is_placeholder_serial(s)) << s;
    for (const char* s : {"", "0O", "00a", "n/a.", "none ", "PF0ABCDE", "to be filled"})
        EXPECT_FALSE(is_placeholder_serial(s)) << s;

    struct Date {
        std::uint64_t seconds;
        const char* text;
    };
    const Date dates[] = {{0, "1970-01-01"},
                          {86399, "1970-01-01"},
                          {86400, "1970-01-02"},
                          {951782400, "2000-02-29"},
                          {1709942400, "2024-03-09"},
                          {1797379200, "2026-12-16"},
                          {253402300799, "9999-12-31"},
                          {253402300800, "10000-01-01"}};
    for (const Date& d : dates) EXPECT_EQ(utc_date(d.seconds), d.text) << d.seconds;
}

TEST(HealthReport, BatterySectionFollowsTheReadCapacities) {
    auto battery_section = [](std::optional<hal::BatteryHealth> battery, BatteryPresence presence) {
        hal::SystemReport report;
        report.battery = battery;
        const std::string html = build_health_report(input_of({}, report, std::nullopt, presence), true);
        const auto from = html.find("<section class=\"card\"><h2>Battery</h2>");
        return html.substr(from, html.find("</section>", from) - from);
    };
    const std::string above = battery_section(hal::BatteryHealth{40000, 44000, 7}, BatteryPresence::Present);
    EXPECT_NE(above.find("<td><strong>0.0\u00a0%</strong></td>"), std::string::npos);
    EXPECT_NE(above.find("<p class=\"note\">"), std::string::npos);

    const std::string no_design = battery_section(hal::BatteryHealth{0, 44000, std::nullopt}, BatteryPresence::Present);
    EXPECT_NE(no_design.find("<td>0.0\u00a0Wh</td>"), std::string::npos);
    EXPECT_NE(no_design.find("<td>44.0\u00a0Wh</td>"), std::string::npos);
    EXPECT_NE(no_design.find("compteur BatteryCycleCount absent"), std::string::npos);
    EXPECT_NE(no_design.find("capacité d&#39;origine ou capacité actuelle manquante"), std::string::npos);
    EXPECT_EQ(no_design.find("<p class=\"note\">"), std::string::npos);

    // A battery that holds no charge is fully worn, not "missing".
    const std::string empty = battery_section(hal::BatteryHealth{52000, 0, 900}, BatteryPresence::Present);
    EXPECT_NE(empty.find("<td>0.0\u00a0Wh</td>"), std::string::npos);
    EXPECT_NE(empty.find("<td><strong>100.0\u00a0%</strong></td>"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("manquante"), std::string::npos);

    EXPECT_NE(battery_section(std::nullopt, BatteryPresence::Absent).find("no battery reported by Windows (desktop)"),
              std::string::npos);
    EXPECT_NE(battery_section(std::nullopt, BatteryPresence::Unknown)
                  .find("la lecture BatteryStaticData / BatteryFullChargedCapacity a échoué"),
              std::string::npos);
}

TEST(HealthReport, StorageSizes) {
    struct Case {
        std::uint64_t bytes;
        const char* english;
        const char* french;
    };
    const Case cases[] = {
        {0, "0 GB", "0 Go"},
        {499999999, "0 GB", "0 Go"},   // just under half a gigabyte
        {500000000, "0 GB", "0 Go"},   // an exact half goes to the even 0
        {1500000000, "2 GB", "2 Go"},  // and 1.5 to the even 2
        {512110190592, "512 GB", "512 Go"},
        {999999999999, "1000 GB", "1000 Go"},
        {1000000000000, "1.0 TB", "1.0 To"},
        {2000398934016, "2.0 TB", "2.0 To"},
        {1250000000000, "1.2 TB", "1.2 To"},  // 1.25 exactly: ties to even
        {1350000000000, "1.4 TB", "1.4 To"},  // 1.35 is stored just above
        {18446744073709551615ULL, "18446744.1 TB", "18446744.1 To"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_storage_size(c.bytes, REPORT_LABELS.english), nb(c.english)) << c.bytes;
        EXPECT_EQ(format_storage_size(c.bytes, REPORT_LABELS.french), nb(c.french)) << c.bytes;
    }
}

}  // namespace
}  // namespace velarin::ui
