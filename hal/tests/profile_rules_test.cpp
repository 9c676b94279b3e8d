#include <gtest/gtest.h>

#include "velarin/hal/profile.hpp"

using namespace velarin::hal;

namespace {

MachineProfile valid_model() {
    MachineProfile p{1, "lab", "Lab", ProfileScope::Model, {{"20F6"}, {}}, {}};
    p.capabilities.push_back({"fan",
                              "Fan",
                              Access{Access::Ec{0x84}},
                              Confidence::Documented,
                              {"manual"},
                              std::nullopt,
                              std::nullopt,
                              std::nullopt});
    return p;
}

std::string rule_text(const MachineProfile& p) {
    auto valid = validate_profile(p);
    return valid ? std::string("valid") : valid.error().text();
}

}  // namespace

TEST(ProfileRules, EachRuleAndItsMessage) {
    EXPECT_EQ(rule_text(valid_model()), "valid");
    const struct {
        void (*change)(MachineProfile&);
        std::string_view text;
    } cases[] = {
        {[](MachineProfile& p) { p.id = "   "; }, "profil «     » : identifiant vide"},
        {[](MachineProfile& p) { p.matches.mtm.clear(); }, "profil « lab » : profil de modèle sans MTM"},
        {[](MachineProfile& p) { p.scope = ProfileScope::Family; },
         "profil « lab » : profil de famille sans nom commercial"},
        {[](MachineProfile& p) { p.matches.mtm = {"20f6"}; }, "valid"},
        {[](MachineProfile& p) {
             p.matches.mtm = {"20F6", "20F"};
         },
         "profil « lab » : MTM mal formé : « 20F »"},
        {[](MachineProfile& p) { p.matches.mtm = {"20F6 "}; }, "profil « lab » : MTM mal formé : « 20F6  »"},
        {[](MachineProfile& p) {
             p.matches.mtm = {
                 "20\xC3\x89"
                 "6"};
         },
         "profil « lab » : MTM mal formé : « 20É6 »"},
        {[](MachineProfile& p) {  // a family profile's type codes must still be well formed
             p.scope = ProfileScope::Family;
             p.matches.version_contains = {"Lab"};
             p.matches.mtm = {"x"};
         },
         "profil « lab » : MTM mal formé : « x »"},
        {[](MachineProfile& p) {
             p.capabilities.push_back(p.capabilities[0]);
             p.capabilities[1].id = "Fan";
         },
         "valid"},
        {[](MachineProfile& p) { p.capabilities.push_back(p.capabilities[0]); },
         "profil « lab » : capacité dupliquée : fan"},
        {[](MachineProfile& p) {
             p.capabilities[0].sources = {"", " \t"};
         },
         "profil « lab » : capacité fan sans source"},
        {[](MachineProfile& p) { p.capabilities[0].sources = {}; }, "profil « lab » : capacité fan sans source"},
        {[](MachineProfile& p) { p.capabilities[0].confidence = Confidence::Validated; },
         "profil « lab » : capacité fan « validated » sans validated_on"},
        {[](MachineProfile& p) {
             p.capabilities[0].confidence = Confidence::Validated;
             p.capabilities[0].validated_on = " ";
         },
         "profil « lab » : capacité fan « validated » sans validated_on"},
        {[](MachineProfile& p) {
             p.capabilities[0].bounds = Bounds{5, 5};
         },
         "valid"},
        {[](MachineProfile& p) {
             p.capabilities[0].bounds = Bounds{10, 5};
         },
         "profil « lab » : bornes inversées pour fan"},
    };
    for (const auto& c : cases) {
        MachineProfile p = valid_model();
        c.change(p);
        EXPECT_EQ(rule_text(p), c.text);
    }
}

TEST(ProfileRules, SchemaVersionComesBeforeEveryOtherRule) {
    MachineProfile p = valid_model();
    p.schema_version = 2;
    p.id = "";
    p.matches.mtm.clear();
    auto valid = validate_profile(p);
    ASSERT_FALSE(valid.has_value());
    EXPECT_EQ(valid.error().kind, ProfileError::SchemaVersion);
    EXPECT_EQ(valid.error().text(), "version de schéma 2 non supportée (attendu 1)");
}

TEST(ProfileRules, ParseProfileReportsReaderFaultsBeforeRules) {
    // An unknown key and a wrong schema version: the reader's fault wins.
    auto parsed =
        parse_profile("schema_version = 2\nid = ''\ndisplay_name = ''\nscope = 'model'\nmatches = {}\nx = 1\n");
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().kind, ProfileError::Toml);
    EXPECT_EQ(parsed.error().text().rfind("TOML invalide : ligne 6, colonne 1 : unknown field `x`", 0), 0u)
        << parsed.error().text();

    auto rules = parse_profile("schema_version = 1\nid = 'p'\ndisplay_name = ''\nscope = 'model'\nmatches = {}\n");
    ASSERT_FALSE(rules.has_value());
    EXPECT_EQ(rules.error().text(), "profil « p » : profil de modèle sans MTM");
}
