// main of the component test programs: an offscreen application with the software renderer and
// only the embedded fonts, so that tests run headless and lay text out the same everywhere.
#include "quick_harness.hpp"

#include "velarin/ui/components/fonts.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONTCONFIG_FILE", VELARIN_UI_FONTCONFIG);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    velarin::ui::test::WarningLog::install();
    QGuiApplication app(argc, argv);
    velarin::ui::register_fonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
