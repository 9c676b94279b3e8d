#include "velarin/hal/firmware_source.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "velarin/hal/identity.hpp"
#include "velarin/hal/sysfs_root.hpp"
#include "../temp_folder.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

namespace {

const fs::path kSample = VELARIN_TESTDATA "/machines/thinkpad-x260";

// Sets an environment variable for the scope of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(LinuxFirmwareSource, ReadsTheSampleMachine) {
    auto identity = read_identity(LinuxFirmwareSource(kSample));
    ASSERT_TRUE(identity.has_value()) << display_hal_error(identity.error());
    EXPECT_EQ(identity->manufacturer, "LENOVO");
    EXPECT_EQ(identity->mtm, "20F6");
    EXPECT_EQ(identity->display_name, "ThinkPad X260");
    EXPECT_EQ(identity->raw.bios_version, "R02ET71W (1.44 )");
}

TEST(LinuxFirmwareSource, RootFromTheEnvironment) {
    {
        ScopedEnv env("VELARIN_SYSFS_ROOT", kSample.c_str());
        EXPECT_EQ(default_sysfs_root(), kSample);
        auto table = LinuxFirmwareSource().read_firmware_table();
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(table->size(), fs::file_size(kSample / "sys/firmware/dmi/tables/DMI"));
    }
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv env("VELARIN_SYSFS_ROOT", unset);
        EXPECT_EQ(default_sysfs_root(), fs::path("/"));
    }
}

TEST(LinuxFirmwareSource, MissingOrUnreadableTable) {
    EXPECT_EQ(LinuxFirmwareSource(kSample / "absent").read_firmware_table().error(),
              HalError::unavailable("table RSMB absente"));

    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    const fs::path root = velarin::hal::testing::make_temp_folder("velarin-dmi");
    const fs::path table = root / "sys/firmware/dmi/tables/DMI";
    fs::create_directories(table.parent_path());
    std::ofstream(table) << "x";
    ::chmod(table.c_str(), 0);
    EXPECT_EQ(LinuxFirmwareSource(root).read_firmware_table().error(),
              HalError::access_denied("lecture de la table RSMB refusée : " + table.string() + " : Permission denied"));
    fs::remove_all(root);
}
