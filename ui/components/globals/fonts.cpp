#include "velarin/ui/components/fonts.hpp"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include <string_view>

namespace velarin::embedded {
extern const std::string_view font_inter_regular;
extern const std::string_view font_inter_medium;
extern const std::string_view font_inter_semibold;
extern const std::string_view font_inter_bold;
extern const std::string_view font_mono_regular;
extern const std::string_view font_mono_semibold;
}  // namespace velarin::embedded

namespace velarin::ui {

void name_fonts() {
    static bool named = false;
    if (named) {
        return;
    }
    QFont::insertSubstitution(QStringLiteral("SF Pro Text"), QStringLiteral("Inter"));
    QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("JetBrains Mono"));
    QFont base = QGuiApplication::font();
    base.setFamilies({QStringLiteral("SF Pro Text")});
    QGuiApplication::setFont(base);
    named = true;
}

void register_fonts() {
    static bool registered = false;
    if (registered) {
        return;
    }
    namespace e = velarin::embedded;
    // The machine's fonts are listed first. A family and style registered twice (the machine may
    // have Inter or JetBrains Mono installed) is drawn from the face registered last, and the
    // machine's list puts its own files and the program's in no fixed order: listed after, the
    // embedded faces are the ones drawn, and the machine's copies are never opened beside them.
    (void)QFontDatabase::families();
    const std::string_view faces[] = {e::font_inter_regular, e::font_inter_medium, e::font_inter_semibold,
                                      e::font_inter_bold,    e::font_mono_regular, e::font_mono_semibold};
    for (const std::string_view face : faces) {
        // The embedded bytes live for the whole program, so Qt may keep pointing at them.
        const QByteArray data = QByteArray::fromRawData(face.data(), static_cast<qsizetype>(face.size()));
        if (QFontDatabase::addApplicationFontFromData(data) < 0) {
            qFatal("cannot register an embedded font");
        }
    }
    name_fonts();
    registered = true;
}

}  // namespace velarin::ui
