/* Linux stand-ins for the few kernel32, setupapi and hid entry points that the keyboard script's
 * C# code calls through P/Invoke, so that PowerShell on Linux can run it against fake devices.
 * Built as "kernel32.dll" (with "hid.dll" and "setupapi.dll" linked to it) and found by .NET
 * through LD_LIBRARY_PATH.
 *
 * The devices live in the folder named by VELARIN_FAKE_DEVICES:
 *  - ibmpmdrv: the ThinkPad power-management driver's state word in hexadecimal. When the file is
 *    missing, opening \\.\IBMPmDrv fails with ERROR_FILE_NOT_FOUND. Each set-level call appends
 *    its input word to ibmpmdrv.log and takes the level into bits 3:0, unless ibmpmdrv.stuck
 *    exists.
 *  - hid: a HID keyboard backlight, one "key value" per line: min, max (the logical range of the
 *    Set Level value), output and feature (report identifiers, -1 when that report has no Set
 *    Level value), value (the current raw level), stuck (1: writes are logged but change nothing),
 *    refuse (1: every report sent fails with ERROR_GEN_FAILURE and reaches nothing).
 *    Enumeration lists a HID mouse first, then the backlight collection when the file exists. Each
 *    report sent is appended to hid.log. */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

enum {
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_INVALID_HANDLE = 6,
    ERROR_GEN_FAILURE = 31,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_INSUFFICIENT_BUFFER = 122,
    ERROR_NO_MORE_ITEMS = 259,
    ERROR_INVALID_FUNCTION = 1,
};
static const int32_t HIDP_STATUS_SUCCESS = 0x00110000;
static const int32_t HIDP_STATUS_INVALID_REPORT_TYPE = (int32_t)0xC0110002;
static const int32_t HIDP_STATUS_USAGE_NOT_FOUND = (int32_t)0xC0110004;

static const char* const kThinkPad = "\\\\.\\IBMPmDrv";
static const char* const kDevicePaths[] = {
    "\\\\?\\hid#vid_17ef&pid_6047&mi_00#7&1b2e3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    "\\\\?\\hid#vid_17ef&pid_6047&mi_01&col03#7&2a3b4c5d&0&0002#{4d1e55b2-f16f-11cf-88cb-001111000030}",
};
enum { kMouse = 0, kBacklight = 1, kThinkPadDevice = 2, kMaxHandles = 65536 };

/* Which device each open descriptor stands for (descriptors of /dev/null, so that .NET's
 * SafeFileHandle can close them). */
static unsigned char g_handle_device[kMaxHandles];

static void device_file(char* out, size_t size, const char* name) {
    const char* dir = getenv("VELARIN_FAKE_DEVICES");
    snprintf(out, size, "%s/%s", dir ? dir : ".", name);
}

static int file_exists(const char* name) {
    char path[4096];
    struct stat st;
    device_file(path, sizeof path, name);
    return stat(path, &st) == 0;
}

static void append_log(const char* name, const char* line) {
    char path[4096];
    device_file(path, sizeof path, name);
    FILE* f = fopen(path, "a");
    if (f) {
        fprintf(f, "%s\n", line);
        fclose(f);
    }
}

static int read_thinkpad_state(uint32_t* state) {
    char path[4096];
    device_file(path, sizeof path, "ibmpmdrv");
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    unsigned value = 0;
    const int ok = fscanf(f, "%x", &value) == 1;
    fclose(f);
    *state = value;
    return ok;
}

static void write_thinkpad_state(uint32_t state) {
    char path[4096];
    device_file(path, sizeof path, "ibmpmdrv");
    FILE* f = fopen(path, "w");
    if (f) {
        fprintf(f, "%x\n", state);
        fclose(f);
    }
}

struct HidConfig {
    int min, max, output, feature, value, stuck, refuse;
};

static int read_hid(struct HidConfig* c) {
    char path[4096];
    device_file(path, sizeof path, "hid");
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    c->min = 0;
    c->max = 100;
    c->output = 0;
    c->feature = 0;
    c->value = 0;
    c->stuck = 0;
    c->refuse = 0;
    char key[32];
    int value;
    while (fscanf(f, "%31s %d", key, &value) == 2) {
        if (!strcmp(key, "min"))
            c->min = value;
        else if (!strcmp(key, "max"))
            c->max = value;
        else if (!strcmp(key, "output"))
            c->output = value;
        else if (!strcmp(key, "feature"))
            c->feature = value;
        else if (!strcmp(key, "value"))
            c->value = value;
        else if (!strcmp(key, "stuck"))
            c->stuck = value;
        else if (!strcmp(key, "refuse"))
            c->refuse = value;
    }
    fclose(f);
    return 1;
}

static void write_hid(const struct HidConfig* c) {
    char path[4096];
    device_file(path, sizeof path, "hid");
    FILE* f = fopen(path, "w");
    if (f) {
        fprintf(f, "min %d\nmax %d\noutput %d\nfeature %d\nvalue %d\nstuck %d\nrefuse %d\n", c->min, c->max, c->output,
                c->feature, c->value, c->stuck, c->refuse);
        fclose(f);
    }
}

/* UTF-16 (ASCII only) to a C string. */
static void narrow(const uint16_t* wide, char* out, size_t size) {
    size_t i = 0;
    for (; wide && wide[i] && i + 1 < size; ++i) out[i] = wide[i] < 0x80 ? (char)wide[i] : '?';
    out[i] = 0;
}

static int device_of(intptr_t handle) {
    if (handle < 0 || handle >= kMaxHandles) return -1;
    return g_handle_device[handle] - 1;
}

static intptr_t open_device(int device) {
    const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0 || fd >= kMaxHandles) {
        if (fd >= 0) close(fd);
        errno = ERROR_GEN_FAILURE;
        return -1;
    }
    g_handle_device[fd] = device + 1;
    return fd;
}

/* ---- kernel32 ---- */

EXPORT intptr_t CreateFileW(const uint16_t* name, uint32_t access, uint32_t share, void* security, uint32_t disposition,
                            uint32_t flags, void* template_file) {
    (void)access, (void)share, (void)security, (void)disposition, (void)flags, (void)template_file;
    char path[1024];
    narrow(name, path, sizeof path);
    if (!strcmp(path, kThinkPad) && file_exists("ibmpmdrv")) return open_device(kThinkPadDevice);
    if (!strcmp(path, kDevicePaths[kMouse])) return open_device(kMouse);
    if (!strcmp(path, kDevicePaths[kBacklight]) && file_exists("hid")) return open_device(kBacklight);
    errno = ERROR_FILE_NOT_FOUND;
    return -1;
}

EXPORT int DeviceIoControl(intptr_t handle, uint32_t code, const uint8_t* input, uint32_t input_size, uint8_t* output,
                           uint32_t output_size, uint32_t* returned, void* overlapped) {
    (void)overlapped;
    uint32_t state;
    if (device_of(handle) != kThinkPadDevice || !read_thinkpad_state(&state)) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (input_size != 4 || output_size != 4 || !input || !output) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const uint32_t word = input[0] | input[1] << 8 | input[2] << 16 | (uint32_t)input[3] << 24;
    if (code == 0x222684) {
        char line[32];
        snprintf(line, sizeof line, "0x%X", word);
        append_log("ibmpmdrv.log", line);
        if (!file_exists("ibmpmdrv.stuck")) write_thinkpad_state((state & ~0xFu) | (word & 0xFu));
    } else if (code != 0x222680) {
        errno = ERROR_INVALID_FUNCTION;
        return 0;
    }
    for (int i = 0; i < 4; ++i) output[i] = (uint8_t)(state >> (8 * i));
    if (returned) *returned = 4;
    return 1;
}

static void log_report(const char* how, const uint8_t* report, int length) {
    char line[256];
    int at = snprintf(line, sizeof line, "%s", how);
    for (int i = 0; i < length && at < (int)sizeof line - 4; ++i)
        at += snprintf(line + at, sizeof line - at, " %02X", report[i]);
    append_log("hid.log", line);
}

/* Takes a sent report into the device: byte 0 must be the report's identifier, byte 1 is the
 * Set Level value (as HidP_SetUsageValue below writes it). */
static int send_report(intptr_t handle, const uint8_t* report, int length, int feature, const char* how) {
    struct HidConfig c;
    if (device_of(handle) != kBacklight || !read_hid(&c)) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    const int id = feature ? c.feature : c.output;
    if (id < 0 || length != 2 || report[0] != id) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (c.refuse) {
        errno = ERROR_GEN_FAILURE;
        return 0;
    }
    log_report(how, report, length);
    if (!c.stuck) {
        c.value = report[1];
        write_hid(&c);
    }
    return 1;
}

EXPORT int WriteFile(intptr_t handle, const uint8_t* buffer, int length, int* written, void* overlapped) {
    (void)overlapped;
    if (!send_report(handle, buffer, length, 0, "write")) return 0;
    if (written) *written = length;
    return 1;
}

/* ---- setupapi ---- */

EXPORT intptr_t SetupDiGetClassDevsW(const void* guid, void* enumerator, void* parent, int flags) {
    (void)guid, (void)enumerator, (void)parent, (void)flags;
    return 0x5E7;
}

/* SP_DEVICE_INTERFACE_DATA: cbSize at 0, class GUID at 4, flags at 20, reserved at 24. */
EXPORT int SetupDiEnumDeviceInterfaces(intptr_t set, void* info, const void* guid, int index, uint8_t* data) {
    (void)set, (void)info, (void)guid;
    const int count = file_exists("hid") ? 2 : 1;
    if (index < 0 || index >= count) {
        errno = ERROR_NO_MORE_ITEMS;
        return 0;
    }
    if (*(const int32_t*)data != 32) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const intptr_t device = index + 1;
    memcpy(data + 24, &device, sizeof device);
    return 1;
}

EXPORT int SetupDiGetDeviceInterfaceDetailW(intptr_t set, const uint8_t* data, uint8_t* detail, int size, int* required,
                                            void* info) {
    (void)set, (void)info;
    intptr_t device;
    memcpy(&device, data + 24, sizeof device);
    if (device < 1 || device > 2) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const char* path = kDevicePaths[device - 1];
    const int needed = 4 + 2 * ((int)strlen(path) + 1);
    if (required) *required = needed;
    if (!detail || size < needed) {
        errno = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    if (*(const int32_t*)detail != 8) { /* cbSize of the 64-bit structure */
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    for (size_t i = 0; i <= strlen(path); ++i) {
        detail[4 + 2 * i] = (uint8_t)path[i];
        detail[5 + 2 * i] = 0;
    }
    return 1;
}

EXPORT int SetupDiDestroyDeviceInfoList(intptr_t set) { return set == 0x5E7; }

/* ---- hid ---- */

EXPORT void HidD_GetHidGuid(uint8_t* guid) {
    static const uint8_t hid[16] = {0xb2, 0x55, 0x1e, 0x4d, 0x6f, 0xf1, 0xcf, 0x11,
                                    0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30};
    memcpy(guid, hid, sizeof hid);
}

/* The preparsed data is just the device number, 1-based. */
EXPORT uint8_t HidD_GetPreparsedData(intptr_t handle, intptr_t* data) {
    const int device = device_of(handle);
    if (device != kMouse && device != kBacklight) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    *data = device + 1;
    return 1;
}

EXPORT uint8_t HidD_FreePreparsedData(intptr_t data) { return data == 1 || data == 2; }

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
    memset(caps, 0, 64);
    if (data == 1) { /* generic desktop mouse */
        put16(caps + 0, 0x02);
        put16(caps + 2, 0x01);
        put16(caps + 4, 5);
        return HIDP_STATUS_SUCCESS;
    }
    struct HidConfig c;
    if (data != 2 || !read_hid(&c)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    put16(caps + 0, 0x07);
    put16(caps + 2, 0x0C);
    put16(caps + 6, c.output >= 0 ? 2 : 0);
    put16(caps + 8, c.feature >= 0 ? 2 : 0);
    put16(caps + 54, c.output >= 0 ? 2 : 0);
    put16(caps + 60, c.feature >= 0 ? 2 : 0);
    return HIDP_STATUS_SUCCESS;
}

/* Two HIDP_VALUE_CAPS of 72 bytes for each report that has the Set Level value: first another
 * consumer value (usage 0xE0, volume), then Set Level 0x7B. Usage page at 0, report identifier
 * at 2, is-range at 12, logical minimum and maximum at 40 and 44, usage at 56. */
EXPORT int32_t HidP_GetValueCaps(int type, uint8_t* caps, uint16_t* length, intptr_t data) {
    struct HidConfig c;
    if (data != 2 || !read_hid(&c)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    const int id = type == 1 ? c.output : type == 2 ? c.feature : -1;
    if (id < 0) return HIDP_STATUS_USAGE_NOT_FOUND;
    if (*length < 2) return (int32_t)0xC0110007; /* HIDP_STATUS_BUFFER_TOO_SMALL */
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

EXPORT uint8_t HidD_GetFeature(intptr_t handle, uint8_t* report, int length) {
    struct HidConfig c;
    if (device_of(handle) != kBacklight || !read_hid(&c) || c.feature < 0) {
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

static int32_t check_usage(int type, uint16_t page, uint16_t collection, uint16_t usage, intptr_t data,
                           const uint8_t* report, int length) {
    struct HidConfig c;
    if (data != 2 || !read_hid(&c)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    const int id = type == 1 ? c.output : type == 2 ? c.feature : -1;
    if (id < 0) return HIDP_STATUS_INVALID_REPORT_TYPE;
    if (page != 0x0C || collection != 0 || usage != 0x7B) return HIDP_STATUS_USAGE_NOT_FOUND;
    if (length != 2 || report[0] != id) return (int32_t)0xC0110008; /* HIDP_STATUS_INCOMPATIBLE_REPORT_ID */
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
