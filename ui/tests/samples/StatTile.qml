import QtQuick
import Velarin.Components

Item {
    width: 420
    height: 130

    Row {
        x: 20
        y: 15
        spacing: 12

        StatTile { width: 180; label: "AVERAGE LOAD"; value: "37 %"; note: "8 logical cores"; accent: Theme.salmon }
        StatTile { width: 180; label: "PROCESSOR POWER"; value: "12.4 W"; note: "Processor (energy counters) read through the driver"; accent: Theme.amber }
    }
}
