#pragma once
// The kind of a failed file read, from the system's error number.

#include "velarin/hal/regular_file.hpp"

namespace velarin::hal {

FileReadError file_read_error(int error);

}  // namespace velarin::hal
