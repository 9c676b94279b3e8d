/* The stand-ins' HID report descriptor parser (fake_hid_parser.h). It follows the item encoding
 * of HID report descriptors (short items: a prefix byte with the data size in bits 1:0, 0/1/2/4
 * bytes, the type in bits 3:2 and the tag in bits 7:4, then the data, little-endian; Logical and
 * Physical Minimum and Maximum sign-extended from their size) and builds what Windows builds:
 *  - every report starts with its identifier byte, also when the device uses none (identifier 0),
 *    and a report type's length is that of its longest report in the top-level collection;
 *  - the fields of a main item follow one another; with several usages each takes one field and
 *    the last one the rest, and Windows lists their capabilities last usage first;
 *  - a usage range is one capability (IsRange) whose usages take the fields in order;
 *  - a Usage, Usage Minimum or Usage Maximum of one or two bytes names a usage of the Usage Page in
 *    effect when its main item is reached (Usage Page is a global item, which may come after the
 *    usage), and one of four bytes carries its own page in its high half (HID 1.11, 6.2.2.8);
 *  - a field of one bit, or an array, is a button; a main item without a usage is padding.
 * It refuses what Windows' parser refuses (an item running past the end, a collection left open or
 * closed twice, a main item outside any collection, report identifier 0, one report identifier in
 * two top-level collections, main items with and without an identifier, several top-level
 * collections without identifiers) and, beyond the stand-ins' bounds, what no descriptor of the
 * table needs (long items, delimiters, reserved tags, fields over 32 bits). */
#include "fake_hid_parser.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

enum { kMaxPush = 8, kMaxDepth = 16 };

struct Globals {
    uint16_t usage_page;
    int32_t logical_min, logical_max, physical_min, physical_max;
    uint32_t units, units_exp, report_size, report_count, report_id;
};

/* The usages since the last main item: single usages, or ranges (min..max). */
struct Locals {
    int count;
    uint16_t page[kMaxUsages], min[kMaxUsages], max[kMaxUsages];
    uint8_t is_range[kMaxUsages];
    uint8_t own_page[kMaxUsages]; /* a four-byte usage: its page is its own, not the Usage Page's */
    int range_open;               /* a Usage Minimum waits for its Maximum */
    uint16_t string_min, string_max, designator_min, designator_max;
    uint8_t is_string_range, is_designator_range;
};

struct Parser {
    struct HidDescriptor* out;
    struct Globals globals, pushed[kMaxPush];
    int pushes;
    struct Locals locals;
    int depth, node, parents[kMaxDepth];
    uint16_t node_page[kMaxLinkNodes], node_usage[kMaxLinkNodes];
    uint16_t data_index[kReportTypes];
    uint32_t bits[kReportTypes][256];
    int owner[256]; /* the collection each report identifier belongs to, or -1 */
    int with_id, without_id;
    char* why;
    size_t why_size;
};

static int refuse(struct Parser* p, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(p->why, p->why_size, format, args);
    va_end(args);
    return 0;
}

static struct HidCollection* current(struct Parser* p) { return &p->out->collection[p->out->collections - 1]; }

/* A usage of the local items: its page is known now only when the item carries it (four bytes);
 * the others take theirs when the main item is reached (take_usage_page). */
static int add_usage(struct Parser* p, uint32_t data, size_t size, int kind) {
    struct Locals* l = &p->locals;
    const int own_page = size == 4;
    const uint16_t page = (uint16_t)(data >> 16);
    const uint16_t usage = (uint16_t)data;
    if (kind == 2) { /* Usage Maximum */
        const int at = l->count - 1;
        if (!l->range_open) return refuse(p, "Usage Maximum without Usage Minimum");
        if (own_page && l->own_page[at] && page != l->page[at])
            return refuse(p, "Usage Minimum and Maximum on different pages");
        if (usage < l->min[at]) return refuse(p, "Usage Maximum below its Minimum");
        if (own_page) l->page[at] = page, l->own_page[at] = 1;
        l->max[at] = usage;
        l->range_open = 0;
        return 1;
    }
    if (l->range_open) return refuse(p, "Usage Minimum without Usage Maximum");
    if (l->count == kMaxUsages) return refuse(p, "more than %d usages before a main item", kMaxUsages);
    l->page[l->count] = own_page ? page : 0;
    l->own_page[l->count] = (uint8_t)own_page;
    l->min[l->count] = l->max[l->count] = usage;
    l->is_range[l->count] = kind == 1;
    l->range_open = kind == 1;
    l->count++;
    return 1;
}

/* At a main item: each usage without a page of its own takes the Usage Page in effect there. */
static void take_usage_page(struct Parser* p) {
    struct Locals* l = &p->locals;
    for (int i = 0; i < l->count; ++i) {
        if (!l->own_page[i]) l->page[i] = p->globals.usage_page;
    }
}

static int local_item(struct Parser* p, int tag, uint32_t data, size_t size) {
    struct Locals* l = &p->locals;
    switch (tag) {
        case 0:
            return add_usage(p, data, size, 0);
        case 1:
            return add_usage(p, data, size, 1);
        case 2:
            return add_usage(p, data, size, 2);
        case 3:
            l->designator_min = l->designator_max = (uint16_t)data, l->is_designator_range = 0;
            return 1;
        case 4:
            l->designator_min = (uint16_t)data, l->is_designator_range = 1;
            return 1;
        case 5:
            l->designator_max = (uint16_t)data, l->is_designator_range = 1;
            return 1;
        case 7:
            l->string_min = l->string_max = (uint16_t)data, l->is_string_range = 0;
            return 1;
        case 8:
            l->string_min = (uint16_t)data, l->is_string_range = 1;
            return 1;
        case 9:
            l->string_max = (uint16_t)data, l->is_string_range = 1;
            return 1;
        case 10:
            return refuse(p, "delimiters (aliased usages) are not taken by the stand-in");
        default:
            return refuse(p, "reserved local item tag %d", tag);
    }
}

static int global_item(struct Parser* p, int tag, uint32_t data, int32_t value) {
    struct Globals* g = &p->globals;
    switch (tag) {
        case 0:
            if (data > 0xFFFF) return refuse(p, "usage page 0x%X", data);
            g->usage_page = (uint16_t)data;
            return 1;
        case 1:
            g->logical_min = value;
            return 1;
        case 2:
            g->logical_max = value;
            return 1;
        case 3:
            g->physical_min = value;
            return 1;
        case 4:
            g->physical_max = value;
            return 1;
        case 5:
            g->units_exp = data;
            return 1;
        case 6:
            g->units = data;
            return 1;
        case 7:
            if (data > 32) return refuse(p, "Report Size %u over 32 bits", data);
            g->report_size = data;
            return 1;
        case 8:
            if (data == 0 || data > 255) return refuse(p, "Report ID %u", data);
            g->report_id = data;
            return 1;
        case 9:
            if (data > kMaxReportBits) return refuse(p, "Report Count %u", data);
            g->report_count = data;
            return 1;
        case 10:
            if (p->pushes == kMaxPush) return refuse(p, "Push deeper than %d", kMaxPush);
            p->pushed[p->pushes++] = *g;
            return 1;
        case 11:
            if (p->pushes == 0) return refuse(p, "Pop without Push");
            *g = p->pushed[--p->pushes];
            return 1;
        default:
            return refuse(p, "reserved global item tag %d", tag);
    }
}

static int collection(struct Parser* p) {
    const struct Locals* l = &p->locals;
    const uint16_t page = l->count ? l->page[0] : 0, usage = l->count ? l->min[0] : 0;
    if (p->depth == kMaxDepth) return refuse(p, "collections nested deeper than %d", kMaxDepth);
    if (p->depth == 0) {
        if (p->out->collections == kMaxCollections)
            return refuse(p, "more than %d top-level collections", kMaxCollections);
        struct HidCollection* c = &p->out->collection[p->out->collections++];
        c->usage_page = page;
        c->usage = usage;
        c->link_nodes = 1;
        p->node = 0;
        memset(p->data_index, 0, sizeof p->data_index);
    } else {
        struct HidCollection* c = current(p);
        if (c->link_nodes == kMaxLinkNodes) return refuse(p, "more than %d collections in one", kMaxLinkNodes);
        p->parents[p->depth] = p->node;
        p->node = c->link_nodes++;
    }
    p->node_page[p->node] = page;
    p->node_usage[p->node] = usage;
    p->depth++;
    return 1;
}

static int end_collection(struct Parser* p) {
    if (p->depth == 0) return refuse(p, "End Collection without Collection");
    if (--p->depth > 0) p->node = p->parents[p->depth];
    return 1;
}

/* One capability of a main item: the usage entry, its fields' first bit and count. */
static int add_cap(struct Parser* p, int type, int entry, uint32_t start, uint16_t count, uint32_t flags) {
    struct HidCollection* c = current(p);
    const struct Locals* l = &p->locals;
    const struct Globals* g = &p->globals;
    if (c->cap_count[type] == kMaxCaps) return refuse(p, "more than %d capabilities of one report type", kMaxCaps);
    struct HidCap* cap = &c->caps[type][c->cap_count[type]++];
    memset(cap, 0, sizeof *cap);
    cap->usage_page = l->page[entry];
    cap->usage_min = l->min[entry];
    cap->usage_max = l->max[entry];
    cap->is_range = l->is_range[entry];
    cap->data_index_min = p->data_index[type];
    cap->data_index_max = (uint16_t)(cap->data_index_min + (cap->usage_max - cap->usage_min));
    p->data_index[type] = (uint16_t)(cap->data_index_max + 1);
    cap->string_min = l->string_min, cap->string_max = l->string_max, cap->is_string_range = l->is_string_range;
    cap->designator_min = l->designator_min, cap->designator_max = l->designator_max;
    cap->is_designator_range = l->is_designator_range;
    cap->report_id = (uint8_t)g->report_id;
    cap->bit_field = (uint16_t)flags;
    cap->is_button = g->report_size == 1 || !(flags & 0x02);
    cap->is_absolute = !(flags & 0x04);
    cap->has_null = (flags & 0x40) != 0;
    cap->bit_size = (uint16_t)g->report_size;
    cap->report_count = count;
    cap->start_bit = start;
    cap->logical_min = g->logical_min, cap->logical_max = g->logical_max;
    cap->physical_min = g->physical_min, cap->physical_max = g->physical_max;
    cap->units = g->units, cap->units_exp = g->units_exp;
    cap->link_collection = (uint16_t)p->node;
    cap->link_usage = p->node_usage[p->node];
    cap->link_usage_page = p->node_page[p->node];
    return 1;
}

static int main_item(struct Parser* p, int type, uint32_t flags) {
    const struct Globals* g = &p->globals;
    const struct Locals* l = &p->locals;
    const int id = (int)g->report_id;
    if (p->depth == 0) return refuse(p, "a main item outside any collection");
    if (l->range_open) return refuse(p, "Usage Minimum without Usage Maximum");
    struct HidCollection* c = current(p);
    const int index = p->out->collections - 1;
    if (p->owner[id] >= 0 && p->owner[id] != index) return refuse(p, "report ID %d in two top-level collections", id);
    p->owner[id] = index;
    if (id)
        p->with_id++;
    else
        p->without_id++;

    const uint32_t size = g->report_size, count = g->report_count;
    uint32_t* bits = &p->bits[type][id];
    if (*bits == 0) *bits = 8; /* the identifier byte, there even when the device uses none */
    const uint32_t start = *bits;
    if (start + size * count > kMaxReportBits) return refuse(p, "a report longer than %d bits", kMaxReportBits);
    *bits += size * count;
    c->has_report[type][id] = 1;
    c->id_length[type][id] = (uint16_t)((*bits + 7) / 8);
    if (c->id_length[type][id] > c->report_length[type]) c->report_length[type] = c->id_length[type][id];

    const int n = l->count;
    if (n == 0 || count == 0) return 1; /* padding */
    if (!(flags & 0x02)) {              /* an array: every usage selectable in each of its fields */
        for (int e = 0; e < n; ++e) {
            if (!add_cap(p, type, e, start, (uint16_t)count, flags)) return 0;
        }
        return 1;
    }
    if ((uint32_t)n > count) return refuse(p, "%d usages for %u fields", n, count);
    for (int e = n - 1; e >= 0; --e) {
        const uint16_t fields = (uint16_t)(e == n - 1 ? count - (uint32_t)(n - 1) : 1);
        if (!add_cap(p, type, e, start + (uint32_t)e * size, fields, flags)) return 0;
    }
    return 1;
}

static int item(struct Parser* p, int type, int tag, uint32_t data, int32_t value, size_t size) {
    if (type == 1) return global_item(p, tag, data, value);
    if (type == 2) return local_item(p, tag, data, size);
    take_usage_page(p);
    int ok;
    switch (tag) {
        case 8:
            ok = main_item(p, HidP_Input, data);
            break;
        case 9:
            ok = main_item(p, HidP_Output, data);
            break;
        case 11:
            ok = main_item(p, HidP_Feature, data);
            break;
        case 10:
            ok = collection(p);
            break;
        case 12:
            ok = end_collection(p);
            break;
        default:
            return refuse(p, "reserved main item tag %d", tag);
    }
    memset(&p->locals, 0, sizeof p->locals);
    return ok;
}

int hid_parse(const uint8_t* bytes, size_t size, struct HidDescriptor* out, char* why, size_t why_size) {
    static const size_t kDataSize[4] = {0, 1, 2, 4};
    struct Parser parser;
    struct Parser* p = &parser;
    memset(p, 0, sizeof *p);
    memset(out, 0, sizeof *out);
    memset(p->owner, -1, sizeof p->owner);
    p->out = out;
    p->why = why;
    p->why_size = why_size;
    if (size > kMaxDescriptor) return refuse(p, "a descriptor of %zu bytes", size);
    for (size_t at = 0; at < size;) {
        const uint8_t prefix = bytes[at];
        const size_t n = kDataSize[prefix & 3];
        if (prefix == 0xFE) return refuse(p, "a long item at offset %zu", at);
        if (at + 1 + n > size) return refuse(p, "the item at offset %zu runs past the end", at);
        uint32_t data = 0;
        for (size_t i = 0; i < n; ++i) data |= (uint32_t)bytes[at + 1 + i] << (8 * i);
        int32_t value = (int32_t)data;
        if (n == 1) value = (int8_t)data;
        if (n == 2) value = (int16_t)data;
        const int type = (prefix >> 2) & 3;
        if (type == 3) return refuse(p, "a reserved item type at offset %zu", at);
        if (!item(p, type, prefix >> 4, data, value, n)) {
            char reason[160];
            snprintf(reason, sizeof reason, "%s", why);
            return refuse(p, "%s (item at offset %zu)", reason, at);
        }
        at += 1 + n;
    }
    if (p->depth != 0) return refuse(p, "a collection left open");
    if (out->collections == 0) return refuse(p, "no top-level collection");
    if (p->with_id && p->without_id) return refuse(p, "main items with and without a report ID");
    if (out->collections > 1 && !p->with_id) return refuse(p, "several top-level collections without report IDs");
    for (int i = 0; i < out->collections; ++i) out->collection[i].uses_report_ids = p->with_id > 0;
    return 1;
}

uint32_t hid_get_bits(const uint8_t* report, uint32_t start_bit, uint16_t bits) {
    uint32_t value = 0;
    for (uint16_t i = 0; i < bits; ++i) {
        const uint32_t at = start_bit + i;
        value |= (uint32_t)((report[at / 8] >> (at % 8)) & 1u) << i;
    }
    return value;
}

void hid_set_bits(uint8_t* report, uint32_t start_bit, uint16_t bits, uint32_t value) {
    for (uint16_t i = 0; i < bits; ++i) {
        const uint32_t at = start_bit + i;
        const uint8_t mask = (uint8_t)(1u << (at % 8));
        report[at / 8] = (uint8_t)(((value >> i) & 1u) ? report[at / 8] | mask : report[at / 8] & ~mask);
    }
}
