/* The machine of the run and the behaviour of its devices, for the three stand-in libraries
 * (fake_devices.h). */
#define _GNU_SOURCE /* O_PATH */
#include "fake_devices.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kConsumerPage = 0x0C, kSetLevelUsage = 0x7B };

/* The table's descriptors, parsed once: they do not change. A descriptor the parser refuses
 * leaves its device out of every machine, and says why on the standard error stream. */
static struct HidDescriptor* g_parsed;
static int* g_parsed_ok;
static pthread_once_t g_parse_once = PTHREAD_ONCE_INIT;

static void parse_table(void) {
    g_parsed = calloc((size_t)kFakeDeviceCount, sizeof *g_parsed);
    g_parsed_ok = calloc((size_t)kFakeDeviceCount, sizeof *g_parsed_ok);
    if (!g_parsed || !g_parsed_ok) abort();
    for (int d = 0; d < kFakeDeviceCount; ++d) {
        char why[256];
        g_parsed_ok[d] =
            hid_parse(kFakeDevices[d].descriptor, kFakeDevices[d].descriptor_size, &g_parsed[d], why, sizeof why);
        if (!g_parsed_ok[d])
            fprintf(stderr, "fake hid: the descriptor of %s is refused: %s\n", kFakeDevices[d].name, why);
    }
}

static const struct HidDescriptor* parsed_device(int device) {
    pthread_once(&g_parse_once, parse_table);
    return g_parsed_ok[device] ? &g_parsed[device] : NULL;
}

int same_windows_name(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

static int is_separator(char c) { return c == '\\' || c == '/'; }

int device_name(const char* path, char* out, size_t size) {
    const size_t length = strlen(path);
    if (length < 5 || !is_separator(path[0]) || !is_separator(path[1]) || (path[2] != '.' && path[2] != '?') ||
        !is_separator(path[3]) || length - 4 >= size)
        return 0;
    const int literal = !strncmp(path, "\\\\?\\", 4);
    for (size_t i = 4; i <= length; ++i) out[i - 4] = !literal && path[i] == '/' ? '\\' : path[i];
    return 1;
}

int device_file(char* out, size_t size, const char* name) {
    const char* dir = getenv("VELARIN_FAKE_DEVICES");
    if (!dir || !*dir) return 0;
    snprintf(out, size, "%s/%s", dir, name);
    return 1;
}

int file_exists(const char* name) {
    char path[4096];
    struct stat st;
    return device_file(path, sizeof path, name) && stat(path, &st) == 0;
}

void append_log(const char* name, const char* line) {
    char path[4096];
    if (!device_file(path, sizeof path, name)) return;
    FILE* f = fopen(path, "a");
    if (f) {
        fprintf(f, "%s\n", line);
        fclose(f);
    }
}

static int device_index(const char* name) {
    for (int d = 0; d < kFakeDeviceCount; ++d) {
        if (!strcmp(kFakeDevices[d].name, name)) return d;
    }
    return -1;
}

/* "key value" lines of a file of the devices folder; calls take(key, value, user) for each. */
static void read_settings(const char* name, void (*take)(const char*, const char*, void*), void* user) {
    char path[4096], line[512], key[64], value[256];
    if (!device_file(path, sizeof path, name)) return;
    FILE* f = fopen(path, "r");
    if (!f) return;
    while (fgets(line, sizeof line, f)) {
        if (sscanf(line, "%63s %255s", key, value) == 2) take(key, value, user);
    }
    fclose(f);
}

struct MachineSettings {
    char name[256];
    struct Machine* machine;
};

static void take_machine_setting(const char* key, const char* value, void* user) {
    struct MachineSettings* s = user;
    if (!strcmp(key, "machine")) snprintf(s->name, sizeof s->name, "%s", value);
    if (!strcmp(key, "value")) s->machine->value = atoi(value);
    if (!strcmp(key, "stuck")) s->machine->stuck = atoi(value);
    if (!strcmp(key, "refuse")) s->machine->refuse = atoi(value);
    if (!strcmp(key, "refuse-output")) s->machine->refuse_output = atoi(value);
}

static void add_interfaces(struct Machine* m, int device) {
    const struct HidDescriptor* parsed = parsed_device(device);
    if (!parsed) return;
    for (int c = 0; c < parsed->collections && m->interfaces < kMaxInterfaces; ++c) {
        struct Interface* i = &m->interface[m->interfaces++];
        char collection[16] = "";
        if (parsed->collections > 1) snprintf(collection, sizeof collection, "&col%02d", c + 1);
        i->device = device;
        i->collection = &parsed->collection[c];
        snprintf(i->path, sizeof i->path, "\\\\?\\hid#%s%s#%s&%04x#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                 kFakeDevices[device].hardware, collection, kFakeDevices[device].instance, c);
    }
}

void load_machine(struct Machine* m) {
    struct MachineSettings s = {.machine = m};
    char folder[8];
    memset(m, 0, sizeof *m);
    if (!device_file(folder, sizeof folder, "")) return; /* no devices folder: no device */
    snprintf(s.name, sizeof s.name, "%s", kFakeMachines[0].name);
    read_settings("machine", take_machine_setting, &s);
    for (int k = 0; k < kFakeMachineCount; ++k) {
        if (strcmp(kFakeMachines[k].name, s.name)) continue;
        for (int d = 0; d < kMaxMachineDevices && kFakeMachines[k].devices[d]; ++d) {
            const int device = device_index(kFakeMachines[k].devices[d]);
            if (device < 0) fprintf(stderr, "fake hid: no device %s\n", kFakeMachines[k].devices[d]);
            if (device >= 0) add_interfaces(m, device);
        }
        return;
    }
    fprintf(stderr, "fake hid: no recorded machine %s\n", s.name);
}

static int same_file(intptr_t handle, const char* name) {
    struct stat have, want;
    char path[4096];
    if (handle < 0 || handle > 0x7fffffff || fstat((int)handle, &have) != 0) return 0;
    return device_file(path, sizeof path, name) && stat(path, &want) == 0 && want.st_dev == have.st_dev &&
           want.st_ino == have.st_ino;
}

static void interface_file(char* out, size_t size, int index) { snprintf(out, size, "if%d", index); }

int interface_of(const struct Machine* m, intptr_t handle) {
    for (int k = 0; k < m->interfaces; ++k) {
        char name[32];
        interface_file(name, sizeof name, k);
        if (same_file(handle, name)) return k;
    }
    return -1;
}

int other_device_of(intptr_t handle) { return same_file(handle, "ibmpmdrv") ? kThinkPad : -1; }

int held_by_windows(const struct HidCollection* c) {
    if (c->usage_page == 0x01) return c->usage == 0x01 || c->usage == 0x02 || c->usage == 0x06 || c->usage == 0x07;
    if (c->usage_page == 0x0D) return c->usage == 0x01 || c->usage == 0x02 || c->usage == 0x04 || c->usage == 0x05;
    return 0;
}

static intptr_t open_file(const char* name, int read, int write, int overlapped) {
    char path[4096];
    if (!device_file(path, sizeof path, name)) {
        errno = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    const int mode = write ? (read ? O_RDWR : O_WRONLY) : (read ? O_RDONLY : O_PATH);
    const int fd = open(path, mode | O_CLOEXEC | (overlapped && (read || write) ? O_NONBLOCK : 0));
    if (fd < 0) {
        errno = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    return fd;
}

intptr_t open_interface(int index, int read, int write, int overlapped) {
    char name[32], path[4096];
    interface_file(name, sizeof name, index);
    if (!device_file(path, sizeof path, name)) {
        errno = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    const int created = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (created >= 0) close(created);
    return open_file(name, read, write, overlapped);
}

intptr_t open_thinkpad(int write, int overlapped) { return open_file("ibmpmdrv", 1, write, overlapped); }

int handle_can_read(intptr_t handle) {
    const int flags = fcntl((int)handle, F_GETFL);
    return flags >= 0 && !(flags & O_PATH) && (flags & O_ACCMODE) != O_WRONLY;
}

int handle_can_write(intptr_t handle) {
    const int flags = fcntl((int)handle, F_GETFL);
    return flags >= 0 && !(flags & O_PATH) && (flags & O_ACCMODE) != O_RDONLY;
}

int handle_is_overlapped(intptr_t handle) {
    const int flags = fcntl((int)handle, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK);
}

int check_report_buffer(const struct Interface* i, int type, const uint8_t* report, uint32_t length) {
    const struct HidCollection* c = i->collection;
    if (length == 0) {
        errno = ERROR_INVALID_USER_BUFFER;
        return 0;
    }
    if (!report) {
        errno = ERROR_NOACCESS;
        return 0;
    }
    if (c->report_length[type] == 0) {
        errno = ERROR_INVALID_FUNCTION;
        return 0;
    }
    if (length < c->report_length[type] || (c->uses_report_ids && !c->has_report[type][report[0]])) {
        errno = ERROR_INVALID_PARAMETER;
        return 0;
    }
    return 1;
}

/* ---- The backlight ---- */

struct State {
    int value;
};

static void take_state(const char* key, const char* value, void* user) {
    if (!strcmp(key, "value")) ((struct State*)user)->value = atoi(value);
}

static void state_file(char* out, size_t size, int device) {
    snprintf(out, size, "%s.state", kFakeDevices[device].name);
}

static struct State read_state(const struct Machine* m, int device) {
    struct State s = {.value = m->value};
    char name[300];
    state_file(name, sizeof name, device);
    read_settings(name, take_state, &s);
    return s;
}

static void write_state(int device, struct State s) {
    char name[300], path[4096];
    state_file(name, sizeof name, device);
    if (!device_file(path, sizeof path, name)) return;
    FILE* f = fopen(path, "w");
    if (f) {
        fprintf(f, "value %d\n", s.value);
        fclose(f);
    }
}

/* The Set Level value of a report of a type and identifier, or NULL. */
static const struct HidCap* set_level_cap(const struct HidCollection* c, int type, int id) {
    for (int k = 0; k < c->cap_count[type]; ++k) {
        const struct HidCap* cap = &c->caps[type][k];
        if (!cap->is_button && cap->usage_page == kConsumerPage && cap->usage_min <= kSetLevelUsage &&
            kSetLevelUsage <= cap->usage_max && cap->report_id == id)
            return cap;
    }
    return NULL;
}

static uint32_t set_level_bit(const struct HidCap* cap) {
    return cap->start_bit + (uint32_t)(kSetLevelUsage - cap->usage_min) * cap->bit_size;
}

/* The Set Level value the device keeps its level as: that of its feature report, else of its
 * output report. */
static const struct HidCap* kept_as(int device) {
    const struct HidDescriptor* parsed = parsed_device(device);
    for (int type = HidP_Feature; type >= HidP_Input; --type) {
        for (int c = 0; parsed && c < parsed->collections; ++c) {
            for (int id = 0; id < 256; ++id) {
                const struct HidCap* cap = set_level_cap(&parsed->collection[c], type, id);
                if (cap) return cap;
            }
        }
    }
    return NULL;
}

/* A value of one logical range in another, rounded to the nearest. */
static int32_t rescale(int64_t value, const struct HidCap* from, const struct HidCap* to) {
    if (from->logical_min == to->logical_min && from->logical_max == to->logical_max) return (int32_t)value;
    const int64_t span = (int64_t)from->logical_max - from->logical_min;
    if (span <= 0) return to->logical_min;
    const int64_t scaled = (value - from->logical_min) * ((int64_t)to->logical_max - to->logical_min);
    return (int32_t)(to->logical_min + (2 * scaled + span) / (2 * span));
}

static int64_t field_value(const struct HidCap* cap, uint32_t bits) {
    if (cap->logical_min < 0 && cap->bit_size < 32 && (bits >> (cap->bit_size - 1)) & 1u)
        return (int64_t)bits - ((int64_t)1 << cap->bit_size);
    return bits;
}

int send_report(const struct Machine* m, const struct Interface* i, int type, const uint8_t* report, const char* how) {
    const struct HidCollection* c = i->collection;
    if (m->refuse || (m->refuse_output && type == HidP_Output)) {
        errno = ERROR_GEN_FAILURE;
        return 0;
    }
    const int length = c->report_length[type];
    char* line = malloc((size_t)length * 3 + 256);
    if (!line) abort();
    int at = sprintf(line, "%s %s", kFakeDevices[i->device].name, how);
    for (int k = 0; k < length; ++k) at += sprintf(line + at, " %02X", report[k]);
    append_log("hid.log", line);
    free(line);

    const struct HidCap* cap = set_level_cap(c, type, c->uses_report_ids ? report[0] : 0);
    const struct HidCap* kept = kept_as(i->device);
    if (!cap || !kept || m->stuck) return 1;
    const int64_t value = field_value(cap, hid_get_bits(report, set_level_bit(cap), cap->bit_size));
    /* A value outside the logical range is no value: the device keeps its level. */
    if (value < cap->logical_min || value > cap->logical_max) return 1;
    write_state(i->device, (struct State){.value = rescale(value, cap, kept)});
    return 1;
}

void fill_report(const struct Machine* m, const struct Interface* i, int type, uint8_t* report) {
    const struct HidCollection* c = i->collection;
    const int id = c->uses_report_ids ? report[0] : 0;
    const int length = c->id_length[type][id];
    if (length > 1) memset(report + 1, 0, (size_t)length - 1);
    const struct HidCap* cap = set_level_cap(c, type, id);
    const struct HidCap* kept = kept_as(i->device);
    if (!cap || !kept) return;
    const int32_t value = rescale(read_state(m, i->device).value, kept, cap);
    hid_set_bits(report, set_level_bit(cap), cap->bit_size, (uint32_t)value);
}
