// Library-internal: used by the library and its tests, not part of its public headers.
// Graphics load from the performance counters "\GPU Engine(*)\Utilization Percentage": the
// sampler's steps over an abstract set of PDH calls, and the pure rules that read the counter
// array and pick the busiest engine type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

inline constexpr std::uint32_t kPdhMoreData = 0x800007D2u;
inline constexpr std::size_t kPdhItemSize = 24;  // PDH_FMT_COUNTERVALUE_ITEM_W on 64-bit Windows

// One item of the formatted counter array.
struct PdhItem {
    std::string name;  // instance name, UTF-8
    std::uint32_t cstatus = 0;
    double value = 0.0;
};

// Reads `item_count` items (never beyond `buffer`) of a PDH_FMT_COUNTERVALUE_ITEM_W array: a name
// pointer, CStatus, 4 bytes of padding and the value. PDH stores the names in the same buffer,
// after the items; `base` is the address the buffer had, so a pointer is resolved only when it
// points inside it (UTF-16LE up to a zero unit or the buffer's end, invalid units replaced).
// A null pointer, or one outside the buffer, gives the empty name.
std::vector<PdhItem> decode_pdh_items(std::span<const std::byte> buffer, std::uint32_t item_count, std::uintptr_t base);

// The engine type of an instance name: what follows its last "engtype_", else the empty text.
std::string_view engine_type(std::string_view instance_name);

// Sums the valid items (CStatus 0 or 1) per engine type and returns the largest sum, kept
// within 0 to 100. No valid item is "aucun moteur GPU actif"; a load that is not a number is
// HalError::Unavailable, never a reading.
HalResult<double> gpu_load_from_items(std::span<const PdhItem> items);

// The PDH calls the sampler makes; each returns the PDH status (0 on success).
class PdhCalls {
public:
    using Handle = void*;
    virtual ~PdhCalls() = default;
    virtual std::uint32_t open_query(Handle& query) = 0;                   // PdhOpenQueryW
    virtual std::uint32_t add_counter(Handle query, Handle& counter) = 0;  // PdhAddEnglishCounterW
    virtual std::uint32_t collect(Handle query) = 0;                       // PdhCollectQueryData
    // PdhGetFormattedCounterArrayW with PDH_FMT_DOUBLE; `buffer` may be null for the sizing call.
    virtual std::uint32_t get_array(Handle counter, std::uint32_t& size, std::uint32_t& count, std::byte* buffer) = 0;
    virtual void close_query(Handle query) = 0;  // PdhCloseQuery
};

// One query kept open between calls: the first successful call only primes it; every later call
// collects a sample and evaluates it. Calls are serialised by a lock.
class GpuSampler {
public:
    explicit GpuSampler(PdhCalls& pdh) : pdh_(pdh) {}
    GpuSampler(const GpuSampler&) = delete;
    GpuSampler& operator=(const GpuSampler&) = delete;

    HalResult<double> sample();
    bool initialised() const { return initialised_; }

private:
    HalResult<double> sample_locked();

    PdhCalls& pdh_;
    std::mutex mutex_;
    bool poisoned_ = false;
    bool initialised_ = false;
    PdhCalls::Handle query_ = nullptr;
    PdhCalls::Handle counter_ = nullptr;
};

}  // namespace velarin::hal
