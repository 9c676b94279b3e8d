/* The recorded machines of the Win32 stand-ins: each HID device by its report descriptor, as a
 * laptop's devices describe themselves, and each machine as the devices Windows enumerates on it,
 * in that order. Everything else (interfaces and their paths, capabilities, report lengths, field
 * positions, which collections Windows holds for itself) is derived from these rows.
 *
 * A device row: its name (the name of its state file and of its lines in hid.log), the hardware
 * part of its interface paths (the USB vendor, product and interface, the I2C device's ACPI name,
 * or the Bluetooth LE service and address), the instance part, and the descriptor. A device with
 * several top-level collections has an interface per collection, "&colNN" in its path. */
#include "fake_devices.h"

#define DESCRIPTOR(bytes) bytes, sizeof bytes

/* Each descriptor item on its line, as descriptor listings show them. */
// clang-format off

/* An I2C precision touchpad: a mouse collection for the boot protocol, the touchpad, and the
 * configuration collection that switches between them. Windows holds the first two for itself. */
static const uint8_t kI2cTouchpad[] = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,        /* Generic Desktop, Mouse, Collection (Application) */
    0x85, 0x01, 0x09, 0x01, 0xA1, 0x00,        /*   Report ID 1, Pointer, Collection (Physical) */
    0x05, 0x09, 0x19, 0x01, 0x29, 0x02,        /*     Button 1..2 */
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01,        /*     Logical 0..1, Report Size 1 */
    0x95, 0x02, 0x81, 0x02,                    /*     Report Count 2, Input (Data,Var,Abs) */
    0x95, 0x06, 0x81, 0x03,                    /*     Report Count 6, Input (Cnst) */
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31,        /*     Generic Desktop, X, Y */
    0x15, 0x81, 0x25, 0x7F, 0x75, 0x08,        /*     Logical -127..127, Report Size 8 */
    0x95, 0x02, 0x81, 0x06,                    /*     Report Count 2, Input (Data,Var,Rel) */
    0xC0, 0xC0,                                /*   End Collection, End Collection */
    0x05, 0x0D, 0x09, 0x05, 0xA1, 0x01,        /* Digitizer, Touch Pad, Collection (Application) */
    0x85, 0x04, 0x09, 0x22, 0xA1, 0x02,        /*   Report ID 4, Finger, Collection (Logical) */
    0x15, 0x00, 0x25, 0x01, 0x09, 0x47,        /*     Logical 0..1, Confidence */
    0x09, 0x42, 0x95, 0x02, 0x75, 0x01,        /*     Tip Switch, Report Count 2, Report Size 1 */
    0x81, 0x02,                                /*     Input (Data,Var,Abs) */
    0x95, 0x01, 0x75, 0x02, 0x25, 0x03,        /*     Report Count 1, Report Size 2, Logical Max 3 */
    0x09, 0x51, 0x81, 0x02,                    /*     Contact Identifier, Input (Data,Var,Abs) */
    0x75, 0x04, 0x81, 0x03,                    /*     Report Size 4, Input (Cnst) */
    0x05, 0x01, 0x26, 0xE4, 0x0C, 0x75, 0x10,  /*     Generic Desktop, Logical Max 3300, Size 16 */
    0x55, 0x0E, 0x65, 0x11,                    /*     Unit Exponent -2, Unit (cm) */
    0x09, 0x30, 0x35, 0x00, 0x46, 0xB5, 0x04,  /*     X, Physical 0..1205 */
    0x81, 0x02,                                /*     Input (Data,Var,Abs) */
    0x26, 0xC8, 0x07, 0x46, 0xEA, 0x02,        /*     Logical Max 1992, Physical Max 746 */
    0x09, 0x31, 0x81, 0x02,                    /*     Y, Input (Data,Var,Abs) */
    0xC0,                                      /*   End Collection */
    0x55, 0x0C, 0x66, 0x01, 0x10,              /*   Unit Exponent -4, Unit (s) */
    0x47, 0xFF, 0xFF, 0x00, 0x00,              /*   Physical Max 65535 */
    0x27, 0xFF, 0xFF, 0x00, 0x00,              /*   Logical Max 65535 */
    0x05, 0x0D, 0x09, 0x56, 0x81, 0x02,        /*   Digitizer, Scan Time, Input (Data,Var,Abs) */
    0x09, 0x54, 0x25, 0x7F, 0x75, 0x08,        /*   Contact Count, Logical Max 127, Size 8 */
    0x81, 0x02,                                /*   Input (Data,Var,Abs) */
    0x05, 0x09, 0x09, 0x01, 0x25, 0x01,        /*   Button 1, Logical Max 1 */
    0x75, 0x01, 0x81, 0x02,                    /*   Report Size 1, Input (Data,Var,Abs) */
    0x95, 0x07, 0x81, 0x03,                    /*   Report Count 7, Input (Cnst) */
    0x05, 0x0D, 0x85, 0x05, 0x09, 0x55,        /*   Digitizer, Report ID 5, Contact Count Maximum */
    0x09, 0x59, 0x75, 0x04, 0x95, 0x02,        /*   Pad Type, Report Size 4, Report Count 2 */
    0x25, 0x0F, 0xB1, 0x02,                    /*   Logical Max 15, Feature (Data,Var,Abs) */
    0x06, 0x00, 0xFF, 0x85, 0x06, 0x09, 0xC5,  /*   Vendor page, Report ID 6, certification blob */
    0x26, 0xFF, 0x00, 0x75, 0x08,              /*   Logical Max 255, Report Size 8 */
    0x96, 0x00, 0x01, 0xB1, 0x02,              /*   Report Count 256, Feature (Data,Var,Abs) */
    0xC0,                                      /* End Collection */
    0x05, 0x0D, 0x09, 0x0E, 0xA1, 0x01,        /* Digitizer, Device Configuration, Collection */
    0x85, 0x03, 0x09, 0x22, 0xA1, 0x02,        /*   Report ID 3, Finger, Collection (Logical) */
    0x09, 0x52, 0x15, 0x00, 0x25, 0x0A,        /*     Input Mode, Logical 0..10 */
    0x75, 0x08, 0x95, 0x01, 0xB1, 0x02,        /*     Report Size 8, Count 1, Feature */
    0xC0, 0xC0,                                /*   End Collection, End Collection */
};

/* The boot keyboard of a USB internal keyboard (its first interface): no report identifiers. */
static const uint8_t kBootKeyboard[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,        /* Generic Desktop, Keyboard, Collection */
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,        /*   Keyboard page, modifiers E0..E7 */
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01,        /*   Logical 0..1, Report Size 1 */
    0x95, 0x08, 0x81, 0x02,                    /*   Report Count 8, Input (Data,Var,Abs) */
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,        /*   reserved byte, Input (Cnst) */
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08,        /*   Report Count 5, Size 1, LED page */
    0x19, 0x01, 0x29, 0x05, 0x91, 0x02,        /*   LEDs 1..5, Output (Data,Var,Abs) */
    0x95, 0x01, 0x75, 0x03, 0x91, 0x01,        /*   Output (Cnst) 3 bits */
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00,        /*   Report Count 6, Size 8, Logical Min 0 */
    0x26, 0xFF, 0x00, 0x05, 0x07,              /*   Logical Max 255, Keyboard page */
    0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00,  /*   keys 0..255, Input (Data,Array) */
    0xC0,
};

/* The consumer and system control collections a laptop keyboard's second interface starts with
 * (report identifiers 1 and 2): shared by Windows. */
#define CONTROL_COLLECTIONS                                                                \
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,        /* Consumer, Consumer Control, Collection */ \
    0x85, 0x01, 0x19, 0x00, 0x2A, 0xFF, 0x03,  /*   Report ID 1, usages 0..0x3FF */       \
    0x15, 0x00, 0x26, 0xFF, 0x03,              /*   Logical 0..0x3FF */                   \
    0x75, 0x10, 0x95, 0x01, 0x81, 0x00,        /*   Report Size 16, Input (Data,Array) */ \
    0xC0,                                                                                 \
    0x05, 0x01, 0x09, 0x80, 0xA1, 0x01,        /* Generic Desktop, System Control */      \
    0x85, 0x02, 0x19, 0x81, 0x29, 0x83,        /*   Report ID 2, Power Down..Wake Up */   \
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01,        /*   Logical 0..1, Report Size 1 */        \
    0x95, 0x03, 0x81, 0x02,                    /*   Input (Data,Var,Abs) */               \
    0x95, 0x05, 0x81, 0x03,                    /*   Input (Cnst) */                       \
    0xC0

/* The keyboard backlight collection begins: Consumer, Keyboard Backlight, Collection. */
#define BACKLIGHT 0x05, 0x0C, 0x09, 0x07, 0xA1, 0x01

/* An internal keyboard's second interface: Set Level 0..100 in an output and a feature report of
 * identifier 3, one byte each. */
static const uint8_t kLaptopControls[] = {
    CONTROL_COLLECTIONS,
    BACKLIGHT,
    0x85, 0x03, 0x09, 0x7B, 0x15, 0x00,        /*   Report ID 3, Set Level, Logical Min 0 */
    0x25, 0x64, 0x75, 0x08, 0x95, 0x01,        /*   Logical Max 100, Report Size 8, Count 1 */
    0x91, 0x02,                                /*   Output (Data,Var,Abs) */
    0x09, 0x7B, 0xB1, 0x02,                    /*   Set Level, Feature (Data,Var,Abs) */
    0xC0,
};

/* An external keyboard's backlight interface without report identifiers: Set Level 0..100 in an
 * output report only, so never read back. */
static const uint8_t kOutputOnlyKeyboard[] = {
    BACKLIGHT,
    0x09, 0x7B, 0x15, 0x00, 0x25, 0x64,        /*   Set Level, Logical 0..100 */
    0x75, 0x08, 0x95, 0x01, 0x91, 0x02,        /*   Report Size 8, Count 1, Output */
    0xC0,
};

/* An external keyboard with a backlight that is on or off: Set Level 0..1 in a feature report of
 * identifier 5 (a byte: a one-bit field would be a button). */
static const uint8_t kFeatureOnlyKeyboard[] = {
    BACKLIGHT,
    0x85, 0x05, 0x09, 0x7B, 0x15, 0x00,        /*   Report ID 5, Set Level, Logical Min 0 */
    0x25, 0x01, 0x75, 0x08, 0x95, 0x01,        /*   Logical Max 1, Report Size 8, Count 1 */
    0xB1, 0x02,                                /*   Feature (Data,Var,Abs) */
    0xC0,
};

/* Reports of the device's own lengths, the level after other fields: output report 11 (3 bytes:
 * the on/off and automatic bits, then Set Level 0..10 in the last byte), feature report 12
 * (8 bytes: Set Minimum and Maximum, the two bits, padding, Set Level in four bits at bit 28,
 * four vendor bytes) and feature report 13 (32 vendor bytes), so that every feature report of the
 * collection is 33 bytes long. */
static const uint8_t kLongReportControls[] = {
    CONTROL_COLLECTIONS,
    BACKLIGHT,
    0x85, 0x0B, 0x09, 0x7C, 0x09, 0x7F,        /*   Report ID 11, Backlight OOC, Auto */
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01,        /*   Logical 0..1, Report Size 1 */
    0x95, 0x02, 0x91, 0x02,                    /*   Report Count 2, Output (Data,Var,Abs) */
    0x95, 0x06, 0x91, 0x03,                    /*   Report Count 6, Output (Cnst) */
    0x09, 0x7B, 0x25, 0x0A, 0x75, 0x08,        /*   Set Level, Logical Max 10, Report Size 8 */
    0x95, 0x01, 0x91, 0x02,                    /*   Report Count 1, Output (Data,Var,Abs) */
    0x85, 0x0C, 0x09, 0x7D, 0x09, 0x7E,        /*   Report ID 12, Set Minimum, Set Maximum */
    0x95, 0x02, 0xB1, 0x02,                    /*   Report Count 2, Feature (Data,Var,Abs) */
    0x09, 0x7C, 0x09, 0x7F, 0x25, 0x01,        /*   Backlight OOC, Auto, Logical Max 1 */
    0x75, 0x01, 0x95, 0x02, 0xB1, 0x02,        /*   Report Size 1, Count 2, Feature */
    0x95, 0x02, 0xB1, 0x03,                    /*   Report Count 2, Feature (Cnst) */
    0x09, 0x7B, 0x25, 0x0A, 0x75, 0x04,        /*   Set Level, Logical Max 10, Report Size 4 */
    0x95, 0x01, 0xB1, 0x02,                    /*   Report Count 1, Feature (Data,Var,Abs) */
    0x06, 0x00, 0xFF, 0x09, 0x01,              /*   Vendor page, usage 1 */
    0x26, 0xFF, 0x00, 0x75, 0x08,              /*   Logical Max 255, Report Size 8 */
    0x95, 0x04, 0xB1, 0x02,                    /*   Report Count 4, Feature (Data,Var,Abs) */
    0x85, 0x0D, 0x09, 0x02, 0x95, 0x20,        /*   Report ID 13, usage 2, Report Count 32 */
    0xB1, 0x02,                                /*   Feature (Data,Var,Abs) */
    0xC0,
};

/* The backlight values as one usage range, Keyboard Brightness Increment 0x79 to Keyboard
 * Backlight Set Maximum 0x7E, a byte each (0..255) in output and feature reports of identifier
 * 0x21: Set Level is the third field. */
static const uint8_t kUsageRangeControls[] = {
    CONTROL_COLLECTIONS,
    BACKLIGHT,
    0x85, 0x21, 0x19, 0x79, 0x29, 0x7E,        /*   Report ID 0x21, usages 0x79..0x7E */
    0x15, 0x00, 0x26, 0xFF, 0x00,              /*   Logical 0..255 */
    0x75, 0x08, 0x95, 0x06, 0x91, 0x02,        /*   Report Size 8, Count 6, Output */
    0x19, 0x79, 0x29, 0x7E, 0xB1, 0x02,        /*   usages 0x79..0x7E, Feature */
    0xC0,
};

/* A Bluetooth LE keyboard: keyboard, consumer control and backlight collections (Set Level 0..2
 * in output and feature reports of identifier 3). */
static const uint8_t kBluetoothKeyboard[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,        /* Generic Desktop, Keyboard, Collection */
    0x85, 0x01, 0x05, 0x07, 0x19, 0xE0,        /*   Report ID 1, Keyboard page, modifiers */
    0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,        /*   ..E7, Logical 0..1 */
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02,        /*   Report Size 1, Count 8, Input */
    0x95, 0x06, 0x75, 0x08, 0x26, 0xFF, 0x00,  /*   Report Count 6, Size 8, Logical Max 255 */
    0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00,  /*   keys 0..255, Input (Data,Array) */
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05,        /*   LED page 1..5 */
    0x25, 0x01, 0x75, 0x01, 0x95, 0x05,        /*   Logical Max 1, Report Size 1, Count 5 */
    0x91, 0x02, 0x95, 0x03, 0x91, 0x03,        /*   Output, Output (Cnst) */
    0xC0,
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,        /* Consumer, Consumer Control, Collection */
    0x85, 0x02, 0x19, 0x00, 0x2A, 0xFF, 0x03,  /*   Report ID 2, usages 0..0x3FF */
    0x15, 0x00, 0x26, 0xFF, 0x03,              /*   Logical 0..0x3FF */
    0x75, 0x10, 0x95, 0x01, 0x81, 0x00,        /*   Report Size 16, Input (Data,Array) */
    0xC0,
    BACKLIGHT,
    0x85, 0x03, 0x09, 0x7B, 0x15, 0x00,        /*   Report ID 3, Set Level, Logical Min 0 */
    0x25, 0x02, 0x75, 0x08, 0x95, 0x01,        /*   Logical Max 2, Report Size 8, Count 1 */
    0x91, 0x02, 0x09, 0x7B, 0xB1, 0x02,        /*   Output, Set Level, Feature */
    0xC0,
};

/* Set Level 0..2 in the output report (two bits, then padding) but 0..100 in the feature report,
 * both of identifier 7: the device keeps its level in percent. */
static const uint8_t kSplitRangeControls[] = {
    CONTROL_COLLECTIONS,
    BACKLIGHT,
    0x85, 0x07, 0x09, 0x7B, 0x15, 0x00,        /*   Report ID 7, Set Level, Logical Min 0 */
    0x25, 0x02, 0x75, 0x02, 0x95, 0x01,        /*   Logical Max 2, Report Size 2, Count 1 */
    0x91, 0x02, 0x75, 0x06, 0x91, 0x03,        /*   Output, 6 bits Output (Cnst) */
    0x09, 0x7B, 0x25, 0x64, 0x75, 0x08,        /*   Set Level, Logical Max 100, Report Size 8 */
    0xB1, 0x02,                                /*   Feature (Data,Var,Abs) */
    0xC0,
};

/* A Usage Page given after its usage, as some keyboards' descriptors give it: the page in effect
 * at the main item applies. Feature report 4 holds a vendor value of usage 0x7B (0..255), then
 * Set Level (0..3); there is no output report. */
static const uint8_t kLatePageControls[] = {
    CONTROL_COLLECTIONS,
    BACKLIGHT,
    0x85, 0x04, 0x06, 0x00, 0xFF, 0x09, 0x7B,  /*   Report ID 4, Vendor page, usage 0x7B */
    0x15, 0x00, 0x26, 0xFF, 0x00,              /*   Logical 0..255 */
    0x75, 0x08, 0x95, 0x01, 0xB1, 0x02,        /*   Report Size 8, Count 1, Feature */
    0x09, 0x7B, 0x05, 0x0C, 0x25, 0x03,        /*   usage 0x7B, then Consumer page, Logical Max 3 */
    0xB1, 0x02,                                /*   Feature: Consumer Set Level */
    0xC0,
};

// clang-format on

const struct FakeDevice kFakeDevices[] = {
    {"i2c-touchpad", "elan0670", "5&2c1e5d8f&0", DESCRIPTOR(kI2cTouchpad)},
    {"usb-keyboard", "vid_048d&pid_c102&mi_00", "7&1b2e3c4d&0", DESCRIPTOR(kBootKeyboard)},
    {"laptop-controls", "vid_048d&pid_c102&mi_01", "7&2a3b4c5d&0", DESCRIPTOR(kLaptopControls)},
    {"output-only-keyboard", "vid_17ef&pid_6099&mi_02", "8&3c1f2a7b&0", DESCRIPTOR(kOutputOnlyKeyboard)},
    {"feature-only-keyboard", "vid_046d&pid_c33f&mi_01", "8&1d2e3f4a&0", DESCRIPTOR(kFeatureOnlyKeyboard)},
    {"long-report-controls", "vid_048d&pid_c965&mi_01", "7&3e4f5a6b&0", DESCRIPTOR(kLongReportControls)},
    {"usage-range-controls", "vid_048d&pid_c197&mi_02", "7&1a9b8c7d&0", DESCRIPTOR(kUsageRangeControls)},
    {"bluetooth-keyboard", "{00001812-0000-1000-8000-00805f9b34fb}&dev&vid_17ef&pid_60e1&rev_0106&e0d4e8a5c3f2",
     "9&1f3a7b2c&0", DESCRIPTOR(kBluetoothKeyboard)},
    {"split-range-controls", "vid_04f2&pid_b71a&mi_01", "7&4b5c6d7e&0", DESCRIPTOR(kSplitRangeControls)},
    {"late-page-controls", "vid_0461&pid_4e6f&mi_01", "7&5c6d7e8f&0", DESCRIPTOR(kLatePageControls)},
};
const int kFakeDeviceCount = sizeof kFakeDevices / sizeof kFakeDevices[0];

/* Every machine enumerates the collections Windows holds first, as laptops do. The first one is
 * the machine of a run that names none. */
const struct FakeMachine kFakeMachines[] = {
    {"no-backlight", {"i2c-touchpad", "usb-keyboard"}},
    {"usb-keyboard-laptop", {"i2c-touchpad", "usb-keyboard", "laptop-controls"}},
    {"output-only-keyboard", {"i2c-touchpad", "usb-keyboard", "output-only-keyboard"}},
    {"feature-only-keyboard", {"i2c-touchpad", "usb-keyboard", "feature-only-keyboard"}},
    {"two-keyboards", {"i2c-touchpad", "usb-keyboard", "laptop-controls", "feature-only-keyboard"}},
    {"long-report-keyboard", {"i2c-touchpad", "usb-keyboard", "long-report-controls"}},
    {"usage-range-keyboard", {"i2c-touchpad", "usb-keyboard", "usage-range-controls"}},
    {"bluetooth-keyboard", {"i2c-touchpad", "bluetooth-keyboard"}},
    {"split-range-keyboard", {"i2c-touchpad", "usb-keyboard", "split-range-controls"}},
    {"late-page-keyboard", {"i2c-touchpad", "usb-keyboard", "late-page-controls"}},
};
const int kFakeMachineCount = sizeof kFakeMachines / sizeof kFakeMachines[0];
