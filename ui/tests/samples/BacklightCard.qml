import QtQuick
import Velarin.Components

// The backlight card at level 1 of 2 on a ThinkPad, wide in English and narrow in French.
Item {
    width: 1460
    height: 420

    Component.onCompleted: {
        Backlight.available = true;
        Backlight.known = true;
        Backlight.max_level = 2;
        Backlight.level = 1;
    }

    BacklightCard {
        x: 20
        y: 20
        width: 904
        available: true
        level: 1
        title: "KEYBOARD BACKLIGHT"
        subtitle: "Standard HID, Lenovo WMI and ThinkPad control"
        level_text: "Low"
        action_text: "Brighter"
        refresh_text: "Refresh"
        interface_text: "Interface"
        source: "thinkpad-pm"
        note: "State confirmed by hardware read."
        support_note: "Control is offered only when the keyboard exposes the standard HID interface (Windows 11 25H2+) or a Lenovo/ThinkPad interface. No value is simulated."
    }
    // Narrow, in French: the subtitle and the notes wrap, the keys narrow, the card grows.
    BacklightCard {
        x: 944
        y: 20
        width: 496
        available: true
        level: 1
        title: "RÉTROÉCLAIRAGE CLAVIER"
        subtitle: "Contrôle HID standard, Lenovo WMI et ThinkPad"
        level_text: "Faible"
        action_text: "Plus fort"
        refresh_text: "Actualiser"
        interface_text: "Interface"
        source: "thinkpad-pm"
        note: "Commande envoyée ; confirmation indisponible sur cette interface."
        support_note: "Le contrôle n'est proposé que si le clavier expose l'interface standard HID (Windows 11 25H2+) ou une interface Lenovo/ThinkPad. Aucune valeur n'est simulée."
    }
}
