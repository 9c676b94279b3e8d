// The graphics load on Windows: the process-wide sampler over the real PDH calls.
#include <windows.h>
#include <pdh.h>

#include "gpu_sampler.hpp"
#include "velarin/hal/platform_probe.hpp"

namespace velarin::hal {
namespace {

class WindowsPdh final : public PdhCalls {
public:
    std::uint32_t open_query(Handle& query) override {
        PDH_HQUERY handle = nullptr;
        const PDH_STATUS status = PdhOpenQueryW(nullptr, 0, &handle);
        query = handle;
        return static_cast<std::uint32_t>(status);
    }
    std::uint32_t add_counter(Handle query, Handle& counter) override {
        PDH_HCOUNTER handle = nullptr;
        const PDH_STATUS status = PdhAddEnglishCounterW(query, L"\\GPU Engine(*)\\Utilization Percentage", 0, &handle);
        counter = handle;
        return static_cast<std::uint32_t>(status);
    }
    std::uint32_t collect(Handle query) override { return static_cast<std::uint32_t>(PdhCollectQueryData(query)); }
    std::uint32_t get_array(Handle counter, std::uint32_t& size, std::uint32_t& count, std::byte* buffer) override {
        DWORD buffer_size = size;
        DWORD item_count = 0;
        const PDH_STATUS status = PdhGetFormattedCounterArrayW(counter, PDH_FMT_DOUBLE, &buffer_size, &item_count,
                                                               reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer));
        size = buffer_size;
        count = item_count;
        return static_cast<std::uint32_t>(status);
    }
    void close_query(Handle query) override { PdhCloseQuery(query); }
};

static_assert(sizeof(PDH_FMT_COUNTERVALUE_ITEM_W) == kPdhItemSize);

}  // namespace

HalResult<double> WindowsProbe::gpu_utilisation() {
    // Created on first use and never released: the query stays open for the life of the process.
    static WindowsPdh pdh;
    static GpuSampler sampler(pdh);
    return sampler.sample();
}

}  // namespace velarin::hal
