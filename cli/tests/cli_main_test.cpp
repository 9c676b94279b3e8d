// The console program end to end through cli_main: dispatch, usage errors, the reports and
// their output, with the machine and the service manager replaced by test doubles.
#include "cli_main.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../hal/tests/temp_folder.hpp"

namespace velarin::cli {
namespace {

namespace fs = std::filesystem;
using hal::HalError;
using hal::MachineIdentity;

const std::string kProfiles = std::string(VELARIN_CLI_TESTDATA) + "/profiles";
const std::string kEmpty = std::string(VELARIN_CLI_TESTDATA) + "/empty";

// The usage text, line by line as the program documents it.
std::string expected_usage() {
    const std::vector<std::string> lines = {
        "Usage :",
        "  velarin detect   [--profiles DIR] [--out FICHIER]",
        "  velarin profiles [--profiles DIR]",
        "  velarin service  install|uninstall   (Windows : gestionnaire de services)",
        "  velarin --service" + std::string(20, ' ') + "(interne : lancé par Windows)",
        "",
        "Options :",
        "  --profiles  dossier des profils machine TOML (défaut : ./profiles)",
        "  --out       écrit le rapport JSON anonymisé dans FICHIER (detect uniquement)",
        "",
        "La lecture se fait toujours sur la machine locale, en lecture seule.",
        "",
        "Sortie : JSON sur stdout. Codes de sortie : 0 succès, 1 erreur, 2 usage.",
    };
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

MachineIdentity lab_identity() {
    MachineIdentity identity;
    identity.raw.bios_vendor = "LENOVO";
    identity.raw.bios_version = "R02ET71W (1.44 )";
    identity.raw.bios_release_date = "07/05/2021";
    identity.raw.manufacturer = "LENOVO";
    identity.raw.product_name = "20ABCTO1WW";
    identity.raw.version = "Lab 14 Gen 2";
    identity.raw.serial_number = "PF-SECRET-42";
    identity.manufacturer = "LENOVO";
    identity.mtm = "20AB";
    identity.display_name = "Lab 14 Gen 2";
    identity.sources.manufacturer = hal::source_label::kManufacturer;
    identity.sources.mtm = hal::source_label::kProductName;
    identity.sources.display_name = hal::source_label::kVersion;
    identity.sources.bios_vendor = hal::source_label::kBiosVendor;
    identity.sources.bios_version = hal::source_label::kBiosVersion;
    identity.sources.bios_release_date = hal::source_label::kBiosReleaseDate;
    return identity;
}

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

class CliTest : public testing::Test {
protected:
    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        CliEnvironment env;
        env.out = &out;
        env.err = &err;
        env.read_identity = [this] { return identity; };
        env.install_service = [this](std::ostream& o) {
            calls.push_back("install");
            o << "installed\n";
            return service_result;
        };
        env.uninstall_service = [this](std::ostream& o) {
            calls.push_back("uninstall");
            o << "uninstalled\n";
            return service_result;
        };
        env.run_service = [this](std::ostream&) {
            calls.push_back("service");
            return 0;
        };
        Outcome result;
        result.code = cli_main(args, env);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    hal::HalResult<MachineIdentity> identity = lab_identity();
    ServiceResult service_result;
    std::vector<std::string> calls;
};

TEST(CliTexts, UsageAndNoticeAreExact) {
    EXPECT_EQ(USAGE_TEXT, expected_usage());
    EXPECT_EQ(USAGE_TEXT.size(), 548u);
    EXPECT_EQ(NOTICE_TEXT,
              "Velarin est un projet indépendant et NON OFFICIEL. Il n'est ni développé, ni approuvé, ni soutenu "
              "par Lenovo. ThinkPad et Lenovo sont des marques de Lenovo. Fourni sans garantie : utilisation à vos "
              "risques.");
    EXPECT_EQ(NOTICE_TEXT.size(), 211u);
}

TEST_F(CliTest, UsageAndArgumentErrors) {
    const std::string usage = expected_usage() + "\n";
    const auto usage_error = [&](const std::string& message) { return "erreur : " + message + "\n\n" + usage; };
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{}, 2, usage, ""},
        {{"-h", "extra"}, 0, usage, ""},
        {{"--help"}, 0, usage, ""},
        {{"detect", "--out"}, 2, "", usage_error("valeur manquante pour --out")},
        {{"detect", "--bogus"}, 2, "", usage_error("valeur manquante pour --bogus")},
        {{"detect", "--bogus", "x"}, 2, "", usage_error("option inconnue : --bogus")},
        {{"detect", "--service", "x"}, 2, "", usage_error("option inconnue : --service")},
        {{"frobnicate", "--bogus", "x"}, 2, "", usage_error("option inconnue : --bogus")},
        {{"frobnicate"}, 2, "", "commande inconnue : frobnicate\n\n" + usage},
        {{"Detect"}, 2, "", "commande inconnue : Detect\n\n" + usage},
        {{"-H"}, 2, "", "commande inconnue : -H\n\n" + usage},
        {{"service"}, 2, "", usage_error("sous-action manquante pour service : install ou uninstall")},
        {{"service", "start"}, 2, "", "commande service inconnue (install ou uninstall)\n\n" + usage},
        {{"service", "Install"}, 2, "", "commande service inconnue (install ou uninstall)\n\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(CliTest, ServiceCommandsReachTheServiceManager) {
    Outcome r = run({"service", "install", "--profiles", "x"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "installed\n");
    r = run({"service", "uninstall"});
    EXPECT_EQ(r.code, 0);
    r = run({"--service", "detect", "--bogus"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"install", "uninstall", "service"}));

    service_result = std::unexpected(std::string("création du service refusée (code 5)"));
    r = run({"service", "install"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "erreur : création du service refusée (code 5)\n");
}

TEST_F(CliTest, DetectWritesTheReport) {
    const Outcome r = run({"detect", "--profiles", kEmpty, "--profiles", kProfiles});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "{\n"
              "  \"notice\": \"" +
                  std::string(NOTICE_TEXT) +
                  "\",\n"
                  "  \"backend\": \"windows-native\",\n"
                  "  \"manufacturer\": \"LENOVO\",\n"
                  "  \"mtm\": \"20AB\",\n"
                  "  \"display_name\": \"Lab 14 Gen 2\",\n"
                  "  \"bios_vendor\": \"LENOVO\",\n"
                  "  \"bios_version\": \"R02ET71W (1.44 )\",\n"
                  "  \"bios_release_date\": \"07/05/2021\",\n"
                  "  \"resolution\": \"exact\",\n"
                  "  \"profile_id\": \"lab-14-gen2\",\n"
                  "  \"profiles_loaded\": 2,\n"
                  "  \"sources\": {\n"
                  "    \"manufacturer\": \"SMBIOS type 1 (System) : Manufacturer\",\n"
                  "    \"mtm\": \"SMBIOS type 1 (System) : Product Name\",\n"
                  "    \"display_name\": \"SMBIOS type 1 (System) : Version\",\n"
                  "    \"bios_vendor\": \"SMBIOS type 0 (BIOS) : Vendor\",\n"
                  "    \"bios_version\": \"SMBIOS type 0 (BIOS) : Version\",\n"
                  "    \"bios_release_date\": \"SMBIOS type 0 (BIOS) : Release Date\"\n"
                  "  }\n"
                  "}\n");
    EXPECT_EQ(r.out.find("PF-SECRET-42"), std::string::npos);
}

TEST_F(CliTest, DetectWithoutBiosStringsOrProfilesWritesNulls) {
    MachineIdentity bare = lab_identity();
    bare.raw.bios_vendor.reset();
    bare.raw.bios_version.reset();
    bare.raw.bios_release_date.reset();
    bare.sources.bios_vendor.reset();
    bare.sources.bios_version.reset();
    bare.sources.bios_release_date.reset();
    identity = bare;
    const Outcome r = run({"detect", "--profiles", kEmpty});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* line :
         {"  \"bios_vendor\": null,\n", "  \"bios_version\": null,\n", "  \"bios_release_date\": null,\n",
          "    \"bios_vendor\": null,\n", "    \"bios_version\": null,\n", "    \"bios_release_date\": null\n",
          "  \"profile_id\": null,\n", "  \"profiles_loaded\": 0,\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // Without profiles a LENOVO machine that is not a ThinkPad is not supported.
    EXPECT_NE(r.out.find("  \"resolution\": \"unsupported\",\n"), std::string::npos);
}

TEST_F(CliTest, ProfilesWritesTheSummaries) {
    Outcome r = run({"profiles", "--profiles", kProfiles});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "{\n"
              "  \"notice\": \"" +
                  std::string(NOTICE_TEXT) +
                  "\",\n"
                  "  \"profiles\": [\n"
                  "    {\n"
                  "      \"id\": \"lab-14-gen2\",\n"
                  "      \"display_name\": \"Lab 14 Gen 2\",\n"
                  "      \"scope\": \"model\",\n"
                  "      \"capabilities\": 2\n"
                  "    },\n"
                  "    {\n"
                  "      \"id\": \"lab-family\",\n"
                  "      \"display_name\": \"Lab « famille »\",\n"
                  "      \"scope\": \"family\",\n"
                  "      \"capabilities\": 0\n"
                  "    }\n"
                  "  ]\n"
                  "}\n");
    r = run({"profiles", "--profiles", kEmpty});
    EXPECT_EQ(r.out, "{\n  \"notice\": \"" + std::string(NOTICE_TEXT) + "\",\n  \"profiles\": []\n}\n");
}

TEST_F(CliTest, OutWritesTheFileAndNothingElse) {
    const fs::path dir = velarin::hal::testing::make_temp_folder("velarin-cli-out");
    const fs::path file = dir / "list.json";
    {
        std::ofstream old(file);
        old << "previous content that is longer than the report will ever be ... ... ... ... ... ... ... ..."
            << std::string(2000, '.');
    }
    const Outcome listed = run({"profiles", "--profiles", kEmpty, "--out", file.string()});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "");
    std::string content;
    {
        std::ifstream in(file, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(content, "{\n  \"notice\": \"" + std::string(NOTICE_TEXT) + "\",\n  \"profiles\": []\n}\n");

    const std::string unwritable = (dir / "missing" / "report.json").string();
    const Outcome failed = run({"detect", "--profiles", kProfiles, "--out", unwritable});
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(failed.err.starts_with("erreur : écriture de " + unwritable + " : ")) << failed.err;
    EXPECT_TRUE(failed.err.ends_with("\n"));
    fs::remove_all(dir);
}

TEST_F(CliTest, OperationFailures) {
    Outcome r = run({"detect", "--profiles", kProfiles + "/missing"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("erreur : profils (" + kProfiles + "/missing) : ")) << r.err;

    r = run({"profiles", "--profiles", kProfiles + "/missing"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.starts_with("erreur : profils (")) << r.err;

    // Without --profiles the folder "profiles" of the current directory is read.
    const fs::path previous = fs::current_path();
    fs::current_path(kEmpty);
    r = run({"detect"});
    fs::current_path(previous);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.starts_with("erreur : profils (profiles) : ")) << r.err;

    identity = std::unexpected(HalError::unavailable("table SMBIOS absente"));
    r = run({"detect", "--profiles", kProfiles});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "erreur : ressource non disponible : table SMBIOS absente\n");
}

}  // namespace
}  // namespace velarin::cli
