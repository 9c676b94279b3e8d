import QtQuick
import Velarin.Components

// The monitoring overlay with its labels and a second of readings; the temperature is too long
// for its line and is cut at its end.
OverlayWindow {
    fps_text: "60"
    cpu_text: "12 %"
    memory_text: "48 %"
    gpu_text: "3 %"
    temperature_text: "51.0 °C (package, hottest core of eight)"
    power_text: "7.4 W"

    Component.onCompleted: {
        Texts.overlay_title = "MONITORING";
        Texts.overlay_fps_label = "Frames/s";
        Texts.overlay_cpu_label = "CPU";
        Texts.overlay_memory_label = "Memory";
        Texts.overlay_gpu_label = "GPU";
        Texts.overlay_temperature_label = "Temperature";
        Texts.overlay_power_label = "Power";
    }
}
