// A window signal that comes while the program writes the window (a page telling its rows in view
// as a model it draws changes) never reaches a cell that the write holds: it is handled once the
// write is over, at the next turn of the event loop.
#include "app_fixture.hpp"

namespace velarin::ui::test {
namespace {

class Reentry : public AppTest {};

// A report that did not give the processor (it hung from the start): the Performance page learns
// its core count from the first per-core readings, and tells its rows in view again while the
// program writes those rows as the page comes on screen. Monitoring, then Performance.
TEST_F(Reentry, APageComingOnScreenAfterTheCoresAreKnownEndsNothing) {
    probe->report = hal::SystemReport{};
    probe->set_core_loads({20.0, 40.0, 60.0, 80.0});
    auto app = started({"--lang", "fr"});
    MainWindow& window = app->main_window();
    window.window()->show();
    app->window_sink().set(main_window::page_index, static_cast<std::int32_t>(kSupervisionPage));
    ASSERT_TRUE(run_to_second(*app, 1));
    ASSERT_TRUE(run_to_second(*app, 2));
    QCoreApplication::processEvents();
    window.window()->grabWindow();

    app->window_sink().set(main_window::page_index, static_cast<std::int32_t>(kPerformancePage));
    ASSERT_EQ(app->page_on_screen(), static_cast<std::int32_t>(kPerformancePage));
    QCoreApplication::processEvents();
    window.window()->grabWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(run_to_second(*app, 3));
    EXPECT_EQ(window.core_loads()->count(), 4);
    EXPECT_EQ(window.core_loads()->at(2).load_text.toStdString(), "60 %");
}

}  // namespace
}  // namespace velarin::ui::test
