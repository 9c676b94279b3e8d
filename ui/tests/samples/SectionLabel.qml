import QtQuick
import Velarin.Components

Item {
    width: 240
    height: 40

    SectionLabel { x: 20; y: 12; text: "PER-CORE LOAD" }
}
