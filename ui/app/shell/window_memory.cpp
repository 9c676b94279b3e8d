#include "window_memory.hpp"

#include "velarin/ui/desktop/memory_release.hpp"

#include <QCoreApplication>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::ui {

namespace {

// The libraries much of whose code only the start-up or a window's making runs, and that no
// window runs while none is on screen: Qt Quick and QML with their plugins, the drawing and widget
// libraries, the text libraries (on Windows these lie inside Qt's own); the program itself (the
// window's compiled QML, the embedded fonts, the start-up's code) is named beside them. What the
// notification-area icon, the monitoring and a shown window run comes back at its next use.
constexpr std::array<std::string_view, 8> kWindowLibraries = {"Qt6Quick",   "Qt6Qml",   "/qml/",    "Qt6Gui",
                                                              "Qt6Widgets", "harfbuzz", "freetype", "fontconfig"};

}  // namespace

// What the program goes on running comes back at its next use (within seconds, and stays), what
// only a start-up or a window's making ran (its QML's loading, the first layout) stays out.
void release_window_code_and_heap() {
    give_back_free_heap();
    static const std::string program = QCoreApplication::applicationFilePath().toStdString();
    std::vector<std::string_view> names(kWindowLibraries.begin(), kWindowLibraries.end());
    if (!program.empty()) names.push_back(program);
    release_library_pages(names);
}

}  // namespace velarin::ui
