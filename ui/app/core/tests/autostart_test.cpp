#include "velarin/ui/desktop/autostart.hpp"

#include <gtest/gtest.h>

#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

TEST(Autostart, CommandQuotesThePath) {
    const auto exe = path_from_utf8("C:/Program Files/Velarin/velarin-ui.exe");
#ifdef _WIN32
    EXPECT_EQ(autostart_command(exe), "\"C:\\Program Files\\Velarin\\velarin-ui.exe\" --background");
#else
    EXPECT_EQ(autostart_command(exe), "\"C:/Program Files/Velarin/velarin-ui.exe\" --background");
#endif
}

TEST(Autostart, RegArguments) {
    const std::string key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    EXPECT_EQ(autostart_query_arguments(), (std::array<std::string, 4>{"query", key, "/v", "Velarin"}));
    EXPECT_EQ(autostart_delete_arguments(), (std::array<std::string, 5>{"delete", key, "/v", "Velarin", "/f"}));
    const auto add = autostart_add_arguments(path_from_utf8("/opt/v/velarin-ui"));
    EXPECT_EQ(add, (std::array<std::string, 9>{"add", key, "/v", "Velarin", "/t", "REG_SZ", "/d",
                                               autostart_command(path_from_utf8("/opt/v/velarin-ui")), "/f"}));
}

TEST(Autostart, RefusalCarriesTheToolsOwnWords) {
    EXPECT_EQ(autostart_refusal(true, "ERROR: Access is denied.\r\n"),
              "impossible d'activer le démarrage Windows : ERROR: Access is denied.");
    EXPECT_EQ(autostart_refusal(false, "  ERREUR : accès refusé.\n"),
              "impossible de désactiver le démarrage Windows : ERREUR : accès refusé.");
}

TEST(Autostart, DesktopExecQuoting) {
    struct Case {
        const char* argument;
        const char* quoted;
    };
    const Case cases[] = {
        {"/opt/velarin/velarin-ui", "\"/opt/velarin/velarin-ui\""},
        {"/home/a b/v", "\"/home/a b/v\""},
        {"/x/\"q\"", "\"/x/\\\\\"q\\\\\"\""},
        {"/x/$HOME`", "\"/x/\\\\$HOME\\\\`\""},
        {"/x\\y", "\"/x\\\\\\\\y\""},
        {"/100%", "\"/100%%\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_desktop_exec_argument(c.argument), c.quoted) << c.argument;
    const std::string entry = autostart_desktop_entry(path_from_utf8("/home/a b/velarin-ui"));
    EXPECT_NE(entry.find("\nExec=\"/home/a b/velarin-ui\" --background\n"), std::string::npos) << entry;
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
}

}  // namespace
}  // namespace velarin::ui
