/* Stand-in for kernel32.dll: the calls of the keyboard script's C# code that open and drive the
 * devices of fake_devices.h. */
#include <stdio.h>
#include <string.h>

#include "fake_devices.h"

enum {
    GENERIC_READ = (int)0x80000000u,
    GENERIC_WRITE = 0x40000000,
    GENERIC_ALL = 0x10000000,
    FILE_READ_DATA = 1,
    FILE_WRITE_DATA = 2,
    FILE_APPEND_DATA = 4,
    FILE_SHARE_READ = 1,
    FILE_SHARE_WRITE = 2,
    OPEN_EXISTING = 3,
    FILE_FLAG_OVERLAPPED = 0x40000000,
};

/* OVERLAPPED: the status and the bytes transferred of an operation (Internal, InternalHigh), its
 * file offset and its event. */
struct Overlapped {
    uintptr_t internal, internal_high;
    uint32_t offset, offset_high;
    void* event;
};

static uint32_t read_thinkpad_state(int* ok) {
    char path[4096];
    FILE* f = device_file(path, sizeof path, "ibmpmdrv") ? fopen(path, "r") : NULL;
    unsigned value = 0;
    *ok = f && fscanf(f, "%x", &value) == 1;
    if (f) fclose(f);
    return value;
}

static void write_thinkpad_state(uint32_t state) {
    char path[4096];
    FILE* f = device_file(path, sizeof path, "ibmpmdrv") ? fopen(path, "w") : NULL;
    if (f) {
        fprintf(f, "%x\n", state);
        fclose(f);
    }
}

/* UTF-16 (ASCII only) to a C string; 0 when it does not fit. */
static int narrow(const uint16_t* wide, char* out, size_t size) {
    size_t i = 0;
    for (; wide[i]; ++i) {
        if (i + 1 >= size) return 0;
        out[i] = wide[i] < 0x80 ? (char)wide[i] : '?';
    }
    out[i] = 0;
    return 1;
}

/* Devices must be opened with OPEN_EXISTING, by a path that reaches them ("\\.\" or "\\?\"),
 * their names compared as Windows compares them (fake_devices.h). A collection Windows holds cannot
 * be opened for reading or writing; any other one only when sharing reading and writing with the
 * program that holds it. A handle that asks for neither can be opened on any collection, and only
 * asks about the device. A handle opened with FILE_FLAG_OVERLAPPED keeps it (ReadFile, WriteFile). */
static intptr_t create_file(const char* path, uint32_t access, uint32_t share, uint32_t disposition, uint32_t flags) {
    const int overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
    char device[kMaxPath], other[kMaxPath];
    const int read = (access & (uint32_t)(GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
    const int write = (access & (uint32_t)(GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
    const int is_device = device_name(path, device, sizeof device);
    const int thinkpad = is_device && same_windows_name(device, "IBMPmDrv") && file_exists("ibmpmdrv");
    struct Machine m;
    load_machine(&m);
    int index = -1;
    for (int k = 0; k < m.interfaces && is_device && !thinkpad; ++k) {
        if (device_name(m.interface[k].path, other, sizeof other) && same_windows_name(device, other)) index = k;
    }
    if (!thinkpad && index < 0) {
        errno = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    if (disposition != OPEN_EXISTING) {
        errno = ERROR_INVALID_PARAMETER;
        return -1;
    }
    if (thinkpad) return open_thinkpad(write, overlapped);
    if ((read || write) && held_by_windows(m.interface[index].collection)) {
        errno = ERROR_ACCESS_DENIED;
        return -1;
    }
    if ((read || write) && (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) != (FILE_SHARE_READ | FILE_SHARE_WRITE)) {
        errno = ERROR_SHARING_VIOLATION;
        return -1;
    }
    return open_interface(index, read, write, overlapped);
}

EXPORT intptr_t CreateFileW(const uint16_t* name, uint32_t access, uint32_t share, void* security, uint32_t disposition,
                            uint32_t flags, void* template_file) {
    (void)security, (void)template_file;
    char path[kMaxPath];
    if (!name || !narrow(name, path, sizeof path)) {
        errno = ERROR_PATH_NOT_FOUND;
        return -1;
    }
    return create_file(path, access, share, disposition, flags);
}

/* The same with a path in the ANSI code page: the devices' paths are ASCII, which every code page
 * writes alike. */
EXPORT intptr_t CreateFileA(const char* name, uint32_t access, uint32_t share, void* security, uint32_t disposition,
                            uint32_t flags, void* template_file) {
    (void)security, (void)template_file;
    if (!name || strlen(name) >= kMaxPath) {
        errno = ERROR_PATH_NOT_FOUND;
        return -1;
    }
    return create_file(name, access, share, disposition, flags);
}

/* Without an OVERLAPPED, kernel32 waits on the handle itself for a control call that the driver
 * leaves pending, whatever the handle was opened for: the call completes (as the HidD_ calls do,
 * which make such calls), so the stand-in answers at once either way. */
EXPORT int DeviceIoControl(intptr_t handle, uint32_t code, const uint8_t* input, uint32_t input_size, uint8_t* output,
                           uint32_t output_size, uint32_t* returned, void* overlapped) {
    (void)overlapped;
    int ok = 0;
    const uint32_t state = other_device_of(handle) == kThinkPad ? read_thinkpad_state(&ok) : 0;
    if (!ok) {
        /* A HID collection knows none of the driver's control codes. */
        struct Machine m;
        load_machine(&m);
        errno = interface_of(&m, handle) >= 0 ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE;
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

/* The HID interface of a handle, for a read or a write through it; 0 with errno set otherwise. */
static const struct Interface* hid_handle(const struct Machine* m, intptr_t handle, int write) {
    const int index = interface_of(m, handle);
    if (index < 0) {
        errno = other_device_of(handle) == kThinkPad ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE;
        return NULL;
    }
    if (write ? !handle_can_write(handle) : !handle_can_read(handle)) {
        errno = ERROR_ACCESS_DENIED;
        return NULL;
    }
    return &m->interface[index];
}

/* A read or write through a handle opened for overlapped I/O needs an OVERLAPPED: without one the
 * system refuses it (an asynchronous transfer without a file offset, ERROR_INVALID_PARAMETER), as
 * Windows' documentation of ReadFile and WriteFile warns. With one, the devices here complete it at
 * once, its status and length in the OVERLAPPED. Returns 1, or 0 with errno set. */
static int check_transfer(intptr_t handle, struct Overlapped* overlapped) {
    if (handle_is_overlapped(handle) && !overlapped) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    return 1;
}

static int complete_transfer(uint32_t length, uint32_t* transferred, struct Overlapped* overlapped) {
    if (transferred) *transferred = length;
    if (overlapped) {
        overlapped->internal = 0; /* STATUS_SUCCESS */
        overlapped->internal_high = length;
    }
    return 1;
}

/* A write to a HID collection sends one output report: a buffer of at least the output report
 * length (only that many bytes are sent). */
EXPORT int WriteFile(intptr_t handle, const uint8_t* buffer, uint32_t length, uint32_t* written,
                     struct Overlapped* overlapped) {
    struct Machine m;
    load_machine(&m);
    if (written) *written = 0;
    const struct Interface* i = hid_handle(&m, handle, 1);
    if (!i || !check_transfer(handle, overlapped) || !check_report_buffer(i, HidP_Output, buffer, length) ||
        !send_report(&m, i, HidP_Output, buffer, "write"))
        return 0;
    return complete_transfer(i->collection->report_length[HidP_Output], written, overlapped);
}

/* A read from a HID collection takes its next input report, which the devices here send at once:
 * a buffer shorter than the input report length fails with ERROR_INVALID_USER_BUFFER. */
EXPORT int ReadFile(intptr_t handle, uint8_t* buffer, uint32_t length, uint32_t* read, struct Overlapped* overlapped) {
    struct Machine m;
    load_machine(&m);
    if (read) *read = 0;
    const struct Interface* i = hid_handle(&m, handle, 0);
    if (!i || !check_transfer(handle, overlapped)) return 0;
    const struct HidCollection* c = i->collection;
    if (c->report_length[HidP_Input] == 0) {
        errno = ERROR_INVALID_FUNCTION;
        return 0;
    }
    if (length < c->report_length[HidP_Input]) {
        errno = ERROR_INVALID_USER_BUFFER;
        return 0;
    }
    if (!buffer) {
        errno = ERROR_NOACCESS;
        return 0;
    }
    int id = 0;
    while (id < 255 && !c->has_report[HidP_Input][id]) ++id;
    memset(buffer, 0, c->report_length[HidP_Input]);
    buffer[0] = (uint8_t)id;
    fill_report(&m, i, HidP_Input, buffer);
    return complete_transfer(c->report_length[HidP_Input], read, overlapped);
}
