// The graphics load sampler's steps against recorded PDH behaviour, and its pure rules.
#include "gpu_sampler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using namespace velarin::hal;

namespace {

// Replays statuses and builds real PDH item arrays (names stored after the items).
class RecordedPdh final : public PdhCalls {
public:
    std::uint32_t open_status = 0, add_status = 0, collect_status = 0, sizing_status = kPdhMoreData, fill_status = 0;
    std::vector<PdhItem> items;
    int open_queries = 0;
    int opened = 0;

    std::uint32_t open_query(Handle& query) override {
        if (open_status != 0) return open_status;
        ++open_queries;
        ++opened;
        query = this;
        return 0;
    }
    std::uint32_t add_counter(Handle, Handle& counter) override {
        counter = this;
        return add_status;
    }
    std::uint32_t collect(Handle) override { return collect_status; }
    std::uint32_t get_array(Handle, std::uint32_t& size, std::uint32_t& count, std::byte* buffer) override {
        std::size_t needed = items.size() * kPdhItemSize;
        for (const auto& item : items) needed += (item.name.size() + 1) * 2;
        if (buffer == nullptr) {
            size = static_cast<std::uint32_t>(needed);
            count = static_cast<std::uint32_t>(items.size());
            return sizing_status;
        }
        if (size < needed) return kPdhMoreData;
        std::memset(buffer, 0, size);
        std::size_t names = items.size() * kPdhItemSize;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto pointer = reinterpret_cast<std::uint64_t>(buffer + names);
            std::memcpy(buffer + i * kPdhItemSize, &pointer, 8);
            std::memcpy(buffer + i * kPdhItemSize + 8, &items[i].cstatus, 4);
            std::memcpy(buffer + i * kPdhItemSize + 16, &items[i].value, 8);
            for (char c : items[i].name) {  // ASCII names: one UTF-16 unit each
                buffer[names] = static_cast<std::byte>(c);
                names += 2;
            }
            names += 2;
        }
        count = static_cast<std::uint32_t>(items.size());
        return fill_status;
    }
    void close_query(Handle) override { --open_queries; }
};

PdhItem engine(const std::string& type, double value, std::uint32_t cstatus = 0) {
    return {"pid_1234_luid_0x00000000_0x0000D1A5_phys_0_eng_0_engtype_" + type, cstatus, value};
}

}  // namespace

TEST(GpuSampler, FirstCallPrimesThenReadsTheBusiestType) {
    RecordedPdh pdh;
    pdh.items = {engine("3D", 30), engine("3D", 25), engine("VideoDecode", 40), engine("Copy", 2, 1)};
    GpuSampler sampler(pdh);
    EXPECT_EQ(sampler.sample().error(), HalError::unavailable("premier relevé GPU : valeur de référence en cours"));
    EXPECT_EQ(sampler.sample().value(), 55.0);
    EXPECT_EQ(pdh.opened, 1);  // one query for the life of the sampler
}

TEST(GpuSampler, FailuresWhileOpeningLeaveNothingOpen) {
    struct Case {
        std::uint32_t open, add, collect;
        std::string message;
    };
    const Case cases[] = {
        {0xC0000BB8, 0, 0, "ouverture de la requête GPU (PDH 0xc0000bb8)"},
        {0, 0xC0000BB9, 0, "compteur GPU indisponible (PDH 0xc0000bb9)"},
        {0, 0, 0x800007D5, "relevé GPU de référence (PDH 0x800007d5)"},
    };
    for (const auto& c : cases) {
        RecordedPdh pdh;
        pdh.open_status = c.open;
        pdh.add_status = c.add;
        pdh.collect_status = c.collect;
        GpuSampler sampler(pdh);
        for (int call = 0; call < 2; ++call) {  // each later call starts over and fails the same way
            EXPECT_EQ(sampler.sample().error(), HalError::unavailable(c.message));
            EXPECT_FALSE(sampler.initialised());
            EXPECT_EQ(pdh.open_queries, 0);
        }
    }
}

TEST(GpuSampler, FailuresAfterPrimingKeepTheQuery) {
    RecordedPdh pdh;
    pdh.items = {engine("3D", 10)};
    GpuSampler sampler(pdh);
    ASSERT_FALSE(sampler.sample().has_value());

    pdh.sizing_status = 0;  // success instead of "more data"
    EXPECT_EQ(sampler.sample().error(), HalError::unavailable("lecture GPU (PDH 0x00000000)"));
    pdh.sizing_status = kPdhMoreData;
    pdh.fill_status = 0xC0000BC6;
    EXPECT_EQ(sampler.sample().error(), HalError::unavailable("lecture GPU (PDH 0xc0000bc6)"));
    pdh.fill_status = 0;
    pdh.collect_status = 0x800007D6;
    EXPECT_EQ(sampler.sample().error(), HalError::unavailable("relevé GPU (PDH 0x800007d6)"));
    pdh.collect_status = 0;
    EXPECT_EQ(sampler.sample().value(), 10.0);
    EXPECT_TRUE(sampler.initialised());
    EXPECT_EQ(pdh.opened, 1);
}

TEST(GpuLoad, RulesOverTheItems) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::vector<PdhItem> items;
        HalResult<double> expected;
    };
    const Case cases[] = {
        {"summed per type, busiest wins", {engine("3D", 30), engine("3D", 25), engine("VideoDecode", 40)}, 55.0},
        {"capped at 100", {engine("3D", 70), engine("3D", 65)}, 100.0},
        {"raised to 0", {engine("3D", -5)}, 0.0},
        {"invalid statuses skipped", {engine("3D", 90, 2), engine("Copy", 4, 1)}, 4.0},
        {"no marker: empty type", {{"weird", 0, 12}, {"", 0, 3}}, 15.0},
        {"last marker decides", {{"a_engtype_x_engtype_3D", 0, 20}, engine("3D", 5)}, 25.0},
        {"a NaN type is passed over", {engine("3D", nan), engine("Copy", 12)}, 12.0},
        {"every item invalid",
         {engine("3D", 90, 2), engine("Copy", 4, 0xC0000BC6)},
         std::unexpected(HalError::unavailable("aucun moteur GPU actif"))},
        {"nothing returned", {}, std::unexpected(HalError::unavailable("aucun moteur GPU actif"))},
        {"every sum NaN",
         {engine("3D", nan), engine("Copy", nan)},
         std::unexpected(HalError::unavailable("charge GPU illisible : valeur non numérique"))},
    };
    for (const auto& c : cases) EXPECT_EQ(gpu_load_from_items(c.items), c.expected) << c.what;
}

TEST(GpuLoad, ItemArrayDecodedWithinItsBuffer) {
    // Two items; the first name lies in the buffer, the second pointer points elsewhere.
    std::vector<std::byte> buffer(2 * kPdhItemSize + 8);
    const std::uintptr_t base = 0x10000;
    const std::uint64_t inside = base + 2 * kPdhItemSize, outside = 0xDEAD0000;
    const double value = 42.5;
    const std::uint32_t status = 1;
    std::memcpy(buffer.data(), &inside, 8);
    std::memcpy(buffer.data() + 8, &status, 4);
    std::memcpy(buffer.data() + 16, &value, 8);
    std::memcpy(buffer.data() + kPdhItemSize, &outside, 8);
    // "3D" then an unpaired high surrogate, and no terminating zero before the buffer's end.
    const unsigned char name[] = {'3', 0, 'D', 0, 0x00, 0xD8, 'x', 0};
    std::memcpy(buffer.data() + 2 * kPdhItemSize, name, sizeof name);

    const auto items = decode_pdh_items(buffer, 5, base);  // the count claims more than fits
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "3D\xEF\xBF\xBDx");
    EXPECT_EQ(items[0].cstatus, 1u);
    EXPECT_EQ(items[0].value, 42.5);
    EXPECT_EQ(items[1].name, "");
}
