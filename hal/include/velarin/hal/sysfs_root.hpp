// Root folder of the Linux stand-ins: the environment variable VELARIN_SYSFS_ROOT when set and
// not empty, else "/". Tests and demonstrations point it at a sample machine tree.
#pragma once

#include <filesystem>

namespace velarin::hal {

std::filesystem::path default_sysfs_root();

}  // namespace velarin::hal
