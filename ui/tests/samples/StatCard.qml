import QtQuick
import Velarin.Components

Item {
    width: 640
    height: 240

    Row {
        x: 16
        y: 16
        spacing: 16

        StatCard {
            width: 296
            height: 208
            title: "PROCESSOR"
            subtitle: "Intel Core i7-1260P · 12 cores"
            value: "37 %"
            kind: "cpu"
            scale_top: "100 %"
            scale_bottom: "0 %"
            footnote: "Load over the last 60 seconds"
            full_footnote: ""
            line_path: "M 0 70 L 100 60 L 200 65 L 300 40 L 400 45 L 500 30 L 600 50 L 700 35 L 800 20 L 900 40 L 1000 30"
            area_path: "M 0 70 L 100 60 L 200 65 L 300 40 L 400 45 L 500 30 L 600 50 L 700 35 L 800 20 L 900 40 L 1000 30 L 1000 100 L 0 100 Z"
            reading: 37
        }
        StatCard {
            width: 296
            height: 208
            title: "POWER"
            subtitle: "not available on this machine because the counters are missing"
            value: "—"
            kind: "power"
            scale_top: "30 W"
            scale_bottom: "0 W"
            footnote: "A caption far too long for the card, which has to end with an ellipsis"
            full_footnote: ""
            line_path: "M 0 0"
            area_path: "M 0 0"
            reading: 0
        }
    }
}
