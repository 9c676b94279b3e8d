import QtQuick
import Velarin.Components

Item {
    width: 440
    height: 150

    Column {
        x: 20
        y: 10
        width: 400

        InfoRow { width: parent.width; label: "Manufacturer"; value: "LENOVO"; source: "SMBIOS type 1" }
        InfoRow { width: parent.width; label: "BIOS version"; value: "N3MET18W (1.17)" }
        InfoRow {
            width: parent.width
            label: "A label far too long for its cell"
            value: "A value that is much too long to fit on the row and must end with an ellipsis"
            source: "A source line that is also too long for the width of the value column here"
        }
    }
}
