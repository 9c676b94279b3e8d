// Stands in for powershell.exe in the service test's Wine prefix: answers the keyboard script's
// arguments with one KeyboardJson line, as the script would on a ThinkPad, and notes each call.
// A process whose environment holds VELARIN_E2E_LOCAL answers with the source "hid" instead, so
// the test can tell a reply that came through the service from one its own process made.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string mode = "read";
    int level = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string name = argv[i];
        if (name == "-Mode") mode = argv[i + 1];
        if (name == "-Level") level = std::atoi(argv[i + 1]);
    }
    const bool local = std::getenv("VELARIN_E2E_LOCAL") != nullptr;
    if (FILE* log = std::fopen("C:\\velarin-e2e-calls.txt", "ab")) {
        std::fprintf(log, "%s %s %d\n", local ? "local" : "service", mode.c_str(), level);
        std::fclose(log);
    }
    const int shown = mode == "write" ? level : 1;
    std::printf(
        "{\"available\":true,\"known\":true,\"level\":%d,\"max_level\":2,\"source\":\"%s\","
        "\"applied\":%s,\"verified\":true,\"reason\":\"\"}\r\n",
        shown, local ? "hid" : "thinkpad-pm", mode == "write" ? "true" : "false");
    return 0;
}
