/* The HID report descriptor parser of the stand-ins: what Windows' HID parser derives from a
 * device's descriptor bytes, for each of its top-level collections (one device interface each):
 * the report lengths of HIDP_CAPS, the value and button capabilities with the bit position of each
 * field, and the report identifiers of each report type. The stand-ins of hid.dll, kernel32.dll
 * and setupapi.dll answer from this alone, so that a device described by its descriptor cannot
 * contradict itself. */
#ifndef VELARIN_FAKE_HID_PARSER_H
#define VELARIN_FAKE_HID_PARSER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { HidP_Input = 0, HidP_Output = 1, HidP_Feature = 2, kReportTypes = 3 };

/* Bounds of the stand-in (a descriptor beyond them is refused, with its reason). */
enum {
    kMaxDescriptor = 4096, /* bytes of a descriptor */
    kMaxCollections = 8,   /* top-level collections of a descriptor */
    kMaxCaps = 32,         /* capabilities of one report type of a collection */
    kMaxLinkNodes = 16,    /* collections nested in a top-level one, itself included */
    kMaxUsages = 32,       /* usages before one main item */
    kMaxReportBits = 8 * 1024,
};

/* One capability: a usage or usage range of a main item, in the report it belongs to. */
struct HidCap {
    uint16_t usage_page, usage_min, usage_max;
    uint16_t data_index_min, data_index_max;
    uint16_t string_min, string_max, designator_min, designator_max;
    uint8_t report_id, is_range, is_string_range, is_designator_range, is_button, is_absolute, has_null;
    uint16_t bit_field; /* the main item's flags */
    uint16_t bit_size, report_count;
    uint32_t start_bit; /* from the first bit of the report, its identifier byte included */
    int32_t logical_min, logical_max, physical_min, physical_max;
    uint32_t units, units_exp;
    uint16_t link_collection, link_usage, link_usage_page;
};

struct HidCollection {
    uint16_t usage_page, usage;
    uint16_t link_nodes;
    uint16_t report_length[kReportTypes]; /* bytes, identifier byte included; 0: no such report */
    int cap_count[kReportTypes];
    struct HidCap caps[kReportTypes][kMaxCaps];
    uint8_t has_report[kReportTypes][256]; /* report identifiers of each type */
    uint16_t id_length[kReportTypes][256]; /* the length of each report by itself */
    int uses_report_ids;
};

struct HidDescriptor {
    int collections;
    struct HidCollection collection[kMaxCollections];
};

/* Parses a report descriptor as Windows does. Returns 1, or 0 with the reason in why. */
int hid_parse(const uint8_t* bytes, size_t size, struct HidDescriptor* out, char* why, size_t why_size);

/* The unsigned bits of a field in a report, and the same written (the value truncated to them). */
uint32_t hid_get_bits(const uint8_t* report, uint32_t start_bit, uint16_t bits);
void hid_set_bits(uint8_t* report, uint32_t start_bit, uint16_t bits, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif
