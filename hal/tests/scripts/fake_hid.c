/* Stand-in for hid.dll: the HID class calls on the devices of fake_devices.h and the report
 * parser's calls on their preparsed data, all answered from each device's report descriptor. The
 * HidD_ calls return a one-byte BOOLEAN; the HidP_ calls an NTSTATUS. */
#include <stdlib.h>
#include <string.h>

#include "fake_devices.h"

static const int32_t HIDP_STATUS_SUCCESS = 0x00110000;
static const int32_t HIDP_STATUS_INVALID_PREPARSED_DATA = (int32_t)0xC0110001;
static const int32_t HIDP_STATUS_INVALID_REPORT_TYPE = (int32_t)0xC0110002;
static const int32_t HIDP_STATUS_INVALID_REPORT_LENGTH = (int32_t)0xC0110003;
static const int32_t HIDP_STATUS_USAGE_NOT_FOUND = (int32_t)0xC0110004;
static const int32_t HIDP_STATUS_BUFFER_TOO_SMALL = (int32_t)0xC0110007;
static const int32_t HIDP_STATUS_INCOMPATIBLE_REPORT_ID = (int32_t)0xC011000A;
static const int32_t HIDP_STATUS_REPORT_DOES_NOT_EXIST = (int32_t)0xC0110010;

/* Preparsed data: a block of its own per call, valid until freed. */
enum { kMaxPreparsed = 64 };
struct Preparsed {
    const struct HidCollection* collection;
};
static struct Preparsed* g_preparsed[kMaxPreparsed];

static const struct HidCollection* preparsed_collection(intptr_t data) {
    for (int i = 0; i < kMaxPreparsed; ++i) {
        if (data && (intptr_t)g_preparsed[i] == data) return g_preparsed[i]->collection;
    }
    return NULL;
}

EXPORT void HidD_GetHidGuid(uint8_t* guid) { memcpy(guid, kHidInterfaceGuid, 16); }

/* The HID interface of a handle, or NULL with errno set: a handle of another device does not
 * know the HID class's requests. */
static const struct Interface* hid_interface(const struct Machine* m, intptr_t handle) {
    const int index = interface_of(m, handle);
    if (index >= 0) return &m->interface[index];
    errno = other_device_of(handle) == kThinkPad ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE;
    return NULL;
}

/* Any handle of a HID collection will do, also one opened without reading or writing. */
EXPORT uint8_t HidD_GetPreparsedData(intptr_t handle, intptr_t* data) {
    struct Machine m;
    load_machine(&m);
    const struct Interface* i = hid_interface(&m, handle);
    if (!i) return 0;
    for (int k = 0; k < kMaxPreparsed; ++k) {
        if (!g_preparsed[k]) {
            g_preparsed[k] = malloc(sizeof *g_preparsed[k]);
            if (!g_preparsed[k]) break;
            g_preparsed[k]->collection = i->collection;
            *data = (intptr_t)g_preparsed[k];
            return 1;
        }
    }
    errno = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
}

EXPORT uint8_t HidD_FreePreparsedData(intptr_t data) {
    for (int i = 0; i < kMaxPreparsed; ++i) {
        if (data && (intptr_t)g_preparsed[i] == data) {
            free(g_preparsed[i]);
            g_preparsed[i] = NULL;
            return 1;
        }
    }
    return 0;
}

static void put16(uint8_t* at, uint32_t value) {
    at[0] = (uint8_t)value;
    at[1] = (uint8_t)(value >> 8);
}

static void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(value >> (8 * i));
}

/* HIDP_CAPS, 64 bytes: usage at 0, usage page at 2, the input, output and feature report lengths
 * at 4, 6 and 8, 17 reserved words, the number of link collection nodes at 44, then for input,
 * output and feature in turn the number of button capabilities, value capabilities and data
 * indices (46..62). */
EXPORT int32_t HidP_GetCaps(intptr_t data, uint8_t* caps) {
    const struct HidCollection* c = preparsed_collection(data);
    if (!c) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    memset(caps, 0, 64);
    put16(caps + 0, c->usage);
    put16(caps + 2, c->usage_page);
    put16(caps + 44, c->link_nodes);
    for (int type = HidP_Input; type <= HidP_Feature; ++type) {
        uint32_t buttons = 0, values = 0, indices = 0;
        for (int k = 0; k < c->cap_count[type]; ++k) {
            const struct HidCap* cap = &c->caps[type][k];
            if (cap->is_button)
                ++buttons;
            else
                ++values;
            indices += cap->is_range ? (uint32_t)(cap->usage_max - cap->usage_min) + 1 : 1;
        }
        put16(caps + 4 + 2 * type, c->report_length[type]);
        put16(caps + 46 + 6 * type, buttons);
        put16(caps + 48 + 6 * type, values);
        put16(caps + 50 + 6 * type, indices);
    }
    return HIDP_STATUS_SUCCESS;
}

/* HIDP_VALUE_CAPS, 72 bytes: usage page at 0, report identifier at 2, is-alias at 3, the main
 * item's bits at 4, link collection, its usage and usage page at 6, 8 and 10, is-range,
 * is-string-range, is-designator-range, is-absolute and has-null at 12..16, bit size and report
 * count at 18 and 20, units exponent and units at 32 and 36, logical and physical minimum and
 * maximum at 40..52, then the usage (or usage minimum and maximum) at 56 and 58, the string at 60
 * and 62, the designator at 64 and 66 and the data index at 68 and 70 (a single usage, string,
 * designator or data index is written twice, as Windows writes it). */
static void write_value_caps(uint8_t* out, const struct HidCap* cap) {
    memset(out, 0, 72);
    put16(out + 0, cap->usage_page);
    out[2] = cap->report_id;
    put16(out + 4, cap->bit_field);
    put16(out + 6, cap->link_collection);
    put16(out + 8, cap->link_usage);
    put16(out + 10, cap->link_usage_page);
    out[12] = cap->is_range;
    out[13] = cap->is_string_range;
    out[14] = cap->is_designator_range;
    out[15] = cap->is_absolute;
    out[16] = cap->has_null;
    put16(out + 18, cap->bit_size);
    put16(out + 20, cap->report_count);
    put32(out + 32, cap->units_exp);
    put32(out + 36, cap->units);
    put32(out + 40, (uint32_t)cap->logical_min);
    put32(out + 44, (uint32_t)cap->logical_max);
    put32(out + 48, (uint32_t)cap->physical_min);
    put32(out + 52, (uint32_t)cap->physical_max);
    put16(out + 56, cap->usage_min);
    put16(out + 58, cap->usage_max);
    put16(out + 60, cap->string_min);
    put16(out + 62, cap->string_max);
    put16(out + 64, cap->designator_min);
    put16(out + 66, cap->designator_max);
    put16(out + 68, cap->data_index_min);
    put16(out + 70, cap->data_index_max);
}

static int valid_type(int type) { return type == HidP_Input || type == HidP_Output || type == HidP_Feature; }

/* The value capabilities of a report type of a usage page, link collection and usage (0: any):
 * a buffer too short for them fails, giving their number; none fails with
 * HIDP_STATUS_USAGE_NOT_FOUND. */
EXPORT int32_t HidP_GetSpecificValueCaps(int type, uint16_t page, uint16_t link, uint16_t usage, uint8_t* caps,
                                         uint16_t* length, intptr_t data) {
    const struct HidCollection* c = preparsed_collection(data);
    if (!c) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!valid_type(type)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    const uint16_t room = caps ? *length : 0;
    uint16_t count = 0;
    for (int k = 0; k < c->cap_count[type]; ++k) {
        const struct HidCap* cap = &c->caps[type][k];
        if (cap->is_button || (page && cap->usage_page != page) || (link && cap->link_collection != link)) continue;
        if (usage && (usage < cap->usage_min || usage > cap->usage_max)) continue;
        if (count < room) write_value_caps(caps + 72 * count, cap);
        ++count;
    }
    *length = count;
    if (count == 0) return HIDP_STATUS_USAGE_NOT_FOUND;
    return count > room ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

EXPORT int32_t HidP_GetValueCaps(int type, uint8_t* caps, uint16_t* length, intptr_t data) {
    return HidP_GetSpecificValueCaps(type, 0, 0, 0, caps, length, data);
}

/* The collection of a report of a type, which must be of the type's length. */
static int32_t report_collection(int type, intptr_t data, const uint8_t* report, uint32_t length,
                                 const struct HidCollection** collection) {
    if (length == 0) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    const struct HidCollection* c = preparsed_collection(data);
    if (!c) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!valid_type(type)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    if (!report || length != c->report_length[type]) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    *collection = c;
    return HIDP_STATUS_SUCCESS;
}

/* The field of a value in a report: its first byte, when not 0, the identifier of the report the
 * value is in. Link collection 0 is any of the collection's. */
static int32_t find_value(int type, uint16_t page, uint16_t link, uint16_t usage, intptr_t data, const uint8_t* report,
                          uint32_t length, const struct HidCap** found) {
    const struct HidCollection* c = NULL;
    const int32_t status = report_collection(type, data, report, length, &c);
    if (status != HIDP_STATUS_SUCCESS) return status;
    int incompatible = 0;
    for (int k = 0; k < c->cap_count[type]; ++k) {
        const struct HidCap* cap = &c->caps[type][k];
        if (cap->is_button || cap->usage_page != page || (link && cap->link_collection != link)) continue;
        if (usage < cap->usage_min || usage > cap->usage_max) continue;
        if (report[0] && cap->report_id != report[0]) {
            incompatible = 1;
            continue;
        }
        *found = cap;
        return HIDP_STATUS_SUCCESS;
    }
    return incompatible ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
}

/* The first bit of a usage's field: in a range, the usages take the fields in order. */
static uint32_t usage_bit(const struct HidCap* cap, uint16_t usage) {
    return cap->start_bit + (cap->is_range ? (uint32_t)(usage - cap->usage_min) * cap->bit_size : 0);
}

/* The field's bits as they are, neither sign-extended nor scaled. */
EXPORT int32_t HidP_GetUsageValue(int type, uint16_t page, uint16_t link, uint16_t usage, uint32_t* value,
                                  intptr_t data, const uint8_t* report, uint32_t length) {
    const struct HidCap* cap = NULL;
    const int32_t status = find_value(type, page, link, usage, data, report, length, &cap);
    if (status == HIDP_STATUS_SUCCESS) *value = hid_get_bits(report, usage_bit(cap, usage), cap->bit_size);
    return status;
}

/* The value's low bits into the field; a report whose first byte is still 0 takes the identifier
 * of the report the value is in. */
EXPORT int32_t HidP_SetUsageValue(int type, uint16_t page, uint16_t link, uint16_t usage, uint32_t value, intptr_t data,
                                  uint8_t* report, uint32_t length) {
    const struct HidCap* cap = NULL;
    const int32_t status = find_value(type, page, link, usage, data, report, length, &cap);
    if (status != HIDP_STATUS_SUCCESS) return status;
    if (report[0] == 0) report[0] = cap->report_id;
    hid_set_bits(report, usage_bit(cap, usage), cap->bit_size, value);
    return status;
}

/* A report of the type's length, all zero but its identifier. */
EXPORT int32_t HidP_InitializeReportForID(int type, uint8_t id, intptr_t data, uint8_t* report, uint32_t length) {
    const struct HidCollection* c = NULL;
    const int32_t status = report_collection(type, data, report, length, &c);
    if (status != HIDP_STATUS_SUCCESS) return status;
    int exists = 0;
    for (int k = 0; k < c->cap_count[type]; ++k) exists |= c->caps[type][k].report_id == id;
    if (!exists) return HIDP_STATUS_REPORT_DOES_NOT_EXIST;
    memset(report, 0, length);
    report[0] = id;
    return HIDP_STATUS_SUCCESS;
}

/* The report of the identifier in the buffer's first byte, from the device. No access is needed:
 * Windows sends and takes feature reports also through a handle opened without reading or
 * writing. */
EXPORT uint8_t HidD_GetFeature(intptr_t handle, uint8_t* report, uint32_t length) {
    struct Machine m;
    load_machine(&m);
    const struct Interface* i = hid_interface(&m, handle);
    if (!i || !check_report_buffer(i, HidP_Feature, report, length)) return 0;
    fill_report(&m, i, HidP_Feature, report);
    return 1;
}

static uint8_t set_report(intptr_t handle, int type, const uint8_t* report, uint32_t length, const char* how) {
    struct Machine m;
    load_machine(&m);
    const struct Interface* i = hid_interface(&m, handle);
    if (!i || !check_report_buffer(i, type, report, length)) return 0;
    return (uint8_t)send_report(&m, i, type, report, how);
}

EXPORT uint8_t HidD_SetFeature(intptr_t handle, const uint8_t* report, uint32_t length) {
    return set_report(handle, HidP_Feature, report, length, "feature");
}

EXPORT uint8_t HidD_SetOutputReport(intptr_t handle, const uint8_t* report, uint32_t length) {
    return set_report(handle, HidP_Output, report, length, "set-output");
}
