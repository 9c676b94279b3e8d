// Fake powercfg.exe: replays outputs recorded from the real program. The scenario is chosen
// with the environment variable VELARIN_FAKE_POWERCFG; its arguments are checked as the real
// program would see them.
//   active       "/getactivescheme" prints the balanced plan, exit 0
//   active-upper the same with an upper-case GUID
//   no-guid      prints a line without any GUID, exit 0
//   refuse       prints an error on standard error, exit 1
//   hang         never ends
// "/setactive GUID" exits 0 unless the scenario is "refuse" (exit 1) or "hang"; a wrong argument
// count exits 2.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

void print(HANDLE handle, const char* text) {
    DWORD written = 0;
    WriteFile(handle, text, static_cast<DWORD>(std::char_traits<char>::length(text)), &written, nullptr);
}

}  // namespace

int wmain() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr) return 3;
    wchar_t scenario_buffer[64] = L"active";
    GetEnvironmentVariableW(L"VELARIN_FAKE_POWERCFG", scenario_buffer, 64);
    const std::wstring scenario = scenario_buffer;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (scenario == L"hang") Sleep(INFINITE);

    const std::wstring command = count > 1 ? argv[1] : L"";
    if (command == L"/getactivescheme" && count == 2) {
        if (scenario == L"refuse") {
            print(err, "Un paramètre entré dans la ligne de commande n’est pas valide.\r\n");
            return 1;
        }
        if (scenario == L"no-guid") {
            print(out, "Jeu de modes de gestion de l'alimentation actif\r\n");
            return 0;
        }
        if (scenario == L"active-upper") {
            print(out, "Power Scheme GUID: 381B4222-F694-41F0-9685-FF5BB260DF2E  (Balanced)\r\n");
            return 0;
        }
        print(out, "Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  (Balanced)\r\n");
        return 0;
    }
    if (command == L"/setactive" && count == 3) {
        if (scenario == L"refuse") {
            print(err, "Invalid Parameters -- try \"/?\" for help\r\n");
            return 1;
        }
        return 0;
    }
    return 2;
}
