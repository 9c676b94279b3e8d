#include "velarin/ui/storage/journal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "scoped_env.hpp"
#include "temp_dir.hpp"

namespace velarin::ui {
namespace {

TEST(Journal, TimeFollowsTheGregorianCalendar) {
    struct Case {
        std::uint64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {86399, "1970-01-01T23:59:59Z"},
        {951782400, "2000-02-29T00:00:00Z"},  // 2000 is divisible by 400
        {951868799, "2000-02-29T23:59:59Z"},
        {951868800, "2000-03-01T00:00:00Z"},
        {4107542399, "2100-02-28T23:59:59Z"},  // 2100 is not a leap year
        {4107542400, "2100-03-01T00:00:00Z"},
        {1781654400, "2026-06-17T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
        {253402300800, "10000-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_journal_time(c.seconds), c.text) << c.seconds;
}

TEST(Journal, FieldsNeverBreakTheLine) {
    EXPECT_EQ(sanitize_journal_field("a\tb"), "a b");
    EXPECT_EQ(sanitize_journal_field("x\r\n"), "x  ");
    EXPECT_EQ(sanitize_journal_field(" keep \x01 rest "), " keep \x01 rest ");

    const JournalEntry entry{0, JournalActor::Velarin, "plan\td'alimentation", "Économie\r\nd'énergie",
                             JournalResult::failed("ligne 1\nligne 2\t")};
    const std::string line = format_journal_line(entry);
    EXPECT_EQ(line,
              "1970-01-01T00:00:00Z\tvelarin\tplan d'alimentation\tÉconomie  d'énergie\téchec : ligne 1 ligne 2 ");
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4);
}

TEST(Journal, ResultWords) {
    auto result_of = [](JournalResult r) {
        const std::string line = format_journal_line({1, JournalActor::User, "s", "d", std::move(r)});
        return line.substr(line.rfind('\t') + 1);
    };
    EXPECT_EQ(result_of(JournalResult::ok()), "ok");
    EXPECT_EQ(result_of(JournalResult::failed("accès refusé : x")), "échec : accès refusé : x");
    EXPECT_EQ(result_of(JournalResult::not_applied("mode lecture seule")), "non appliqué : mode lecture seule");
    EXPECT_NE(format_journal_line({1, JournalActor::User, "s", "d", {}}).find("\tutilisateur\t"), std::string::npos);
}

TEST(Journal, AppendCreatesTheFolderAndKeepsEarlierLines) {
    testing::TempDir dir;
    const auto folder = dir / "a" / "Velarin";
    testing::write_file(dir / "seed" / "journal.log", "existing\n");
    auto first =
        append_journal({86400, JournalActor::User, "démarrage Windows", "activer", JournalResult::ok()}, folder);
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(*first, folder / "journal.log");
    ASSERT_TRUE(append_journal({86401, JournalActor::Velarin, "s", "d", JournalResult::ok()}, folder).has_value());
    EXPECT_EQ(testing::read_file(folder / "journal.log"),
              "1970-01-02T00:00:00Z\tutilisateur\tdémarrage Windows\tactiver\tok\n"
              "1970-01-02T00:00:01Z\tvelarin\ts\td\tok\n");

    ASSERT_TRUE(append_journal({0, JournalActor::User, "s", "d", JournalResult::ok()}, dir / "seed").has_value());
    EXPECT_EQ(testing::read_file(dir / "seed" / "journal.log"),
              "existing\n1970-01-01T00:00:00Z\tutilisateur\ts\td\tok\n");
    EXPECT_EQ(append_journal({}, std::nullopt).error(), "dossier de configuration introuvable");
}

TEST(Journal, ChangeIsBestEffortAndReportsOnStandardError) {
    testing::TempDir dir;
    testing::write_file(dir / "file", "x");
    testing::ScopedEnv appdata("APPDATA", (dir / "file").string());
    ::testing::internal::CaptureStderr();
    journal_change(JournalActor::User, "s", "d", JournalResult::ok());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("journal non écrit : ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(Journal, ChangeWritesToTheConfigurationFolder) {
    testing::TempDir dir;
    testing::ScopedEnv appdata("APPDATA", dir.path().string());
    journal_change(JournalActor::Velarin, "plan d'alimentation", "Économie d'énergie", JournalResult::ok());
    const std::string text = testing::read_file(dir / "Velarin" / "journal.log");
    ASSERT_GE(text.size(), 20u);
    EXPECT_TRUE(std::regex_match(text.substr(0, 20), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << text;
    EXPECT_EQ(text.substr(20), "\tvelarin\tplan d'alimentation\tÉconomie d'énergie\tok\n");
}

}  // namespace
}  // namespace velarin::ui
