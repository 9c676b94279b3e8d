/* Stand-in for kernel32.dll: the calls of the keyboard script's C# code that open and drive the
 * fake devices of fake_devices.h. */
#include "fake_devices.h"

enum {
    GENERIC_READ = (int)0x80000000u,
    GENERIC_WRITE = 0x40000000,
    FILE_SHARE_READ = 1,
    FILE_SHARE_WRITE = 2,
    OPEN_EXISTING = 3,
};

static uint32_t read_thinkpad_state(int* ok) {
    char path[4096];
    device_file(path, sizeof path, "ibmpmdrv");
    FILE* f = fopen(path, "r");
    unsigned value = 0;
    *ok = f && fscanf(f, "%x", &value) == 1;
    if (f) fclose(f);
    return value;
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

/* UTF-16 (ASCII only) to a C string. */
static void narrow(const uint16_t* wide, char* out, size_t size) {
    size_t i = 0;
    for (; wide[i] && i + 1 < size; ++i) out[i] = wide[i] < 0x80 ? (char)wide[i] : '?';
    out[i] = 0;
}

/* The handle is a descriptor of the device's file, opened for writing only when GENERIC_WRITE was
 * asked for, so that a write through a handle without it fails with ERROR_ACCESS_DENIED. */
static intptr_t open_device(int device, uint32_t access) {
    char path[4096];
    if (kDeviceFiles[device])
        device_file(path, sizeof path, kDeviceFiles[device]);
    else
        snprintf(path, sizeof path, "/dev/null");
    const int fd = open(path, ((access & (uint32_t)GENERIC_WRITE) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        errno = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    return fd;
}

/* Devices must be opened with OPEN_EXISTING; a backlight collection only when sharing reading and
 * writing with the program that already holds it. */
EXPORT intptr_t CreateFileW(const uint16_t* name, uint32_t access, uint32_t share, void* security, uint32_t disposition,
                            uint32_t flags, void* template_file) {
    (void)security, (void)flags, (void)template_file;
    if (!name) {
        errno = ERROR_PATH_NOT_FOUND;
        return -1;
    }
    char path[1024];
    narrow(name, path, sizeof path);
    int device = kNoDevice;
    if (!strcmp(path, kThinkPad) && file_exists("ibmpmdrv")) device = kThinkPadDevice;
    for (int d = 0; d < kHidDevices; ++d) {
        if (!strcmp(path, kDevicePaths[d]) && hid_present(d)) device = d;
    }
    if (device == kNoDevice) {
        errno = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    if (disposition != OPEN_EXISTING) {
        errno = ERROR_INVALID_PARAMETER;
        return -1;
    }
    if ((device == kBacklight || device == kSecondBacklight) &&
        (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) != (FILE_SHARE_READ | FILE_SHARE_WRITE)) {
        errno = ERROR_SHARING_VIOLATION;
        return -1;
    }
    return open_device(device, access);
}

EXPORT int DeviceIoControl(intptr_t handle, uint32_t code, const uint8_t* input, uint32_t input_size, uint8_t* output,
                           uint32_t output_size, uint32_t* returned, void* overlapped) {
    (void)overlapped;
    int ok = 0;
    const uint32_t state = device_of(handle) == kThinkPadDevice ? read_thinkpad_state(&ok) : 0;
    if (!ok) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    if ((input_size && !input) || (output_size && !output)) {
        errno = ERROR_NOACCESS;
        return 0;
    }
    if (input_size != 4 || output_size != 4) {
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

/* A write to a HID collection sends one output report. */
EXPORT int WriteFile(intptr_t handle, const uint8_t* buffer, int length, int* written, void* overlapped) {
    (void)overlapped;
    if (device_of(handle) == kNoDevice) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    if ((fcntl((int)handle, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = ERROR_ACCESS_DENIED;
        return 0;
    }
    if (!send_report(handle, buffer, length, 0, "write")) return 0;
    if (written) *written = length;
    return 1;
}
