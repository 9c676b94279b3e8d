/* Stand-in for setupapi.dll: the enumeration of the HID device interfaces of the machine of
 * fake_devices.h, in the order of its devices and of their top-level collections. */
#include <stdlib.h>
#include <string.h>

#include "fake_devices.h"

enum {
    DIGCF_DEFAULT = 0x01,
    DIGCF_PRESENT = 0x02,
    DIGCF_ALLCLASSES = 0x04,
    DIGCF_PROFILE = 0x08,
    DIGCF_DEVICEINTERFACE = 0x10,
    SPINT_ACTIVE = 1,
    /* The 64-bit structures: SP_DEVICE_INTERFACE_DATA, and the fixed part of
     * SP_DEVICE_INTERFACE_DETAIL_DATA_W (its cbSize), padded. */
    kInterfaceDataSize = 32,
    kDetailDataSize = 8,
};

#define INVALID_HANDLE_VALUE ((intptr_t)-1)

struct DeviceSet {
    int flags;
    uint8_t guid[16];
    int has_guid;
};

/* The sets not yet destroyed: a handle that is none of them is invalid. */
enum { kMaxSets = 64 };
static struct DeviceSet* g_sets[kMaxSets];

static struct DeviceSet** slot_of(intptr_t handle) {
    for (int i = 0; i < kMaxSets; ++i) {
        if (handle && (intptr_t)g_sets[i] == handle) return &g_sets[i];
    }
    return NULL;
}

static struct DeviceSet* set_of(intptr_t handle) {
    struct DeviceSet** slot = slot_of(handle);
    return slot ? *slot : NULL;
}

/* With DIGCF_DEVICEINTERFACE the GUID is a device interface class, else a setup class: only a set
 * of HID interfaces, or of the HIDClass setup class's devices (or of all classes), holds them. */
EXPORT intptr_t SetupDiGetClassDevsW(const uint8_t* guid, const uint16_t* enumerator, void* parent, int flags) {
    (void)enumerator, (void)parent;
    if (flags & ~(DIGCF_DEFAULT | DIGCF_PRESENT | DIGCF_ALLCLASSES | DIGCF_PROFILE | DIGCF_DEVICEINTERFACE)) {
        errno = ERROR_INVALID_FLAGS;
        return INVALID_HANDLE_VALUE;
    }
    if (!guid && !(flags & DIGCF_ALLCLASSES)) {
        errno = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    struct DeviceSet** slot = NULL;
    for (int i = 0; i < kMaxSets && !slot; ++i) {
        if (!g_sets[i]) slot = &g_sets[i];
    }
    struct DeviceSet* set = slot ? calloc(1, sizeof *set) : NULL;
    if (!set) {
        errno = ERROR_NOT_ENOUGH_MEMORY;
        return INVALID_HANDLE_VALUE;
    }
    *slot = set;
    set->flags = flags;
    set->has_guid = guid != NULL;
    if (guid) memcpy(set->guid, guid, 16);
    return (intptr_t)set;
}

static int holds_hid_interfaces(const struct DeviceSet* set) {
    if (set->flags & DIGCF_ALLCLASSES) return 1;
    const uint8_t* wanted = (set->flags & DIGCF_DEVICEINTERFACE) ? kHidInterfaceGuid : kHidSetupClassGuid;
    return set->has_guid && !memcmp(set->guid, wanted, 16);
}

/* SP_DEVICE_INTERFACE_DATA: cbSize at 0, class GUID at 4, flags at 20, reserved at 24 (here the
 * interface's number, 1-based). */
EXPORT int SetupDiEnumDeviceInterfaces(intptr_t handle, void* info, const uint8_t* guid, int index, uint8_t* data) {
    (void)info;
    const struct DeviceSet* set = set_of(handle);
    if (!set) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (!guid || !data) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (*(const int32_t*)data != kInterfaceDataSize) {
        errno = ERROR_INVALID_USER_BUFFER;
        return 0;
    }
    struct Machine m;
    load_machine(&m);
    const int found = holds_hid_interfaces(set) && !memcmp(guid, kHidInterfaceGuid, 16) ? m.interfaces : 0;
    if (index < 0 || index >= found) {
        errno = ERROR_NO_MORE_ITEMS;
        return 0;
    }
    memcpy(data + 4, kHidInterfaceGuid, 16);
    const int32_t active = SPINT_ACTIVE;
    memcpy(data + 20, &active, sizeof active);
    const intptr_t reserved = index + 1;
    memcpy(data + 24, &reserved, sizeof reserved);
    return 1;
}

/* A wrong cbSize of the interface data (an input) fails with ERROR_INVALID_PARAMETER, one of the
 * detail data (an output) with ERROR_INVALID_USER_BUFFER; a detail buffer must be given with its
 * size, or neither. */
EXPORT int SetupDiGetDeviceInterfaceDetailW(intptr_t handle, const uint8_t* data, uint8_t* detail, uint32_t size,
                                            uint32_t* required, void* info) {
    (void)info;
    if (!set_of(handle)) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    struct Machine m;
    load_machine(&m);
    intptr_t interface = 0;
    if (data) memcpy(&interface, data + 24, sizeof interface);
    if (!data || *(const int32_t*)data != kInterfaceDataSize || interface < 1 || interface > m.interfaces) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if ((!detail && size != 0) || (detail && (size < 6 || *(const int32_t*)detail != kDetailDataSize))) {
        errno = ERROR_INVALID_USER_BUFFER;
        return 0;
    }
    const char* path = m.interface[interface - 1].path;
    const uint32_t needed = 4 + 2 * ((uint32_t)strlen(path) + 1);
    if (required) *required = needed;
    if (size < needed) {
        errno = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    for (size_t i = 0; i <= strlen(path); ++i) {
        detail[4 + 2 * i] = (uint8_t)path[i];
        detail[5 + 2 * i] = 0;
    }
    return 1;
}

EXPORT int SetupDiDestroyDeviceInfoList(intptr_t handle) {
    struct DeviceSet** slot = slot_of(handle);
    if (!slot) {
        errno = ERROR_INVALID_HANDLE;
        return 0;
    }
    free(*slot);
    *slot = NULL;
    return 1;
}
