#include "velarin/ui/texts/language.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "scoped_env.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::embedded {
extern const std::string_view french_texts;
extern const std::string_view english_texts;
}  // namespace velarin::embedded

namespace velarin::ui {
namespace {

using Args = std::vector<std::string>;

TEST(Language, CodesStartingWithEnAreEnglish) {
    struct Case {
        const char* code;
        bool english;
    };
    const Case cases[] = {
        {"EN-us", true}, {"english", true}, {"En", true},   {"en", true},  {"fr", false},
        {"e", false},    {"", false},       {" en", false}, {"de", false}, {"ne", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_english_code(c.code), c.english) << c.code;
        EXPECT_EQ(choose_language(Args{"--lang", c.code}, std::nullopt), c.english) << c.code;
        EXPECT_EQ(choose_language(Args{}, std::string(c.code)), c.english) << c.code;
    }
}

TEST(Language, LangPairWinsOverTheEnvironment) {
    EXPECT_FALSE(choose_language(Args{"--lang", "fr"}, std::string("en")));
    EXPECT_TRUE(choose_language(Args{"--lang", "en"}, std::string("fr")));
    // Only the first pair counts.
    EXPECT_FALSE(choose_language(Args{"--lang", "fr", "--lang", "en"}, std::nullopt));
    // A trailing --lang has no value: the environment decides.
    EXPECT_TRUE(choose_language(Args{"--lang"}, std::string("en")));
    EXPECT_FALSE(choose_language(Args{"--lang"}, std::nullopt));
    // The value may look like an option.
    EXPECT_FALSE(choose_language(Args{"--lang", "--background"}, std::string("en")));
}

TEST(Language, ReadsVelarinLangFromTheEnvironment) {
    {
        testing::ScopedEnv env("VELARIN_LANG", "En");
        EXPECT_TRUE(choose_language(Args{}));
        EXPECT_FALSE(choose_language(Args{"--lang", "fr"}));
    }
    {
        testing::ScopedEnv env("VELARIN_LANG", std::nullopt);
        EXPECT_FALSE(choose_language(Args{}));
        EXPECT_TRUE(choose_language(Args{"--lang", "english"}));
    }
}

TEST(Language, ParseReadsNumberedLinesAndKeepsBytes) {
    std::string data = "# comment\n";
    for (std::size_t i = 0; i < TextTable::kSize; ++i)
        data += std::to_string(i) + "\t " + std::to_string(i) + " \xc2\xa0«»\n";
    const auto table = TextTable::parse(data);
    ASSERT_TRUE(table.has_value()) << table.error();
    EXPECT_EQ((*table)[TextEntry::NavSystem], " 7 \xc2\xa0«»");
}

TEST(Language, ParseRejectsDamagedTables) {
    std::string good;
    for (std::size_t i = 0; i < TextTable::kSize; ++i) good += std::to_string(i) + "\tx\n";
    std::string missing_line_end = good;
    missing_line_end.pop_back();
    std::string gap = good;
    gap.replace(gap.find("5\tx\n"), 4, "");
    std::string extra = good + std::to_string(TextTable::kSize) + "\tx\n";
    std::string no_tab = good;
    no_tab.replace(no_tab.find("\n9\tx\n") + 1, 4, "9 x\n");
    std::string short_table = "0\tx\n";
    std::string bad_utf8 = good;
    bad_utf8.replace(bad_utf8.find("\n3\tx") + 3, 1, "\xff");
    for (const auto& data : {missing_line_end, gap, extra, no_tab, short_table, bad_utf8, std::string()}) {
        EXPECT_FALSE(TextTable::parse(data).has_value());
    }
}

// The message that stops the build, or a start, on a damaged table names the table, its count of
// entries, the count wanted and what is missing.
TEST(Language, ADamagedTableIsNamedWithItsCountAndTheCountWanted) {
    std::string good = "# comment\n";
    for (std::size_t i = 0; i < TextTable::kSize; ++i) good += std::to_string(i) + "\tx\n";
    const std::string last = std::to_string(TextTable::kSize - 1);
    std::string gap = good;
    gap.replace(gap.find("\n5\tx\n") + 1, 4, "");
    std::string end = good;
    end.resize(end.size() - last.size() - 3);
    std::string two_missing = end;
    two_missing.resize(two_missing.size() - std::to_string(TextTable::kSize - 2).size() - 3);
    std::string unended = good;
    unended.pop_back();
    const std::string wanted = " au lieu de " + std::to_string(TextTable::kSize) + " (text_entries.hpp) ; ";
    const auto count = [](std::size_t n) { return std::to_string(n) + " entrées"; };
    const std::pair<std::string, std::string> cases[] = {
        {gap, count(TextTable::kSize - 1) + wanted + "l'entrée 5 manque (la ligne 7 porte l'entrée 6)"},
        {end, count(TextTable::kSize - 1) + wanted + "l'entrée " + last + " manque (en fin de table)"},
        {two_missing, count(TextTable::kSize - 2) + wanted + "les entrées " + std::to_string(TextTable::kSize - 2) +
                          " à " + last + " manquent (en fin de table)"},
        {good + std::to_string(TextTable::kSize) + "\tx\n",
         count(TextTable::kSize + 1) + wanted + "plus de " + std::to_string(TextTable::kSize) + " entrées"},
        {unended,
         count(TextTable::kSize) + wanted + "ligne " + std::to_string(TextTable::kSize + 1) + " sans fin de ligne"},
    };
    for (const auto& [data, fault] : cases) {
        EXPECT_EQ(text_table_fault("assets/lang/fr.txt", data), "table de textes assets/lang/fr.txt : " + fault);
    }
    EXPECT_EQ(text_table_fault("assets/lang/fr.txt", good), std::nullopt);
}

std::vector<std::string> placeholders(std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        const auto end = text.find('}', at);
        found.emplace_back(text.substr(at, end == std::string_view::npos ? 1 : end - at + 1));
    }
    return found;
}

// An entry declared in text_entries.hpp without its line in one of the tables (or a line too many)
// fails here, naming the table, rather than stopping the program when it starts in that language.
TEST(Language, EachCompiledTableHasALinePerEntry) {
    const std::pair<const char*, std::string_view> tables[] = {{"assets/lang/fr.txt", embedded::french_texts},
                                                               {"assets/lang/en.txt", embedded::english_texts}};
    for (const auto& [file, data] : tables) {
        const auto table = TextTable::parse(data);
        EXPECT_TRUE(table.has_value()) << file << ": " << table.error() << " (" << kTextEntryCount
                                       << " entries in text_entries.hpp)";
    }
}

TEST(Language, CompiledTablesAreParallel) {
    ASSERT_TRUE(TextTable::parse(embedded::french_texts) && TextTable::parse(embedded::english_texts))
        << "a table lacks entries (EachCompiledTableHasALinePerEntry)";
    const auto& fr = french_texts();
    const auto& en = english_texts();
    ASSERT_EQ(fr.size(), kTextEntryCount);
    ASSERT_EQ(en.size(), kTextEntryCount);
    EXPECT_EQ(fr[TextEntry::ProductName], "Velarin");
    EXPECT_EQ(en[TextEntry::ProductName], "Velarin");
    for (const TextEntry e : kTextEntries) {
        const std::size_t i = text_entry_number(e);
        EXPECT_EQ(placeholders(fr[e]), placeholders(en[e])) << "entry " << i;
        EXPECT_FALSE(fr[e].empty()) << i;
        EXPECT_FALSE(en[e].empty()) << i;
        EXPECT_EQ(fr[e].find_first_of("\t\r\n"), std::string_view::npos) << i;
        EXPECT_EQ(en[e].find_first_of("\t\r\n"), std::string_view::npos) << i;
    }
    EXPECT_EQ(placeholders(fr[TextEntry::ResetDone]).size(), 2u);
    EXPECT_EQ(&text_table(true), &en);
    EXPECT_EQ(&text_table(false), &fr);
}

TEST(Language, CompiledTablesKeepTheirTypography) {
    const auto& fr = french_texts();
    const auto& en = english_texts();
    struct Sample {
        TextEntry entry;
        std::string_view french;
        std::string_view english;
    };
    const Sample samples[] = {
        {TextEntry::NavMonitoring, "Supervision", "Monitoring"},
        {TextEntry::SupervisionTitle, "SUPERVISION", "MONITORING"},
        {TextEntry::DiagnosticsValuesNote,
         "Valeurs lues sur cette machine. « non disponible » signifie que la lecture a échoué.",
         "Values read from this machine. not available means the reading failed."},
        {TextEntry::BatteryPowerExplanation,
         "La puissance est lue dans BatteryState. Sur secteur sans décharge, Windows ne fournit pas de mesure : "
         "la carte indique alors « non disponible ».",
         "Power is read from BatteryState. When plugged in without discharging, Windows provides no measurement: "
         "the card then shows “not available”."},
        {TextEntry::NoticeUnderstoodLabel, "J'ai compris", "I understand"},
        // A figure and its unit on one line (a no-break space), as the health report writes them.
        {TextEntry::AutoQuietLabel,
         "Passer en Économie d'énergie sur batterie quand la charge est faible (30\u00a0% ou moins)",
         "Switch to Power saver on battery when charge is low (30% or less)"},
        {TextEntry::UndervoltApplyLabel, "Appliquer…", "Apply..."},
        {TextEntry::FailedPrefix, "Échec : ", "Failed: "},
        {TextEntry::ThermalHistoryNote,
         "Un relevé par seconde, fenêtre d'une minute à 8 heures qui grandit avec les relevés — la courbe remplit "
         "la carte dès les premières minutes. Export CSV : tous les relevés. Température : registres MSR/SMN du "
         "processeur, sinon zone ACPI du firmware. Fréquence : moyenne des processeurs logiques, rapportée par "
         "Windows. Consommation : compteurs d'énergie du processeur (PawnIO), jamais estimée.",
         "One sample per second, a window of one minute to 8 hours that grows with the samples — the curve fills the "
         "card from the first minutes. CSV export: every sample. Temperature: the processor's MSR/SMN registers, "
         "otherwise the firmware ACPI zone. Frequency: mean of logical processors, reported by Windows. Power draw: "
         "the processor's energy counters (PawnIO), never estimated."},
        {TextEntry::RunKeyNote,
         "Clé HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run, accessible sans administrateur.",
         "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run key, writable without administrator rights."},
        {TextEntry::ResetDone, "Réinitialisation terminée : {} action(s) appliquée(s), {} ignorée(s).",
         "Reset complete: {} action(s) applied, {} skipped."},
        {TextEntry::TrayNotApplied, "Velarin : profil non appliqué", "Velarin: power profile not applied"},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(fr[s.entry], s.french) << text_entry_number(s.entry);
        EXPECT_EQ(en[s.entry], s.english) << text_entry_number(s.entry);
    }
    // Texts shared between entries.
    EXPECT_EQ(fr[TextEntry::UndervoltTitle], fr[TextEntry::UndervoltSectionTitle]);
    EXPECT_EQ(en[TextEntry::UndervoltTitle], en[TextEntry::UndervoltSectionTitle]);
    for (const TextEntry e :
         {TextEntry::CpuCardTitle, TextEntry::PerformanceProcessorLabel, TextEntry::ThermalProcessorCaption}) {
        EXPECT_EQ(fr[e], "Processeur");
        EXPECT_EQ(en[e], "Processor");
    }
    EXPECT_EQ(fr[TextEntry::ProcessorLabel], fr[TextEntry::CpuCardTitle]);
    EXPECT_EQ(fr[TextEntry::PowerDrawHeading], fr[TextEntry::BatteryPowerHeading]);
    EXPECT_EQ(en[TextEntry::PowerDrawHeading], "POWER DRAW");
    EXPECT_EQ(fr[TextEntry::CsvFailed], fr[TextEntry::ExportFailed]);
    EXPECT_EQ(en[TextEntry::CsvFailed], en[TextEntry::ExportFailed]);
}

}  // namespace
}  // namespace velarin::ui
