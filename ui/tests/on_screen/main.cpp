// main of the on-screen test program: unlike the other component tests it keeps the platform's
// windowing system and the default hardware scene-graph backend, as the program does, so it
// needs a display (CTest runs it under Xvfb). Only the embedded fonts are used.
#include "quick_harness.hpp"

#include "velarin/ui/components/fonts.hpp"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("FONTCONFIG_FILE", VELARIN_UI_FONTCONFIG);
    velarin::ui::test::WarningLog::install();
    QApplication app(argc, argv);
    velarin::ui::register_fonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
