#include "velarin/hal/resolution.hpp"

#include <gtest/gtest.h>

using namespace velarin::hal;

namespace {

MachineProfile model(std::string id, std::vector<std::string> mtm, std::vector<std::string> fragments = {}) {
    return {1, std::move(id), "", ProfileScope::Model, {std::move(mtm), std::move(fragments)}, {}};
}
MachineProfile family(std::string id, std::vector<std::string> fragments, std::vector<std::string> mtm = {}) {
    return {1, std::move(id), "", ProfileScope::Family, {std::move(mtm), std::move(fragments)}, {}};
}

MachineIdentity identity(std::optional<std::string> manufacturer, std::optional<std::string> mtm,
                         std::optional<std::string> display_name) {
    MachineIdentity id;
    id.manufacturer = std::move(manufacturer);
    id.mtm = std::move(mtm);
    id.display_name = std::move(display_name);
    return id;
}

}  // namespace

TEST(Resolution, ExactBeatsFamilyAndListOrderBreaksTies) {
    const std::vector<MachineProfile> profiles = {
        family("x-family", {"X260"}),
        model("first", {"20f6"}),  // case of the type code is ignored
        model("second", {"20F6"}),
    };
    const MachineIdentity x260 = identity("LENOVO", "20F6", "ThinkPad X260");
    const Resolution r = resolve_profile(x260, profiles);
    EXPECT_EQ(r.kind, Resolution::Exact);
    EXPECT_EQ(r.profile, &profiles[1]);
    EXPECT_EQ(r.wire_name(), "exact");
}

TEST(Resolution, FamilyMatchesOnlyThroughFamilyProfiles) {
    const std::vector<MachineProfile> profiles = {
        model("nano-model", {"20UN"}, {"X1 Nano"}),  // a model profile's fragments never match
        family("nano", {"x1 nano"}, {"20UQ"}),       // nor does a family profile's type code
    };
    const Resolution by_name = resolve_profile(identity("LENOVO", "20UQ", "ThinkPad X1 Nano Gen 1"), profiles);
    EXPECT_EQ(by_name, Resolution::family(profiles[1]));
    EXPECT_EQ(by_name.wire_name(), "family");
    // No mtm (product name not starting with a digit): only the family test can match.
    EXPECT_EQ(resolve_profile(identity(std::nullopt, std::nullopt, "ThinkPad X1 Nano"), profiles).kind,
              Resolution::Family);
    // An empty fragment is contained in every display name, but needs one.
    const std::vector<MachineProfile> empty_fragment = {family("any", {""})};
    EXPECT_EQ(resolve_profile(identity(std::nullopt, std::nullopt, "Anything"), empty_fragment).kind,
              Resolution::Family);
    EXPECT_EQ(resolve_profile(identity(std::nullopt, std::nullopt, std::nullopt), empty_fragment).kind,
              Resolution::Unsupported);
}

TEST(Resolution, WithoutAProfile) {
    const struct {
        std::optional<std::string> manufacturer, display_name;
        Resolution::Kind kind;
    } cases[] = {
        {"LENOVO", "ThinkPad T14 Gen 3", Resolution::DynamicProbe},
        {"Lenovo", "THINKPAD X1", Resolution::DynamicProbe},
        {"Lenovo Group", "ThinkPad X1", Resolution::Unsupported},  // "lenovo" must be the whole maker
        {"LENOVO", "IdeaPad 5", Resolution::Unsupported},
        {"LENOVO", std::nullopt, Resolution::Unsupported},
        {"Hewlett-Packard", std::nullopt, Resolution::DynamicProbe},
        {"ASUSTeK COMPUTER INC.", std::nullopt, Resolution::DynamicProbe},
        {"Dell Inc.", std::nullopt, Resolution::DynamicProbe},
        {"Micro-Star International Co., Ltd.", std::nullopt, Resolution::DynamicProbe},
        {"Ashpool Systems", std::nullopt, Resolution::DynamicProbe},  // contains "hp"
        {"LG Electronics", std::nullopt, Resolution::DynamicProbe},
        {"Framework", std::nullopt, Resolution::DynamicProbe},
        {"Acme", "ThinkPad", Resolution::Unsupported},
        {std::nullopt, "ThinkPad X260", Resolution::Unsupported},
    };
    for (const auto& c : cases) {
        const Resolution r = resolve_profile(identity(c.manufacturer, std::nullopt, c.display_name), {});
        EXPECT_EQ(r.kind, c.kind) << c.manufacturer.value_or("(none)") << " / " << c.display_name.value_or("(none)");
        EXPECT_EQ(r.profile, nullptr);
    }
    EXPECT_EQ(Resolution::dynamic_probe().wire_name(), "dynamic_probe");
    EXPECT_EQ(Resolution::unsupported().wire_name(), "unsupported");
}
