#include "velarin/hal/sysfs_root.hpp"

#include <cstdlib>

namespace velarin::hal {

std::filesystem::path default_sysfs_root() {
    const char* root = std::getenv("VELARIN_SYSFS_ROOT");
    if (root != nullptr && *root != '\0') return root;
    return "/";
}

}  // namespace velarin::hal
