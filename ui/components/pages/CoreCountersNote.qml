import QtQuick
import Velarin.Components

// The card that stands in for the per-core cards of the Performance page while the machine
// exposes no per-core counters: one muted 12 px sentence, `per_core_unavailable_note`, wrapped at
// word boundaries 18 px in from every edge. The page gives it its width; its height is the
// sentence wrapped at that width plus 36, so a narrow window makes it taller rather than letting
// it run into what follows.
CardPanel {
    id: note

    implicitWidth: text.implicitWidth + 36
    implicitHeight: text.height + 36

    NoteText {
        id: text
        objectName: "counters_note_text"
        x: 18
        y: 18
        width: Math.max(0, note.width - 36)
        text: Texts.per_core_unavailable_note
        wrapMode: Text.WordWrap
    }
}
