/* Stand-in for hid.dll: the HID class calls and the report parser on the fake devices of
 * fake_devices.h. The HidD_ calls return a one-byte BOOLEAN; the HidP_ calls an NTSTATUS. */
#include "fake_devices.h"

static const int32_t HIDP_STATUS_SUCCESS = 0x00110000;
static const int32_t HIDP_STATUS_INVALID_PREPARSED_DATA = (int32_t)0xC0110001;
static const int32_t HIDP_STATUS_INVALID_REPORT_TYPE = (int32_t)0xC0110002;
static const int32_t HIDP_STATUS_INVALID_REPORT_LENGTH = (int32_t)0xC0110003;
static const int32_t HIDP_STATUS_USAGE_NOT_FOUND = (int32_t)0xC0110004;
static const int32_t HIDP_STATUS_BUFFER_TOO_SMALL = (int32_t)0xC0110007;
static const int32_t HIDP_STATUS_INCOMPATIBLE_REPORT_ID = (int32_t)0xC011000A;

enum { HidP_Input = 0, HidP_Output = 1, HidP_Feature = 2 };

/* Preparsed data: a block of its own per call, valid until freed. */
enum { kMaxPreparsed = 64 };
struct Preparsed {
    int device;
};
static struct Preparsed* g_preparsed[kMaxPreparsed];

static int preparsed_device(intptr_t data) {
    for (int i = 0; i < kMaxPreparsed; ++i) {
        if (data && (intptr_t)g_preparsed[i] == data) return g_preparsed[i]->device;
    }
    return kNoDevice;
}

EXPORT void HidD_GetHidGuid(uint8_t* guid) { memcpy(guid, kHidInterfaceGuid, 16); }

static int is_hid(int device) { return device == kMouse || device == kBacklight || device == kSecondBacklight; }

EXPORT uint8_t HidD_GetPreparsedData(intptr_t handle, intptr_t* data) {
    const int device = device_of(handle);
    if (!is_hid(device)) {
        errno = ERROR_INVALID_FUNCTION;
        return 0;
    }
    for (int i = 0; i < kMaxPreparsed; ++i) {
        if (!g_preparsed[i]) {
            g_preparsed[i] = malloc(sizeof *g_preparsed[i]);
            g_preparsed[i]->device = device;
            *data = (intptr_t)g_preparsed[i];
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

static void put16(uint8_t* at, int value) {
    at[0] = (uint8_t)value;
    at[1] = (uint8_t)(value >> 8);
}

static void put32(uint8_t* at, int32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = (uint8_t)((uint32_t)value >> (8 * i));
}

/* HIDP_CAPS, 64 bytes: usage at 0, usage page at 2, input, output and feature report lengths at
 * 4, 6 and 8, the value capability counts of the output and feature reports at 54 and 60. */
EXPORT int32_t HidP_GetCaps(intptr_t data, uint8_t* caps) {
    const int device = preparsed_device(data);
    struct HidConfig c;
    if (device == kNoDevice) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    memset(caps, 0, 64);
    if (device == kMouse) { /* generic desktop mouse */
        put16(caps + 0, 0x02);
        put16(caps + 2, 0x01);
        put16(caps + 4, 5);
        return HIDP_STATUS_SUCCESS;
    }
    if (!read_hid(device, &c)) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    put16(caps + 0, 0x07);
    put16(caps + 2, 0x0C);
    put16(caps + 6, c.output >= 0 ? 2 : 0);
    put16(caps + 8, c.feature >= 0 ? 2 : 0);
    put16(caps + 54, c.output >= 0 ? 2 : 0);
    put16(caps + 60, c.feature >= 0 ? 2 : 0);
    return HIDP_STATUS_SUCCESS;
}

/* The report identifier of a report type on a backlight collection (-1: no such report), or a
 * failing status. */
static int32_t report_id(int type, intptr_t data, int* device, int* id, struct HidConfig* c) {
    *device = preparsed_device(data);
    if (*device == kNoDevice) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (type != HidP_Input && type != HidP_Output && type != HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
    *id = -1;
    if (read_hid(*device, c)) *id = type == HidP_Output ? c->output : type == HidP_Feature ? c->feature : -1;
    return HIDP_STATUS_SUCCESS;
}

/* Two HIDP_VALUE_CAPS of 72 bytes for each report that has the Set Level value: first another
 * consumer value (usage 0xE0, volume), then Set Level 0x7B. Usage page at 0, report identifier
 * at 2, is-range at 12, logical minimum and maximum at 40 and 44, usage at 56. */
EXPORT int32_t HidP_GetValueCaps(int type, uint8_t* caps, uint16_t* length, intptr_t data) {
    int device, id;
    struct HidConfig c;
    const int32_t status = report_id(type, data, &device, &id, &c);
    if (status != HIDP_STATUS_SUCCESS) return status;
    if (id < 0) return HIDP_STATUS_USAGE_NOT_FOUND;
    if (*length < 2) return HIDP_STATUS_BUFFER_TOO_SMALL;
    memset(caps, 0, 2 * 72);
    for (int i = 0; i < 2; ++i) {
        uint8_t* cap = caps + 72 * i;
        put16(cap + 0, 0x0C);
        cap[2] = (uint8_t)id;
        put32(cap + 40, i == 0 ? 0 : c.min);
        put32(cap + 44, i == 0 ? 0xFF : c.max);
        put16(cap + 56, i == 0 ? 0xE0 : 0x7B);
    }
    *length = 2;
    return HIDP_STATUS_SUCCESS;
}

/* The report length must be the report type's own (HIDP_CAPS), its first byte the report's
 * identifier. */
static int32_t check_usage(int type, uint16_t page, uint16_t collection, uint16_t usage, intptr_t data,
                           const uint8_t* report, int length) {
    int device, id;
    struct HidConfig c;
    const int32_t status = report_id(type, data, &device, &id, &c);
    if (status != HIDP_STATUS_SUCCESS) return status;
    if (id < 0 || page != 0x0C || collection != 0 || usage != 0x7B) return HIDP_STATUS_USAGE_NOT_FOUND;
    if (length != 2) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    if (report[0] != id) return HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
    return HIDP_STATUS_SUCCESS;
}

EXPORT int32_t HidP_GetUsageValue(int type, uint16_t page, uint16_t collection, uint16_t usage, uint32_t* value,
                                  intptr_t data, const uint8_t* report, int length) {
    const int32_t status = check_usage(type, page, collection, usage, data, report, length);
    if (status == HIDP_STATUS_SUCCESS) *value = report[1];
    return status;
}

EXPORT int32_t HidP_SetUsageValue(int type, uint16_t page, uint16_t collection, uint16_t usage, uint32_t value,
                                  intptr_t data, uint8_t* report, int length) {
    const int32_t status = check_usage(type, page, collection, usage, data, report, length);
    if (status == HIDP_STATUS_SUCCESS) report[1] = (uint8_t)value;
    return status;
}

/* A buffer that is not there fails as the I/O manager fails it, with ERROR_NOACCESS. */
EXPORT uint8_t HidD_GetFeature(intptr_t handle, uint8_t* report, int length) {
    const int device = device_of(handle);
    struct HidConfig c;
    if (!is_hid(device)) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (!report) {
        errno = ERROR_NOACCESS;
        return 0;
    }
    if (!read_hid(device, &c) || c.feature < 0) {
        errno = ERROR_INVALID_FUNCTION;
        return 0;
    }
    if (length != 2 || report[0] != c.feature) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    report[1] = (uint8_t)c.value;
    return 1;
}

EXPORT uint8_t HidD_SetFeature(intptr_t handle, const uint8_t* report, int length) {
    return (uint8_t)send_report(handle, report, length, 1, "feature");
}

EXPORT uint8_t HidD_SetOutputReport(intptr_t handle, const uint8_t* report, int length) {
    return (uint8_t)send_report(handle, report, length, 0, "set-output");
}
