// The portable part of the bounded file reader: its texts.
#include "velarin/hal/regular_file.hpp"

#include "velarin/hal/error.hpp"

namespace velarin::hal {

std::string file_too_large_message(std::size_t max_bytes) { return "fichier de plus de " + byte_size_text(max_bytes); }

}  // namespace velarin::hal
