import QtQuick
import Velarin.Components

Item {
    width: 420
    height: 150

    PageHeader {
        x: 30
        y: 20
        width: 340
        eyebrow: "VELARIN"
        title: "ThinkPad T14 Gen 3"
        subtitle: "Identity and hardware of this machine, read from the firmware tables"
    }
}
