// Only disk files are read: a device name or a folder is refused without being read.
#include "velarin/hal/regular_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../temp_folder.hpp"
#include "velarin/hal/profile.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

TEST(WindowsRegularFile, DevicesAndFoldersAreRefused) {
    const fs::path folder = velarin::hal::testing::make_temp_folder("velarin-regular-file");
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "plain.txt", std::ios::binary) << "abc";
    std::ofstream(folder / "big.txt", std::ios::binary) << std::string(kKiB + 1, 'x');

    EXPECT_EQ(read_regular_file(folder / "plain.txt", kKiB), std::string("abc"));
    EXPECT_EQ(read_regular_file(folder / "big.txt", kKiB).error(),
              (FileReadError{FileReadError::TooLarge, "fichier de plus de 1 Kio"}));
    EXPECT_EQ(read_regular_file("NUL", kKiB).error(),
              (FileReadError{FileReadError::NotRegular, "pas un fichier ordinaire"}));
    EXPECT_NE(read_regular_file(folder / "sub", kKiB).error().kind, FileReadError::TooLarge);
    EXPECT_EQ(read_regular_file(folder / "absent.txt", kKiB).error().kind, FileReadError::NotFound);

    // A folder named like a profile fails the load, naming it.
    fs::create_directories(folder / "profiles/old.toml");
    const auto loaded = load_profiles(folder / "profiles");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message.find("old.toml : "), std::string::npos) << loaded.error().message;
    fs::remove_all(folder);
}
