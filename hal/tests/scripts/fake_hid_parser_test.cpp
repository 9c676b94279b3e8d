// The Win32 stand-ins' HID descriptor parser and their recorded machines: what Windows derives
// from a descriptor, what its parser refuses, and a table whose every device parses and whose
// every machine enumerates collections that Windows holds before its backlight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fake_devices.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Parsed {
    std::unique_ptr<HidDescriptor> descriptor = std::make_unique<HidDescriptor>();
    bool ok = false;
    std::string why;
};

Parsed parse(const Bytes& bytes) {
    Parsed p;
    char why[256] = "";
    p.ok = hid_parse(bytes.data(), bytes.size(), p.descriptor.get(), why, sizeof why) != 0;
    p.why = why;
    return p;
}

const HidCap* find_cap(const HidCollection& c, int type, uint16_t page, uint16_t usage) {
    for (int k = 0; k < c.cap_count[type]; ++k) {
        const HidCap& cap = c.caps[type][k];
        if (cap.usage_page == page && cap.usage_min <= usage && usage <= cap.usage_max) return &cap;
    }
    return nullptr;
}

// A joystick without report identifiers: the identifier byte still opens every report; X and Y of
// one main item are listed Y first, each at its own bit; one-bit fields are buttons; a one-byte
// Logical Maximum of 0xFF is -1; a four-byte usage carries its own page.
TEST(FakeHidParser, DerivesCapabilitiesAsWindowsDoes) {
    const Bytes joystick = {
        0x05, 0x01, 0x09, 0x04, 0xA1, 0x01,                    // Generic Desktop, Joystick
        0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F,        //   X, Y, Logical -127..127
        0x75, 0x08, 0x95, 0x02, 0x81, 0x02,                    //   8 bits x 2, Input
        0x05, 0x09, 0x19, 0x01, 0x29, 0x04, 0x15, 0x00,        //   Buttons 1..4, Logical 0..
        0x25, 0x01, 0x75, 0x01, 0x95, 0x04, 0x81, 0x02,        //   ..1, 1 bit x 4, Input
        0x95, 0x04, 0x81, 0x03,                                //   padding
        0x0B, 0x7B, 0x00, 0x0C, 0x00, 0x25, 0xFF, 0x75, 0x08,  //   Consumer Set Level, Max -1, 8 bits
        0x95, 0x01, 0xB1, 0x02,                                //   Feature
        0xC0,
    };
    const Parsed p = parse(joystick);
    ASSERT_TRUE(p.ok) << p.why;
    ASSERT_EQ(p.descriptor->collections, 1);
    const HidCollection& c = p.descriptor->collection[0];
    EXPECT_EQ(c.usage_page, 0x01);
    EXPECT_EQ(c.usage, 0x04);
    EXPECT_FALSE(c.uses_report_ids);
    EXPECT_EQ(c.report_length[HidP_Input], 4);
    EXPECT_EQ(c.report_length[HidP_Output], 0);
    EXPECT_EQ(c.report_length[HidP_Feature], 2);
    ASSERT_EQ(c.cap_count[HidP_Input], 3);
    EXPECT_EQ(c.caps[HidP_Input][0].usage_min, 0x31);
    EXPECT_EQ(c.caps[HidP_Input][0].start_bit, 16u);
    EXPECT_EQ(c.caps[HidP_Input][1].usage_min, 0x30);
    EXPECT_EQ(c.caps[HidP_Input][1].start_bit, 8u);
    EXPECT_EQ(c.caps[HidP_Input][1].logical_min, -127);
    EXPECT_TRUE(c.caps[HidP_Input][2].is_button);
    EXPECT_TRUE(c.caps[HidP_Input][2].is_range);
    const HidCap* level = find_cap(c, HidP_Feature, 0x0C, 0x7B);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->logical_max, -1);
    EXPECT_FALSE(level->is_button);
}

// With report identifiers, a report type's length is that of its longest report in the collection;
// a usage range is one capability whose usages take the fields in order.
TEST(FakeHidParser, ReportLengthsPerCollectionAndUsageRanges) {
    const Bytes two = {
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,                          // Vendor, Collection
        0x85, 0x01, 0x09, 0x02, 0x75, 0x08, 0x95, 0x01, 0xB1, 0x02,        //   ID 1: 1 byte
        0x85, 0x02, 0x09, 0x03, 0x95, 0x04, 0xB1, 0x02,                    //   ID 2: 4 bytes
        0xC0, 0x05, 0x0C, 0x09, 0x07, 0xA1, 0x01,                          // Consumer, Keyboard Backlight
        0x85, 0x03, 0x19, 0x79, 0x29, 0x7E, 0x15, 0x00, 0x26, 0xFF, 0x00,  //   ID 3, 0x79..0x7E
        0x75, 0x08, 0x95, 0x06, 0x91, 0x02,                                //   6 bytes, Output
        0xC0,
    };
    const Parsed p = parse(two);
    ASSERT_TRUE(p.ok) << p.why;
    ASSERT_EQ(p.descriptor->collections, 2);
    const HidCollection& vendor = p.descriptor->collection[0];
    EXPECT_EQ(vendor.report_length[HidP_Feature], 5);
    EXPECT_EQ(vendor.id_length[HidP_Feature][1], 2);
    EXPECT_TRUE(vendor.has_report[HidP_Feature][2]);
    EXPECT_FALSE(vendor.has_report[HidP_Feature][3]);
    const HidCollection& backlight = p.descriptor->collection[1];
    EXPECT_EQ(backlight.report_length[HidP_Output], 7);
    ASSERT_EQ(backlight.cap_count[HidP_Output], 1);
    const HidCap& range = backlight.caps[HidP_Output][0];
    EXPECT_TRUE(range.is_range);
    EXPECT_EQ(range.usage_min, 0x79);
    EXPECT_EQ(range.usage_max, 0x7E);
    EXPECT_EQ(range.report_count, 6);
    EXPECT_EQ(range.data_index_max - range.data_index_min, 5);
}

// A usage of one or two bytes takes the Usage Page in effect when its main item is reached, which
// may be declared after it, or restored by a Pop; a usage of four bytes keeps the page it carries.
// A Collection is a main item too.
TEST(FakeHidParser, UsagePagesApplyAtTheMainItem) {
    struct Case {
        const char* name;
        Bytes items;  // inside a vendor collection whose Usage Page is 0xFF00 when they begin
        uint16_t page, usage_min, usage_max;
    };
    const std::vector<Case> cases = {
        {"page after the usage", {0x09, 0x7B, 0x05, 0x0C, 0xB1, 0x02}, 0x0C, 0x7B, 0x7B},
        {"page after a range", {0x19, 0x79, 0x29, 0x7E, 0x05, 0x0C, 0xB1, 0x02}, 0x0C, 0x79, 0x7E},
        {"four-byte usage keeps its page", {0x0B, 0x7B, 0x00, 0x0C, 0x00, 0x05, 0x08, 0xB1, 0x02}, 0x0C, 0x7B, 0x7B},
        {"four-byte range keeps its page",
         {0x1B, 0x79, 0x00, 0x0C, 0x00, 0x2B, 0x7E, 0x00, 0x0C, 0x00, 0xB1, 0x02},
         0x0C,
         0x79,
         0x7E},
        {"page changed and popped before the main item",
         {0x05, 0x0C, 0xA4, 0x06, 0x01, 0xFF, 0x09, 0x7B, 0xB4, 0xB1, 0x02},
         0x0C,
         0x7B,
         0x7B},
        {"page kept for the next main item",
         {0x05, 0x0C, 0x09, 0x01, 0xB1, 0x02, 0x09, 0x7B, 0xB1, 0x02},
         0x0C,
         0x7B,
         0x7B},
    };
    for (const auto& c : cases) {
        Bytes bytes = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x25, 0x64, 0x75, 0x08, 0x95, 0x01};
        bytes.insert(bytes.end(), c.items.begin(), c.items.end());
        bytes.push_back(0xC0);
        const Parsed p = parse(bytes);
        ASSERT_TRUE(p.ok) << c.name << ": " << p.why;
        const HidCollection& collection = p.descriptor->collection[0];
        ASSERT_GT(collection.cap_count[HidP_Feature], 0) << c.name;
        const HidCap& cap = collection.caps[HidP_Feature][collection.cap_count[HidP_Feature] - 1];
        EXPECT_EQ(cap.usage_page, c.page) << c.name;
        EXPECT_EQ(cap.usage_min, c.usage_min) << c.name;
        EXPECT_EQ(cap.usage_max, c.usage_max) << c.name;
    }

    // Two usages of one main item, the page declared after both: each takes it.
    const Parsed two = parse({0x05, 0x01, 0x09, 0x04, 0xA1, 0x01, 0x09, 0x30, 0x09, 0x31, 0x05, 0x02,
                              0x15, 0x00, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xC0});
    ASSERT_TRUE(two.ok) << two.why;
    ASSERT_EQ(two.descriptor->collection[0].cap_count[HidP_Input], 2);
    for (int k = 0; k < two.descriptor->collection[0].cap_count[HidP_Input]; ++k) {
        EXPECT_EQ(two.descriptor->collection[0].caps[HidP_Input][k].usage_page, 0x02);
    }

    // The top-level collection's usage, its page declared after it.
    const Parsed late =
        parse({0x09, 0x07, 0x05, 0x0C, 0xA1, 0x01, 0x09, 0x7B, 0x75, 0x08, 0x95, 0x01, 0xB1, 0x02, 0xC0});
    ASSERT_TRUE(late.ok) << late.why;
    EXPECT_EQ(late.descriptor->collection[0].usage_page, 0x0C);
    EXPECT_EQ(late.descriptor->collection[0].usage, 0x07);
}

struct Refused {
    const char* name;
    Bytes bytes;
    const char* reason;
};

TEST(FakeHidParser, RefusesWhatWindowsRefusesAndWhatNoDeviceOfTheTableNeeds) {
    const Bytes tlc = {0x05, 0x0C, 0x09, 0x07, 0xA1, 0x01};
    auto with = [&](Bytes tail) {
        Bytes all = tlc;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const std::vector<Refused> cases = {
        {"item past the end", with({0x26, 0xFF}), "runs past the end"},
        {"collection left open", with({0x09, 0x7B}), "left open"},
        {"end without collection", {0xC0}, "without Collection"},
        {"main item outside", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, "outside any collection"},
        {"report ID 0", with({0x85, 0x00, 0xC0}), "Report ID 0"},
        {"report ID in two collections", with({0x85, 0x01, 0x09, 0x7B, 0x75, 0x08, 0x95, 0x01, 0xB1, 0x02, 0xC0,
                                               0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x09, 0xE9, 0x81, 0x02, 0xC0}),
         "in two top-level collections"},
        {"items with and without IDs",
         with({0x09, 0x7B, 0x75, 0x08, 0x95, 0x01, 0xB1, 0x02, 0x85, 0x02, 0x09, 0x7B, 0x91, 0x02, 0xC0}),
         "with and without a report ID"},
        {"collections without IDs", with({0xC0, 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0xC0}), "without report IDs"},
        {"maximum without minimum", with({0x29, 0x05, 0xC0}), "without Usage Minimum"},
        {"minimum without maximum", with({0x19, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0}),
         "without Usage Maximum"},
        {"maximum below minimum", with({0x19, 0x05, 0x29, 0x01, 0xC0}), "below its Minimum"},
        {"minimum and maximum on two pages", with({0x1B, 0x01, 0x00, 0x0C, 0x00, 0x2B, 0x05, 0x00, 0x01, 0x00, 0xC0}),
         "on different pages"},
        {"pop without push", with({0xB4, 0xC0}), "Pop without Push"},
        {"field over 32 bits", with({0x75, 0x21, 0xC0}), "over 32 bits"},
        {"more usages than fields", with({0x09, 0x01, 0x09, 0x02, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0}),
         "2 usages for 1 fields"},
        {"long item", with({0xFE, 0x00, 0x10, 0xC0}), "long item"},
        {"delimiter", with({0xA9, 0x01, 0xC0}), "delimiters"},
        {"reserved type", with({0x0C, 0xC0}), "reserved item type"},
        {"no collection", {0x05, 0x01}, "no top-level collection"},
        {"too long", Bytes(kMaxDescriptor + 1, 0x00), "a descriptor of"},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(c.bytes);
        EXPECT_FALSE(p.ok) << c.name;
        EXPECT_NE(p.why.find(c.reason), std::string::npos) << c.name << ": " << p.why;
    }
}

// Whatever the bytes (the table's descriptors with a few bytes changed, taken out or put in), the
// parser ends, and every field it accepts lies inside its report.
TEST(FakeHidParser, ChangedDescriptorsStayInsideTheirReports) {
    std::mt19937 random(56);
    auto descriptor = std::make_unique<HidDescriptor>();
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        const FakeDevice& device = kFakeDevices[random() % kFakeDeviceCount];
        Bytes bytes(device.descriptor, device.descriptor + device.descriptor_size);
        for (int change = 1 + int(random() % 3); change > 0 && !bytes.empty(); --change) {
            const auto at = bytes.begin() + long(random() % bytes.size());
            const auto value = uint8_t(random());
            switch (random() % 3) {
                case 0:
                    *at = value;
                    break;
                case 1:
                    bytes.erase(at);
                    break;
                default:
                    bytes.insert(at, value);
            }
        }
        char why[256];
        if (!hid_parse(bytes.data(), bytes.size(), descriptor.get(), why, sizeof why)) continue;
        ++accepted;
        for (int i = 0; i < descriptor->collections; ++i) {
            const HidCollection& c = descriptor->collection[i];
            for (int type = 0; type < kReportTypes; ++type) {
                for (int k = 0; k < c.cap_count[type]; ++k) {
                    const HidCap& cap = c.caps[type][k];
                    ASSERT_LE(cap.start_bit + uint32_t(cap.bit_size) * cap.report_count,
                              uint32_t(c.id_length[type][cap.report_id]) * 8);
                    ASSERT_LE(c.id_length[type][cap.report_id], c.report_length[type]);
                }
            }
        }
    }
    EXPECT_GT(accepted, 1000);
}

// ---- Device paths ---------------------------------------------------------------------------------

// "\\.\" and "\\?\" reach the same device, whose name is compared without regard to case; the
// first form is normalised by Win32 ('/' for '\'), the second taken as written; anything else names
// no device.
TEST(FakeDevices, PathsReachDevicesAsWin32Does) {
    struct Case {
        const char* path;
        const char* device;  // nullptr: no device
    };
    const std::vector<Case> cases = {
        {R"(\\.\IBMPmDrv)", "IBMPmDrv"},
        {R"(\\?\IBMPmDrv)", "IBMPmDrv"},
        {R"(//./IBMPmDrv)", "IBMPmDrv"},
        {R"(\\.\hid#vid_1/x)", R"(hid#vid_1\x)"},
        {R"(\\?\hid#vid_1/x)", R"(hid#vid_1/x)"},
        {R"(\.\IBMPmDrv)", nullptr},
        {R"(\\.IBMPmDrv)", nullptr},
        {R"(C:\IBMPmDrv)", nullptr},
        {"IBMPmDrv", nullptr},
    };
    for (const auto& c : cases) {
        char device[64];
        const bool found = device_name(c.path, device, sizeof device) != 0;
        EXPECT_EQ(found, c.device != nullptr) << c.path;
        if (found && c.device) {
            EXPECT_STREQ(device, c.device) << c.path;
        }
    }
    EXPECT_TRUE(same_windows_name("IBMPmDrv", "ibmpmdrv"));
    EXPECT_FALSE(same_windows_name("IBMPmDrv", "IBMPmDrv2"));
}

// ---- The recorded machines ----------------------------------------------------------------------

class RecordedMachines : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/velarin-fake-hid-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        devices_ = folder;
        ::setenv("VELARIN_FAKE_DEVICES", folder, 1);
    }
    void TearDown() override { fs::remove_all(devices_); }

    Machine load(const std::string& name) {
        std::ofstream(devices_ / "machine") << "machine " << name << "\n";
        Machine m;
        load_machine(&m);
        return m;
    }

    fs::path devices_;
};

bool is_backlight(const HidCollection& c) { return c.usage_page == 0x0C && c.usage == 0x07; }

TEST_F(RecordedMachines, EveryDeviceParsesAndEveryMachineEnumeratesCollectionsWindowsHoldsFirst) {
    for (int d = 0; d < kFakeDeviceCount; ++d) {
        const Parsed p =
            parse(Bytes(kFakeDevices[d].descriptor, kFakeDevices[d].descriptor + kFakeDevices[d].descriptor_size));
        EXPECT_TRUE(p.ok) << kFakeDevices[d].name << ": " << p.why;
    }
    for (int k = 0; k < kFakeMachineCount; ++k) {
        const Machine m = load(kFakeMachines[k].name);
        SCOPED_TRACE(kFakeMachines[k].name);
        int devices = 0;
        while (devices < kMaxMachineDevices && kFakeMachines[k].devices[devices]) ++devices;
        ASSERT_GT(m.interfaces, devices - 1);
        EXPECT_TRUE(held_by_windows(m.interface[0].collection));
        int backlights = 0;
        for (int i = 0; i < m.interfaces; ++i) backlights += is_backlight(*m.interface[i].collection);
        EXPECT_EQ(backlights > 0, k > 0);
    }
}

TEST_F(RecordedMachines, EachShapeOfRealDevicesIsThere) {
    auto backlight = [&](const std::string& name) -> const Interface* {
        static Machine m;
        m = load(name);
        for (int i = 0; i < m.interfaces; ++i) {
            if (is_backlight(*m.interface[i].collection)) return &m.interface[i];
        }
        return nullptr;
    };
    const Interface* longer = backlight("long-report-keyboard");
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(longer->collection->report_length[HidP_Output], 3);
    EXPECT_EQ(longer->collection->report_length[HidP_Feature], 33);
    const HidCap* level = find_cap(*longer->collection, HidP_Feature, 0x0C, 0x7B);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->start_bit, 28u);
    EXPECT_EQ(level->bit_size, 4);

    const Interface* range = backlight("usage-range-keyboard");
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(find_cap(*range->collection, HidP_Output, 0x0C, 0x7B)->is_range);
    EXPECT_NE(find_cap(*range->collection, HidP_Output, 0x0C, 0x7B)->usage_min, 0x7B);

    const Interface* bluetooth = backlight("bluetooth-keyboard");
    ASSERT_NE(bluetooth, nullptr);
    EXPECT_GT(std::strlen(bluetooth->path), 150u);

    const Interface* late = backlight("late-page-keyboard");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(find_cap(*late->collection, HidP_Feature, 0x0C, 0x7B)->logical_max, 3);
    EXPECT_EQ(find_cap(*late->collection, HidP_Feature, 0xFF00, 0x7B)->logical_max, 255);

    const Interface* split = backlight("split-range-keyboard");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(find_cap(*split->collection, HidP_Output, 0x0C, 0x7B)->logical_max, 2);
    EXPECT_EQ(find_cap(*split->collection, HidP_Feature, 0x0C, 0x7B)->logical_max, 100);
}

}  // namespace
