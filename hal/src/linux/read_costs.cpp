#include "velarin/hal/read_costs.hpp"

#include <time.h>

#include <atomic>
#include <chrono>

#include "linux/read_costs_count.hpp"

namespace velarin::hal {
namespace {

std::atomic<bool> counting{false};
thread_local std::int64_t file_read_ns = 0;

}  // namespace

std::int64_t thread_processor_ns() {
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void count_file_reads() { counting.store(true, std::memory_order_relaxed); }

std::int64_t thread_file_read_ns() { return file_read_ns; }

FileReadCount::FileReadCount() {
    if (counting.load(std::memory_order_relaxed)) began_ = std::chrono::steady_clock::now();
}

FileReadCount::~FileReadCount() {
    if (began_) file_read_ns += std::chrono::nanoseconds(std::chrono::steady_clock::now() - *began_).count();
}

}  // namespace velarin::hal
