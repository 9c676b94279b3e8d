// velarin: the console program, also run as the Windows service VelarinHal.
#include "cli_main.hpp"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "velarin/hal/text.hpp"

namespace {

// The arguments as the system gives them (UTF-16), in UTF-8, without the program name.
std::vector<std::string> arguments() {
    std::vector<std::string> args;
    int count = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.push_back(velarin::hal::narrow(argv[i]));
        LocalFree(argv);
    }
    return args;
}

}  // namespace

int main() {
    // Output is UTF-8 bytes, line feeds as written.
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const std::vector<std::string> args = arguments();
    const int code = velarin::cli::cli_main(args, velarin::cli::platform_environment(std::cout, std::cerr));
    std::cout.flush();
    return code;
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int code = velarin::cli::cli_main(args, velarin::cli::platform_environment(std::cout, std::cerr));
    std::cout.flush();
    return code;
}
#endif
