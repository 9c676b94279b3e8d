#include "gpu_sampler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "bytes.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

// UTF-16LE code units to UTF-8, unpaired surrogates replaced by U+FFFD.
std::string utf16le_to_utf8(std::span<const std::byte> bytes) {
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) { return read_le<std::uint16_t>(bytes, i * 2); };
    std::wstring wide;
    wide.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        char32_t cp = unit(i);
        if constexpr (sizeof(wchar_t) == 2) {
            wide += static_cast<wchar_t>(cp);  // narrow pairs the surrogates
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        wide += static_cast<wchar_t>(cp);
    }
    return narrow(wide);
}

}  // namespace

std::vector<PdhItem> decode_pdh_items(std::span<const std::byte> buffer, std::uint32_t item_count,
                                      std::uintptr_t base) {
    const std::size_t count = std::min<std::size_t>(item_count, buffer.size() / kPdhItemSize);
    std::vector<PdhItem> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * kPdhItemSize;
        PdhItem item;
        const auto pointer = read_le<std::uint64_t>(buffer, at);
        if (pointer >= base && pointer - base < buffer.size()) {
            const std::size_t start = static_cast<std::size_t>(pointer - base);
            std::size_t end = start;
            while (end + 1 < buffer.size() && read_le<std::uint16_t>(buffer, end) != 0) end += 2;
            item.name = utf16le_to_utf8(buffer.subspan(start, end - start));
        }
        item.cstatus = read_le<std::uint32_t>(buffer, at + 8);
        const auto bits = read_le<std::uint64_t>(buffer, at + 16);
        std::memcpy(&item.value, &bits, sizeof item.value);
        items.push_back(std::move(item));
    }
    return items;
}

std::string_view engine_type(std::string_view instance_name) {
    constexpr std::string_view kMarker = "engtype_";
    const auto at = instance_name.rfind(kMarker);
    if (at == std::string_view::npos) return {};
    return instance_name.substr(at + kMarker.size());
}

HalResult<double> gpu_load_from_items(std::span<const PdhItem> items) {
    std::map<std::string, double, std::less<>> sums;
    for (const auto& item : items) {
        if (item.cstatus > 1) continue;  // only valid (0) and new (1) data count
        sums[std::string(engine_type(item.name))] += item.value;
    }
    if (sums.empty()) return std::unexpected(HalError::unavailable("aucun moteur GPU actif"));
    double best = std::nan("");
    for (const auto& [type, sum] : sums) {
        if (std::isnan(sum)) continue;
        if (std::isnan(best) || sum > best) best = sum;
    }
    if (std::isnan(best)) {
        return std::unexpected(HalError::unavailable("charge GPU illisible : valeur non numérique"));
    }
    return std::clamp(best, 0.0, 100.0);
}

HalResult<double> GpuSampler::sample() {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::unexpected(HalError::access_denied("verrou du compteur GPU empoisonné"));
    try {
        return sample_locked();
    } catch (...) {
        // An unexpected fault (out of memory) mid-call leaves the state unknown: refuse from now on.
        poisoned_ = true;
        return std::unexpected(HalError::access_denied("verrou du compteur GPU empoisonné"));
    }
}

HalResult<double> GpuSampler::sample_locked() {
    if (!initialised_) {
        PdhCalls::Handle query = nullptr;
        PdhCalls::Handle counter = nullptr;
        if (const auto status = pdh_.open_query(query); status != 0) {
            return std::unexpected(HalError::unavailable(pdh_message("ouverture de la requête GPU", status)));
        }
        if (const auto status = pdh_.add_counter(query, counter); status != 0) {
            pdh_.close_query(query);
            return std::unexpected(HalError::unavailable(pdh_message("compteur GPU indisponible", status)));
        }
        if (const auto status = pdh_.collect(query); status != 0) {
            pdh_.close_query(query);
            return std::unexpected(HalError::unavailable(pdh_message("relevé GPU de référence", status)));
        }
        query_ = query;
        counter_ = counter;
        initialised_ = true;
        return std::unexpected(HalError::unavailable("premier relevé GPU : valeur de référence en cours"));
    }
    if (const auto status = pdh_.collect(query_); status != 0) {
        return std::unexpected(HalError::unavailable(pdh_message("relevé GPU", status)));
    }
    std::uint32_t size = 0;
    std::uint32_t count = 0;
    if (const auto status = pdh_.get_array(counter_, size, count, nullptr); status != kPdhMoreData) {
        return std::unexpected(HalError::unavailable(pdh_message("lecture GPU", status)));
    }
    const std::size_t items = std::max<std::size_t>(1, (std::size_t{size} + kPdhItemSize - 1) / kPdhItemSize);
    // Doubles keep the item array aligned as PDH expects.
    std::vector<double> storage(items * kPdhItemSize / sizeof(double));
    const std::size_t bytes = items * kPdhItemSize;
    size = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
    auto* buffer = reinterpret_cast<std::byte*>(storage.data());
    if (const auto status = pdh_.get_array(counter_, size, count, buffer); status != 0) {
        return std::unexpected(HalError::unavailable(pdh_message("lecture GPU", status)));
    }
    const auto decoded =
        decode_pdh_items(std::span<const std::byte>(buffer, bytes), count, reinterpret_cast<std::uintptr_t>(buffer));
    return gpu_load_from_items(decoded);
}

}  // namespace velarin::hal
