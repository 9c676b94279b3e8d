/* What the stand-ins for kernel32, setupapi and hid share: the machine of the run with its
 * devices, the behaviour of those devices, and the error codes of Windows. Each stand-in is a
 * library of its own, named as the Windows DLL it stands for and exporting only functions that DLL
 * exports, so that a function imported from the wrong DLL fails as it does on Windows
 * (EntryPointNotFoundException in .NET). The libraries share no state: a device handle is a
 * descriptor of a file of its own in the devices folder, which each of them recognises.
 *
 * The devices live in the folder named by VELARIN_FAKE_DEVICES (without it, there is none):
 *  - ibmpmdrv: the ThinkPad power-management driver's state word in hexadecimal. When the file is
 *    missing, opening \\.\IBMPmDrv fails with ERROR_FILE_NOT_FOUND. Each set-level call appends
 *    its input word to ibmpmdrv.log and takes the level into bits 3:0, unless ibmpmdrv.stuck
 *    exists.
 *  - machine: the recorded machine whose HID devices are enumerated (fake_machines.c), one "key
 *    value" per line: machine (its name; without the file, the machine without backlight), then
 *    the starting state of its backlights: value (the raw Set Level, in the range of the feature
 *    value when there is one), stuck (1: reports are taken and logged but change nothing), refuse
 *    (1: every report sent fails with ERROR_GEN_FAILURE and reaches nothing), refuse-output (1:
 *    output reports only).
 *  - DEVICE.state: a backlight's state once a report changed it; hid.log: each report a device
 *    took, as "DEVICE how bytes"; ifN: the file behind the handles of the Nth interface.
 * What Windows does with a device follows from its descriptor: the collections it holds for
 * itself (mouse, keyboard, pen, touch screen and touchpad) cannot be opened for reading or
 * writing (ERROR_ACCESS_DENIED); another program (the system's, or the keyboard's own hotkey
 * service) holds every other collection open for reading and writing, so that opening one without
 * sharing both fails with ERROR_SHARING_VIOLATION. */
#ifndef VELARIN_FAKE_DEVICES_H
#define VELARIN_FAKE_DEVICES_H

#include <errno.h>
#include <stddef.h>
#include <stdint.h>

#include "fake_hid_parser.h"

#ifdef __cplusplus
extern "C" {
#endif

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

/* ---- The table (fake_machines.c) ---- */

enum { kMaxMachineDevices = 6 };

struct FakeDevice {
    const char* name;
    const char* hardware; /* the path's part after "hid#" */
    const char* instance; /* the instance's part before the collection number */
    const uint8_t* descriptor;
    size_t descriptor_size;
};

struct FakeMachine {
    const char* name;
    const char* devices[kMaxMachineDevices];
};

extern const struct FakeDevice kFakeDevices[];
extern const int kFakeDeviceCount;
extern const struct FakeMachine kFakeMachines[];
extern const int kFakeMachineCount;

/* ---- The machine of the run (fake_devices.c) ---- */

enum { kMaxInterfaces = 24, kMaxPath = 512 };

/* A HID device interface: one top-level collection of a device. */
struct Interface {
    int device; /* in kFakeDevices */
    const struct HidCollection* collection;
    char path[kMaxPath];
};

struct Machine {
    int interfaces;
    struct Interface interface[kMaxInterfaces];
    int value, stuck, refuse, refuse_output; /* the backlights' starting state */
};

/* The machine named in the devices folder, with its interfaces in enumeration order. */
void load_machine(struct Machine* machine);

/* The interface a handle stands for, or -1. */
int interface_of(const struct Machine* machine, intptr_t handle);

/* The device of a handle that is none of the machine's: kThinkPad for \\.\IBMPmDrv, else -1. */
enum { kThinkPad = -2 };
int other_device_of(intptr_t handle);

/* Windows holds the collection for itself: mouse, keyboard, pen, touch screen, touchpad. */
int held_by_windows(const struct HidCollection* collection);

/* Opens the file behind an interface's handles: for reading and writing, reading only, or
 * neither (a handle that can only be asked about the device); for overlapped I/O or not (the
 * handle keeps it, as O_NONBLOCK of its open file). */
intptr_t open_interface(int index, int read, int write, int overlapped);
intptr_t open_thinkpad(int write, int overlapped);

/* How a handle was opened: its access, and whether for overlapped I/O (FILE_FLAG_OVERLAPPED). */
int handle_can_read(intptr_t handle);
int handle_can_write(intptr_t handle);
int handle_is_overlapped(intptr_t handle);

/* Checks the buffer of a report of a type given to the HID class driver (HidD_ calls, WriteFile)
 * as it does: a buffer there (else ERROR_NOACCESS), of a length (else ERROR_INVALID_USER_BUFFER),
 * at least the type's report length (else ERROR_INVALID_PARAMETER), beginning with the identifier
 * of one of the collection's reports of that type when it uses identifiers (else
 * ERROR_INVALID_PARAMETER). A collection without reports of the type fails with
 * ERROR_INVALID_FUNCTION. Returns 1, or 0 with errno set. */
int check_report_buffer(const struct Interface* interface, int type, const uint8_t* report, uint32_t length);

/* The device takes a report of a type sent to an interface (the buffer checked): logs it, and
 * takes a Set Level value within its logical range. Returns 1, or 0 with errno set. */
int send_report(const struct Machine* machine, const struct Interface* interface, int type, const uint8_t* report,
                const char* how);

/* The device answers a report of a type (its identifier in report[0] when the collection uses
 * identifiers): the report's own bytes, with the Set Level value where it has one. */
void fill_report(const struct Machine* machine, const struct Interface* interface, int type, uint8_t* report);

/* ---- Names ---- */

/* Windows compares the names of devices and files without regard to case (each letter in upper
 * case); the stand-ins' names are ASCII. The one rule of the three stand-ins. */
int same_windows_name(const char* a, const char* b);

/* The device a Win32 path reaches, as its name below the object manager's \??\ folder, in out:
 * the rest of a path "\\.\..." (which Win32 normalises: '/' becomes '\', and the prefix may be
 * written with '/'), or of "\\?\..." (taken as it is written). Both reach the same device. 0 for
 * a path that names no device (a file's path, a relative path). */
int device_name(const char* path, char* out, size_t size);

/* ---- Files of the devices folder ---- */

/* The path of a file of the devices folder in out; 0 without the folder (VELARIN_FAKE_DEVICES unset
 * or empty): the stand-ins then have no device, and write nothing anywhere. */
int device_file(char* out, size_t size, const char* name);
int file_exists(const char* name);
void append_log(const char* name, const char* line);

#ifdef __cplusplus
}
#endif

#endif
