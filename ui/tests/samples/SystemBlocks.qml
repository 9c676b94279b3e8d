import QtQuick
import Velarin.Components

// The System page's machine health card (three rows, then a level with no verdict), a hardware
// row with a wrapped value and one without a source, and a detail card of mixed rows.
Item {
    width: 760
    height: 430

    ListModel {
        id: health
        ListElement { label: "Battery"; value: "OK"; source: "wear 25.0 % (< 30 %)" }
        ListElement { label: "Thermal"; value: "Alert"; source: "91.3 °C (threshold 90 °C)" }
        ListElement { label: "BIOS"; value: "Up to date"; source: "" }
    }
    ListModel {
        id: details
        ListElement { label: "Design capacity"; value: "23.2 Wh"; source: "BatteryStaticData" }
        ListElement { label: "Cycles"; value: "412"; source: "" }
        ListElement { label: "Chemistry"; value: "Li-ion"; source: "Win32_Battery" }
    }

    Column {
        x: 20
        y: 20
        spacing: 14
        MachineHealthCard { width: 340; height: implicitHeight; title: "MACHINE HEALTH"; level: HealthLevel.Attention; summary: "Needs attention"; rows: health }
        MachineHealthCard { width: 340; height: implicitHeight; title: "MACHINE HEALTH"; level: HealthLevel.NotEvaluable }
    }

    Column {
        x: 380
        y: 20
        spacing: 14
        CardPanel {
            width: 360
            height: rows.implicitHeight + 12
            Column {
                id: rows
                x: 18
                y: 6
                width: 324
                HardwareRow { width: 324; label: "Memory module 1"; value: "Samsung M471A1K43BB1-CRC · 8 Go · DDR4 · 2133 MHz, a value long enough to wrap"; source: "Win32_PhysicalMemory" }
                HardwareRow { width: 324; label: "Disk 1"; value: "SAMSUNG MZ7LN256HCHP-000L7 · 256 Go · SSD" }
            }
        }
        DetailCard { width: 360; height: implicitHeight; rows: details }
    }
}
