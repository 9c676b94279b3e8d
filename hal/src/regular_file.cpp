// The portable part of the bounded file reader: its texts.
#include "velarin/hal/regular_file.hpp"

namespace velarin::hal {

std::string file_too_large_message(std::size_t max_bytes) {
    std::string size;
    if (max_bytes != 0 && max_bytes % kMiB == 0) size = std::to_string(max_bytes / kMiB) + " Mio";
    else if (max_bytes != 0 && max_bytes % kKiB == 0) size = std::to_string(max_bytes / kKiB) + " Kio";
    else size = std::to_string(max_bytes) + " octets";
    return "fichier de plus de " + size;
}

}  // namespace velarin::hal
