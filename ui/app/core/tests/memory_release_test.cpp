// Which loaded libraries a release names: their paths compared without regard to case, with
// either separator.
#include "velarin/ui/desktop/memory_release.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace velarin::ui {
namespace {

TEST(MemoryRelease, ALibraryIsNamedByAnyPartOfItsPath) {
    // The separators on both sides of "/qml/" make it match a whole directory: "qt6/qml/QtQuick"
    // is named, "qt6/qmltooling" is not, since no separator follows "qml" there.
    constexpr std::array<std::string_view, 2> names = {"Qt6Quick", "/qml/"};
    struct Case {
        std::string_view path;
        bool named;
    };
    // The Windows paths need both rules at once: "QT6QUICK.DLL" differs from its name in case, and
    // "\\qml\\" in its separators.
    const Case cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libQt6Quick.so.6", true},
        {"/usr/lib/x86_64-linux-gnu/libQt6QuickShapes.so.6", true},
        {"C:\\Program Files\\Velarin\\QT6QUICK.DLL", true},
        {"/usr/lib/x86_64-linux-gnu/qt6/qml/QtQuick/libqtquick2plugin.so", true},
        {"C:\\Program Files\\Velarin\\qml\\QtQuick\\qtquick2plugin.dll", true},
        {"/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6", false},
        {"/usr/lib/x86_64-linux-gnu/qt6/qmltooling/libqmldbg.so", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(library_named(c.path, names), c.named) << c.path;
    EXPECT_FALSE(library_named("/usr/lib/libQt6Quick.so.6", {})) << "no names, no library";
    // An empty string is found in every path, so a bare substring search would name every library
    // here.
    constexpr std::array<std::string_view, 1> empty = {""};
    EXPECT_FALSE(library_named("/usr/lib/libQt6Quick.so.6", empty)) << "an empty name names nothing";
}

}  // namespace
}  // namespace velarin::ui
