/* What the stand-ins for kernel32, setupapi and hid share: the fake devices and the error codes
 * of Windows. Each stand-in is a library of its own, named as the Windows DLL it stands for and
 * exporting only functions that DLL exports, so that a function imported from the wrong DLL fails
 * as it does on Windows (EntryPointNotFoundException in .NET). The libraries share no state: a
 * device handle is a descriptor of the device's own file, which each of them recognises.
 *
 * The devices live in the folder named by VELARIN_FAKE_DEVICES:
 *  - ibmpmdrv: the ThinkPad power-management driver's state word in hexadecimal. When the file is
 *    missing, opening \\.\IBMPmDrv fails with ERROR_FILE_NOT_FOUND. Each set-level call appends
 *    its input word to ibmpmdrv.log and takes the level into bits 3:0, unless ibmpmdrv.stuck
 *    exists.
 *  - hid, hid2: HID keyboard backlight collections, one "key value" per line: min, max (the
 *    logical range of the Set Level value), output and feature (report identifiers, -1 when that
 *    report has no Set Level value), value (the current raw level), stuck (1: writes are logged
 *    but change nothing), refuse (1: every report sent fails with ERROR_GEN_FAILURE and reaches
 *    nothing). Enumeration lists a HID mouse first, then the collection of hid, then that of hid2
 *    (another keyboard's), each when its file exists. Each report sent is appended to hid.log
 *    (those of the second collection after "second").
 * Another program (the keyboard's own hotkey service) holds each backlight collection open for
 * reading and writing: opening it without sharing both fails with ERROR_SHARING_VIOLATION. */
#ifndef VELARIN_FAKE_DEVICES_H
#define VELARIN_FAKE_DEVICES_H

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

/* GetLastError codes, given to .NET through errno. */
enum {
    ERROR_INVALID_FUNCTION = 1,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_GEN_FAILURE = 31,
    ERROR_SHARING_VIOLATION = 32,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_INSUFFICIENT_BUFFER = 122,
    ERROR_NO_MORE_ITEMS = 259,
    ERROR_NOACCESS = 998,
    ERROR_INVALID_FLAGS = 1004,
    ERROR_INVALID_USER_BUFFER = 1784,
};

/* GUID_DEVINTERFACE_HID, {4D1E55B2-F16F-11CF-88CB-001111000030}, as it lies in memory. */
static const uint8_t kHidInterfaceGuid[16] = {0xb2, 0x55, 0x1e, 0x4d, 0x6f, 0xf1, 0xcf, 0x11,
                                              0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30};
/* The HIDClass setup class, {745A17A0-74D3-11D0-B6FE-00A0C90F57DA}: a device set of that class
 * holds the HID devices, whose interfaces can then be enumerated. */
static const uint8_t kHidSetupClassGuid[16] = {0xa0, 0x17, 0x5a, 0x74, 0xd3, 0x74, 0xd0, 0x11,
                                               0xb6, 0xfe, 0x00, 0xa0, 0xc9, 0x0f, 0x57, 0xda};

enum { kMouse = 0, kBacklight = 1, kSecondBacklight = 2, kHidDevices = 3, kThinkPadDevice = 3, kNoDevice = -1 };

static const char* const kThinkPad = "\\\\.\\IBMPmDrv";
static const char* const kDevicePaths[kHidDevices] = {
    "\\\\?\\hid#vid_17ef&pid_6047&mi_00#7&1b2e3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    "\\\\?\\hid#vid_17ef&pid_6047&mi_01&col03#7&2a3b4c5d&0&0002#{4d1e55b2-f16f-11cf-88cb-001111000030}",
    "\\\\?\\hid#vid_046d&pid_c33f&mi_01&col02#8&3c1f2a7b&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}",
};
/* The file of each device in the devices folder (the mouse has none and is /dev/null). */
static const char* const kDeviceFiles[] = {NULL, "hid", "hid2", "ibmpmdrv"};

static inline void device_file(char* out, size_t size, const char* name) {
    const char* dir = getenv("VELARIN_FAKE_DEVICES");
    snprintf(out, size, "%s/%s", dir ? dir : ".", name);
}

static inline int file_exists(const char* name) {
    char path[4096];
    struct stat st;
    device_file(path, sizeof path, name);
    return stat(path, &st) == 0;
}

/* Whether a HID device is attached (the mouse always is). */
static inline int hid_present(int device) { return device == kMouse || file_exists(kDeviceFiles[device]); }

/* The device a handle stands for, or kNoDevice. */
static inline int device_of(intptr_t handle) {
    struct stat have, want;
    if (handle < 0 || handle > 0x7fffffff || fstat((int)handle, &have) != 0) return kNoDevice;
    for (int device = 0; device <= kThinkPadDevice; ++device) {
        char path[4096];
        if (kDeviceFiles[device])
            device_file(path, sizeof path, kDeviceFiles[device]);
        else
            snprintf(path, sizeof path, "/dev/null");
        if (stat(path, &want) == 0 && want.st_dev == have.st_dev && want.st_ino == have.st_ino) return device;
    }
    return kNoDevice;
}

static inline void append_log(const char* name, const char* line) {
    char path[4096];
    device_file(path, sizeof path, name);
    FILE* f = fopen(path, "a");
    if (f) {
        fprintf(f, "%s\n", line);
        fclose(f);
    }
}

struct HidConfig {
    int min, max, output, feature, value, stuck, refuse;
};

static inline int read_hid(int device, struct HidConfig* c) {
    if (device != kBacklight && device != kSecondBacklight) return 0;
    char path[4096];
    device_file(path, sizeof path, kDeviceFiles[device]);
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    *c = (struct HidConfig){.min = 0, .max = 100};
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

static inline void write_hid(int device, const struct HidConfig* c) {
    char path[4096];
    device_file(path, sizeof path, kDeviceFiles[device]);
    FILE* f = fopen(path, "w");
    if (f) {
        fprintf(f, "min %d\nmax %d\noutput %d\nfeature %d\nvalue %d\nstuck %d\nrefuse %d\n", c->min, c->max, c->output,
                c->feature, c->value, c->stuck, c->refuse);
        fclose(f);
    }
}

/* Takes a report sent to a backlight collection: byte 0 must be the report's identifier, byte 1
 * is the Set Level value (as HidP_SetUsageValue writes it). A report of another length fails as
 * the HID class driver fails it. */
static inline int send_report(intptr_t handle, const uint8_t* report, int length, int feature, const char* how) {
    const int device = device_of(handle);
    struct HidConfig c;
    if (device == kNoDevice || device == kThinkPadDevice) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (!report) {
        errno = ERROR_NOACCESS;
        return 0;
    }
    if (!read_hid(device, &c)) {
        errno = ERROR_INVALID_FUNCTION;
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
    char line[256];
    int at = snprintf(line, sizeof line, "%s%s", device == kSecondBacklight ? "second " : "", how);
    for (int i = 0; i < length; ++i) at += snprintf(line + at, sizeof line - at, " %02X", report[i]);
    append_log("hid.log", line);
    if (!c.stuck) {
        c.value = report[1];
        write_hid(device, &c);
    }
    return 1;
}

#endif
