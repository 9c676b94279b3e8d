#include "velarin/hal/sysfs_root.hpp"

#include <cstdlib>

namespace velarin::hal {

std::filesystem::path default_sysfs_root() {
    const char* value = std::getenv("VELARIN_SYSFS_ROOT");
    if (value != nullptr && *value != '\0') return value;
    return "/";
}

}  // namespace velarin::hal
