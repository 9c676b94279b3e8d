// Texts: the fixed texts of one window, a QML singleton of the module (so one copy per window
// engine, like Theme and Backlight: see window_globals.hpp), filled once at start from the chosen
// language table and never switched. Every property is empty until the shell writes it; the
// overlay's copy only receives the overlay's labels and the notification-area icon's copy stays
// empty.
//
// Its properties are the labels of the text entries, made from their one list (text_entries.hpp
// in the desktop core: LABEL and OVERLAY_LABEL entries), then the component texts
// (component_texts.hpp), so a page reads a new label as `Texts.<property>` as soon as its entry
// is declared; tools (qmllint) see them typed.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "velarin/ui/texts/component_texts.hpp"
#include "velarin/ui/texts/text_entries.hpp"

namespace velarin::ui {

#define VELARIN_NOT_A_QML_LABEL(entry, number)
#define VELARIN_QML_LABEL_PROPERTY(entry, number, name) Q_PROPERTY(QString name MEMBER name NOTIFY changed FINAL)
#define VELARIN_QML_LABEL_MEMBER(entry, number, name) QString name;
#define VELARIN_QML_COMPONENT_TEXT(LABEL, name, english, french) LABEL(ComponentText, 0, name)

class TextsGlobal : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON
    VELARIN_TEXT_ENTRIES(VELARIN_NOT_A_QML_LABEL, VELARIN_QML_LABEL_PROPERTY, VELARIN_QML_LABEL_PROPERTY)
    VELARIN_COMPONENT_TEXTS(VELARIN_QML_COMPONENT_TEXT, VELARIN_QML_LABEL_PROPERTY)

public:
    explicit TextsGlobal(QObject* parent = nullptr);

    VELARIN_TEXT_ENTRIES(VELARIN_NOT_A_QML_LABEL, VELARIN_QML_LABEL_MEMBER, VELARIN_QML_LABEL_MEMBER)
    VELARIN_COMPONENT_TEXTS(VELARIN_QML_COMPONENT_TEXT, VELARIN_QML_LABEL_MEMBER)

signals:
    // Any of the texts changed (they are written once, at start).
    void changed();
};

#undef VELARIN_QML_COMPONENT_TEXT
#undef VELARIN_QML_LABEL_MEMBER
#undef VELARIN_QML_LABEL_PROPERTY
#undef VELARIN_NOT_A_QML_LABEL

}  // namespace velarin::ui
