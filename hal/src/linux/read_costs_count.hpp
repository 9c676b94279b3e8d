// The time of one file read, added to its thread's count while the reads are counted
// (velarin/hal/read_costs.hpp); nothing, not even a clock read, otherwise.
#pragma once

#include <chrono>
#include <optional>

namespace velarin::hal {

class FileReadCount {
public:
    FileReadCount();
    ~FileReadCount();
    FileReadCount(const FileReadCount&) = delete;
    FileReadCount& operator=(const FileReadCount&) = delete;

private:
    std::optional<std::chrono::steady_clock::time_point> began_;
};

}  // namespace velarin::hal
