// The row records that the program writes into the main window's list models (and the single
// card record of `power_card`). Each record's fields are listed here once, in the order of the
// model's roles; everything else is derived from these lists: the Qt-free records below, the
// window's own row records, their role names and the blank power card (record_model.hpp), and the
// conversion from the first to the second (window_models.cpp). A field therefore has one name in
// every layer, the components' QML included.
//
// Every list takes FIELD(kind, name, default...), where kind is one of
//   Text        UTF-8 text here, a string in the window
//   Flag        bool
//   Integer     32-bit signed integer
//   Real        float
//   DetailRows  a list of DetailRow records (in the window, a nested DetailRowModel)
// and the optional default is the field's initial value (a value-initialised one without it).
// A side declares its records, under the same names, with VELARIN_DECLARE_ROW_RECORDS, after
// giving each kind its type in a namespace `record_field` that the declarations see.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One entry of the sidebar navigation (`nav_items`); its row index is the page index it selects.
#define VELARIN_NAV_ENTRY_FIELDS(FIELD)                           \
    FIELD(Text, icon)        /* SVG path data in a 24 x 24 box */ \
    FIELD(Text, label)       /* already in the chosen language */ \
    FIELD(Flag, ready, true) /* false draws the entry faint with the "soon" badge and makes it inert */

// One labelled value with the place it was read from (`hardware_rows`, `health_rows`, the rows of
// a page section).
#define VELARIN_DETAIL_ROW_FIELDS(FIELD)                                                           \
    FIELD(Text, label)  /* from the language table, or built from it */                            \
    FIELD(Text, value)  /* formatted with its unit; the unavailable text when it cannot be read */ \
    FIELD(Text, source) /* a Windows class, tool or registry place; may be empty */

// The detail list of one page (`source_rows`), with its note.
#define VELARIN_PAGE_SECTION_FIELDS(FIELD)         \
    FIELD(DetailRows, rows) /* in display order */ \
    FIELD(Text, note)       /* may be empty */

// One alert or compatibility row (`alert_rows`, `compatibility_rows`); the alerts' own record.
#define VELARIN_GAUGE_ROW_FIELDS(FIELD)                         \
    FIELD(Text, name)                                           \
    FIELD(Text, status)   /* the status word beside the name */ \
    FIELD(Text, detail)   /* the explanation under the name */  \
    FIELD(Integer, level) /* 0 correct, 1 alert, 2 cannot be judged or not applicable */

// One metric card (`monitor_cards`, `thermal_cards`, `power_card`).
#define VELARIN_STAT_CARD_FIELDS(FIELD)                                                              \
    FIELD(Text, line_path)     /* the curve: SVG path data in a 1000 x 100 box (curves.hpp) */       \
    FIELD(Text, subtitle)      /* the line under the title: source or device */                      \
    FIELD(Text, footnote)      /* the line at the card's foot: window, usage, maximum or status */   \
    FIELD(Text, full_footnote) /* the footnote whole, when the program shortened it; may be empty */ \
    FIELD(Text, area_path)     /* the area under the curve, in the same box */                       \
    FIELD(Text, kind)          /* "cpu", "ram", "gpu", "power", "temp" or "freq" */                  \
    FIELD(Text, title)                                                                               \
    FIELD(Text, scale_top)    /* highest value of the card's window, or "—" */                     \
    FIELD(Text, scale_bottom) /* lowest value of the card's window, or "—" */                      \
    FIELD(Text, value)        /* newest value with its unit, or "—" */                             \
    /* The newest value: raw (percent, or watts on the power card) on the usage cards, a fraction    \
       0..1 on the thermal cards; 0 when absent. Not shown. */                                       \
    FIELD(Real, reading)

// One logical processor of the Performance page (`core_loads`).
#define VELARIN_CORE_LOAD_FIELDS(FIELD)                                          \
    FIELD(Text, curve)     /* the line path of its load over the range 0..100 */ \
    FIELD(Text, frequency) /* "{:.2} GHz", or "not available on this machine" */ \
    FIELD(Text, label)     /* "Core 0" */                                        \
    FIELD(Text, load_text) /* "{:.0} %" of the newest load, or "—" */          \
    FIELD(Real, load)      /* the newest load, 0 when absent */

// Declares record `Type` from its field list: one member per field, of the type that the
// enclosing namespace's `record_field` gives its kind; `kFields`, the field names in list order;
// `visit_fields(record, visit)`, which calls visit(name, member) for each field in that order;
// and equality, field by field.
#define VELARIN_RECORD_MEMBER(kind, name, ...) record_field::kind name{__VA_ARGS__};
#define VELARIN_RECORD_FIELD_NAME(kind, name, ...) std::string_view{#name},
#define VELARIN_RECORD_VISIT(kind, name, ...) visit(std::string_view{#name}, record.name);
#define VELARIN_DECLARE_RECORD(Type, FIELDS)                                    \
    struct Type {                                                               \
        FIELDS(VELARIN_RECORD_MEMBER)                                           \
        static constexpr std::array kFields{FIELDS(VELARIN_RECORD_FIELD_NAME)}; \
        template <class Record, class Visit>                                    \
        static void visit_fields(Record& record, Visit&& visit) {               \
            FIELDS(VELARIN_RECORD_VISIT)                                        \
        }                                                                       \
        friend bool operator==(const Type&, const Type&) = default;             \
    };

// Declares every row record above in the enclosing namespace, whose `record_field` gives each
// kind but DetailRows its type (DetailRows is declared here, a vector of that namespace's
// DetailRow).
#define VELARIN_DECLARE_ROW_RECORDS()                                \
    VELARIN_DECLARE_RECORD(NavEntry, VELARIN_NAV_ENTRY_FIELDS)       \
    VELARIN_DECLARE_RECORD(DetailRow, VELARIN_DETAIL_ROW_FIELDS)     \
    namespace record_field {                                         \
    using DetailRows = std::vector<DetailRow>;                       \
    }                                                                \
    VELARIN_DECLARE_RECORD(PageSection, VELARIN_PAGE_SECTION_FIELDS) \
    VELARIN_DECLARE_RECORD(GaugeRow, VELARIN_GAUGE_ROW_FIELDS)       \
    VELARIN_DECLARE_RECORD(StatCard, VELARIN_STAT_CARD_FIELDS)       \
    VELARIN_DECLARE_RECORD(CoreLoad, VELARIN_CORE_LOAD_FIELDS)

namespace velarin::ui {

namespace record_field {
using Text = std::string;
using Flag = bool;
using Integer = std::int32_t;
using Real = float;
}  // namespace record_field

VELARIN_DECLARE_ROW_RECORDS()

}  // namespace velarin::ui
