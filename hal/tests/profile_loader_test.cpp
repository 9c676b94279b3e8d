#include <gtest/gtest.h>

#include <fstream>

#include "velarin/hal/profile.hpp"
#include "velarin/hal/resolution.hpp"
#include "temp_folder.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

namespace {

std::string model_profile(std::string_view id, std::string_view mtm) {
    return "schema_version = 1\nid = '" + std::string(id) +
           "'\ndisplay_name = 'X'\nscope = 'model'\n"
           "[matches]\nmtm = ['" +
           std::string(mtm) + "']\n";
}

// A fresh folder under the temporary folder, removed with the fixture.
class ProfileFolder : public ::testing::Test {
protected:
    void SetUp() override { dir_ = velarin::hal::testing::make_temp_folder("velarin-profiles"); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void write(const std::string& name, std::string_view text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    std::vector<std::string> ids() {
        auto loaded = load_profiles(dir_);
        EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error().message);
        std::vector<std::string> out;
        if (loaded)
            for (const MachineProfile& p : *loaded) out.push_back(p.id);
        return out;
    }
    fs::path dir_;
};

}  // namespace

TEST_F(ProfileFolder, OnlyLowerCaseTomlFilesInByteOrder) {
    EXPECT_TRUE(ids().empty());
    write("readme.txt", "not a profile");
    write("x.TOML", "not a profile either");
    EXPECT_TRUE(ids().empty());
    write("b.toml", model_profile("b", "20AB"));
    write("C.toml", model_profile("C", "20AC"));
    write("a.toml", model_profile("a", "20AA"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"C", "a", "b"}));
}

TEST_F(ProfileFolder, SameIdInTwoFilesBothLoadAndTheFirstResolves) {
    write("1.toml", model_profile("same", "20F6"));
    write("2.toml", model_profile("same", "20f6"));
    auto loaded = load_profiles(dir_);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 2u);
    MachineIdentity identity;
    identity.mtm = "20F6";
    const Resolution resolution = resolve_profile(identity, *loaded);
    EXPECT_EQ(resolution, Resolution::exact((*loaded)[0]));
}

TEST_F(ProfileFolder, FirstBadFileEndsTheLoad) {
    write("a.toml", model_profile("a", "20AA"));
    write("b.toml", "schema_version = 2\nid = ''\ndisplay_name = ''\nscope = 'model'\nmatches = {}\n");
    write("c.toml", "this is not TOML at all [");
    auto loaded = load_profiles(dir_);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind, ProfileLoadError::InvalidData);
    const std::u8string path = (dir_ / "b.toml").u8string();
    EXPECT_EQ(loaded.error().message,
              std::string(path.begin(), path.end()) + " : version de schéma 2 non supportée (attendu 1)");
}

TEST_F(ProfileFolder, ReadErrorsNameTheFile) {
    const auto path_of = [&](const char* name) {
        const std::u8string path = (dir_ / name).u8string();
        return std::string(path.begin(), path.end());
    };
    write("a.toml", model_profile("a", "20AA"));
    fs::create_directory(dir_ / "old.toml");  // kept by the name filter; reading it fails
    auto folder = load_profiles(dir_);
    ASSERT_FALSE(folder.has_value());
    EXPECT_NE(folder.error().kind, ProfileLoadError::InvalidData);
    EXPECT_TRUE(folder.error().message.starts_with(path_of("old.toml") + " : ")) << folder.error().message;
    EXPECT_GT(folder.error().message.size(), path_of("old.toml").size() + 3);  // the system's text follows
    fs::remove(dir_ / "old.toml");

    write("b.toml", "id = '\xFF'\n");
    auto not_utf8 = load_profiles(dir_);
    ASSERT_FALSE(not_utf8.has_value());
    EXPECT_EQ(not_utf8.error(),
              (ProfileLoadError{ProfileLoadError::InvalidData, path_of("b.toml") + " : contenu UTF-8 invalide"}));
    fs::remove(dir_ / "b.toml");

    // A profile may take up to 1 MiB; one byte more and it is refused unread.
    std::string full = model_profile("c", "20AC") + "# ";
    full += std::string(kMaxProfileBytes - full.size() - 1, 'x') + "\n";
    write("c.toml", full);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "c"}));
    write("c.toml", full + "\n");
    auto too_large = load_profiles(dir_);
    ASSERT_FALSE(too_large.has_value());
    EXPECT_EQ(too_large.error(),
              (ProfileLoadError{ProfileLoadError::InvalidData, path_of("c.toml") + " : fichier de plus de 1 Mio"}));
}

TEST_F(ProfileFolder, MissingFolderIsNotFound) {
    auto loaded = load_profiles(dir_ / "absent");
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind, ProfileLoadError::NotFound);
}
