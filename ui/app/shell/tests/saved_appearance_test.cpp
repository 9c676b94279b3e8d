// The saved appearance at start: the window opens light only when the preferences say so.
#include "main_window_fixture.hpp"
#include "saved_appearance.hpp"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>

namespace velarin::ui::test {
namespace {

using SavedAppearanceTest = MainWindowTest;

TEST_F(SavedAppearanceTest, ThemeFollowsTheDarkModePreference) {
    struct Case {
        const char* name;
        const char* file; // null: no preferences file
        bool dark;
    };
    const Case cases[] = {
        {"light saved", "run_in_background=true\ndark_mode=false\noverlay=false\n", false},
        {"dark saved", "dark_mode=true\n", true},
        {"no preferences yet", nullptr, true},
        {"unreadable value", "dark_mode=maybe\n", true},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const std::filesystem::path config(folder.path().toStdString());
        if (c.file) {
            std::ofstream(config / "preferences") << c.file;
        }
        // Start from the other appearance, so that the call must set it.
        main().globals().theme->setProperty("dark", !c.dark);
        apply_saved_appearance(main(), config);
        EXPECT_EQ(main().globals().theme->property("dark").toBool(), c.dark) << c.name;
    }
    main().globals().theme->setProperty("dark", false);
    apply_saved_appearance(main(), std::nullopt);
    EXPECT_TRUE(main().globals().theme->property("dark").toBool()) << "no configuration folder";
}

} // namespace
} // namespace velarin::ui::test
