import QtQuick
import Velarin.Components

Item {
    width: 460
    height: 230

    Column {
        x: 20
        y: 6
        width: 420

        GaugeRow { width: parent.width; level: HealthLevel.Good; name: "Battery wear"; status: "OK"; detail: "Full charge capacity at 92 % of design" }
        GaugeRow { width: parent.width; level: HealthLevel.Attention; name: "Temperature"; status: "WARM"; detail: "Processor at 84 °C" }
        GaugeRow {
            width: parent.width
            level: HealthLevel.NotEvaluable
            name: "Charger"
            status: "INSUFFICIENT"
            detail: "The charger delivers less power than the machine draws under load, so the battery keeps discharging while plugged in; use the original charger."
        }
    }
}
