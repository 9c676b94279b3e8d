import QtQuick
import Velarin.Components

// Per-core cards of the Performance page: a green, an amber and a salmon curve (the last with a
// gap), a core with no reading yet, and, in two narrow cards, the clock line of a core without a
// clock reading at its natural width and cut in a card too narrow for it; then the note that
// stands in for the cards on a machine without per-core counters.
Item {
    width: 620
    height: 400

    Flow {
        x: 20
        y: 20
        width: 580
        spacing: 10

        CoreLoadBar {
            width: 180
            label: "Core 0"
            load_text: "23 %"
            load: 23.4
            frequency: "2.40 GHz"
            curve: "M 0 80 L 100 78 L 200 74 L 300 79 L 400 70 L 500 76 L 600 81 L 700 77 L 800 72 L 900 78 L 1000 76.6"
        }
        CoreLoadBar {
            width: 180
            label: "Core 1"
            load_text: "50 %"
            load: 50
            frequency: "2.79 GHz"
            curve: "M 0 90 L 200 88 L 400 60 L 600 52 L 800 48 L 1000 50"
        }
        CoreLoadBar {
            width: 180
            label: "Core 2"
            load_text: "97 %"
            load: 96.8
            frequency: "3.01 GHz"
            curve: "M 0 40 L 200 20 L 400 10 M 600 8 L 800 4 L 1000 3.2"
        }
        CoreLoadBar {
            width: 180
            label: "Core 3"
            load_text: "\u2014"
            load: 0
            frequency: "2.40 GHz"
            curve: "M 0 0"
        }
        CoreLoadBar {
            width: implicitWidth
            label: "Cœur 4"
            load_text: "12 %"
            load: 12
            frequency: "non disponible sur cette machine"
            curve: "M 0 88 L 500 90 L 1000 88"
        }
        CoreLoadBar {
            width: 133
            label: "Cœur 5"
            load_text: "100 %"
            load: 100
            frequency: "non disponible sur cette machine"
            curve: "M 0 10 L 500 0 L 1000 0"
        }
    }

    CoreCountersNote {
        x: 20
        y: 270
        width: 400
    }

    Component.onCompleted: Texts.per_core_unavailable_note = "Per-core counters are not exposed on this machine."
}
