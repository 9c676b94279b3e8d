#include "velarin/hal/read_costs.hpp"

#include <windows.h>

namespace velarin::hal {

std::int64_t thread_processor_ns() {
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) * 100;  // 100-ns units
}

// The Windows readings are queries, not file reads: there is nothing to count apart.
void count_file_reads() {}

std::int64_t thread_file_read_ns() { return 0; }

}  // namespace velarin::hal
