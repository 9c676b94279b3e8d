// The embedded faces: every weight the components use finds its own face of Inter or JetBrains
// Mono through the two substituted families, whatever fonts the machine has.
#include "quick_harness.hpp"

#include "velarin/ui/components/fonts.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace velarin::ui::test {
namespace {

class FontsTest : public QuickTest {};

TEST_F(FontsTest, EachWeightFindsItsEmbeddedFace) {
    struct Case {
        const char* family;
        int weight;
        const char* face_family;
        const char* style;
    };
    const Case cases[] = {
        {"SF Pro Text", 400, "Inter", "Regular"},       {"SF Pro Text", 500, "Inter", "Medium"},
        {"SF Pro Text", 600, "Inter", "Semi Bold"},     {"SF Pro Text", 700, "Inter", "Bold"},
        {"Consolas", 400, "JetBrains Mono", "Regular"}, {"Consolas", 600, "JetBrains Mono", "SemiBold"},
    };
    for (const Case& c : cases) {
        QFont font(QString::fromLatin1(c.family));
        font.setPixelSize(13);
        font.setWeight(static_cast<QFont::Weight>(c.weight));
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), c.face_family) << c.family << " " << c.weight;
        EXPECT_EQ(info.styleName(), c.style) << c.family << " " << c.weight;
    }
}

TEST_F(FontsTest, TheDefaultFamilyIsTheInterfaceFontAndRegisteringAgainChangesNothing) {
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), "Inter");
    const int families = QFontDatabase::families().size();
    register_fonts();
    EXPECT_EQ(QFontDatabase::families().size(), families);
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), "Inter");
}

}  // namespace
}  // namespace velarin::ui::test
