#!/usr/bin/env python3
"""Writes the SMBIOS structure table of the sample ThinkPad X260 machine.

The output is what Linux exposes as /sys/firmware/dmi/tables/DMI: the bare structure table,
without the 8-byte header that the Windows firmware-table call puts before it. Field layouts
follow SMBIOS 2.8 (the version the X260 firmware reports).

    python3 testdata/make_sample_dmi.py   # rewrites testdata/machines/thinkpad-x260/.../DMI
"""
import pathlib
import struct

OUT = pathlib.Path(__file__).parent / "machines/thinkpad-x260/sys/firmware/dmi/tables/DMI"


class Strings:
    """The string set of one structure: add() gives the string's number (from 1)."""

    def __init__(self):
        self.items = []

    def add(self, text):
        if text is None:
            return 0
        self.items.append(text)
        return len(self.items)

    def encode(self):
        if not self.items:
            return b"\0\0"
        return b"".join(t.encode("utf-8") + b"\0" for t in self.items) + b"\0"


def structure(kind, handle, fmt, *fields, strings):
    """Header (type, length, handle) + formatted area packed little-endian + string set."""
    body = struct.pack("<" + fmt, *fields)
    return struct.pack("<BBH", kind, 4 + len(body), handle) + body + strings.encode()


def bios():
    s = Strings()
    return structure(
        0, 0x0000, "BBHBBQBBBBBB",
        s.add("LENOVO"), s.add("R02ET71W (1.44 )"), 0xE800, s.add("07/08/2019"), 0xFF,
        0x0D03_0000_7FE9_8A80,  # BIOS characteristics
        0x03, 0x0D,  # characteristics extension bytes (ACPI, USB legacy, UEFI, …)
        1, 44,  # system BIOS release 1.44
        1, 13,  # embedded controller firmware 1.13
        strings=s)


def system():
    s = Strings()
    uuid = bytes.fromhex("0f8e1b4c2a6d11b2a85cb8d4e3a1c9f7")
    return structure(
        1, 0x000F, "BBBB16sBBB",
        s.add("LENOVO"), s.add("20F6CTO1WW"), s.add("ThinkPad X260"), s.add("PC0KX1ZA"), uuid,
        0x06,  # wake-up type: power switch
        s.add("LENOVO_MT_20F6_BU_Think_FM_ThinkPad X260"), s.add("ThinkPad X260"),
        strings=s)


def baseboard():
    s = Strings()
    return structure(
        2, 0x0010, "BBBBBBBHBB",
        s.add("LENOVO"), s.add("20F6CTO1WW"), s.add("SDK0J40697 WIN"), s.add("L1HF6AB01XK"),
        s.add("Not Available"), 0x09, s.add("Not Available"), 0x0011, 0x0A, 0,
        strings=s)


def chassis():
    s = Strings()
    return structure(
        3, 0x0011, "BBBBBBBBBIBBBB",
        s.add("LENOVO"), 0x0A, s.add("None"), s.add("PC0KX1ZA"), s.add("No Asset Information"),
        0x03, 0x03, 0x03, 0x02, 0, 0, 0, 0, 0,
        strings=s)


def cache(handle, designation, level_config, size_kb, assoc):
    s = Strings()
    return structure(
        7, handle, "BHHHHHBBB",
        s.add(designation), level_config, size_kb, size_kb, 0x0020, 0x0020, 0, 0x05, assoc,
        strings=s)


def processor():
    s = Strings()
    return structure(
        4, 0x0004, "BBBBQBBHHHBBHHHBBBBBBHH",
        s.add("U3E1"), 0x03, 0xCD, s.add("Intel(R) Corporation"),
        0xBFEBFBFF000406E3,  # processor ID (CPUID 1: EAX, EDX)
        s.add("Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz"), 0x8B, 100, 2900, 2400, 0x41, 0x01,
        0x0005, 0x0006, 0x0007, s.add("None"), s.add("None"), s.add("None"),
        2, 2, 4,  # cores, enabled cores, threads
        0x00EC, 0x00CD,  # characteristics (64-bit, multi-core, …), family 2
        strings=s)


def memory_array():
    s = Strings()
    return structure(16, 0x0012, "BBBIHHQ", 0x03, 0x03, 0x03, 0x0100_0000, 0xFFFE, 2, 0, strings=s)


def memory_device(handle, locator, bank, serial):
    s = Strings()
    return structure(
        17, handle, "HHHHHBBBBBHHBBBBBIHHHH",
        0x0012, 0xFFFE, 64, 64, 8192,  # array, error info, total and data width, 8192 MB
        0x0D, 0,  # form factor SODIMM, no device set
        s.add(locator), s.add(bank), 0x1A, 0x0080,  # type DDR4, detail synchronous
        2133, s.add("Samsung"), s.add(serial), s.add("None"), s.add("M471A1K43BB1-CRC"),
        0x01, 0, 2133, 1200, 1200, 1200,  # rank 1, configured 2133 MT/s, 1.2 V
        strings=s)


def memory_array_mapped():
    s = Strings()
    return structure(19, 0x0015, "IIHBQQ", 0, 0x00FF_FFFF, 0x0012, 2, 0, 0, strings=s)


def boot_information():
    s = Strings()
    return structure(32, 0x0016, "6sB", b"\0" * 6, 0, strings=s)


def oem_strings():
    s = Strings()
    return structure(11, 0x0017, "B", s.add("OEM String 1"), strings=s)


def end_of_table():
    return structure(127, 0xFEFF, "", strings=Strings())


def table():
    return b"".join([
        bios(),
        system(),
        baseboard(),
        chassis(),
        cache(0x0005, "L1 Cache", 0x0180, 64, 0x07),
        cache(0x0006, "L2 Cache", 0x0181, 512, 0x05),
        cache(0x0007, "L3 Cache", 0x0182, 3072, 0x08),
        processor(),
        memory_array(),
        memory_device(0x0013, "ChannelA-DIMM0", "BANK 0", "36B5A3C1"),
        memory_device(0x0014, "ChannelB-DIMM0", "BANK 2", "36B5A3C7"),
        memory_array_mapped(),
        oem_strings(),
        boot_information(),
        end_of_table(),
    ])


if __name__ == "__main__":
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(table())
    print(f"{OUT}: {OUT.stat().st_size} bytes")
