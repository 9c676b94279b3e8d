// The harness of the script tests (run-scripts.ps1), started once for the whole test program, and
// what its runs wrote: script_run_test.cpp (the checks of the scripts' text and the stand-ins' own
// tests), system_report_script_test.cpp and keyboard_script_test.cpp read it.
#ifndef VELARIN_SCRIPT_HARNESS_HPP
#define VELARIN_SCRIPT_HARNESS_HPP

#include <filesystem>
#include <optional>
#include <string>

namespace velarin::script_tests {

namespace fs = std::filesystem;

std::string environment(const char* name);
bool is_executable(const fs::path& path);
std::optional<fs::path> find_in_path(const std::string& name);

// VELARIN_PWSH, then pwsh on the PATH, then where `dotnet tool install -g` puts it.
std::optional<fs::path> find_pwsh();

std::string read_file(const fs::path& path);

// This run's temporary folder, which is also the program's working folder: nothing the runs
// start writes anywhere else.
const fs::path& work_folder();
void set_work_folder(const fs::path& folder);

// The folder of the two scripts under test: VELARIN_SCRIPT_ASSETS, else assets/.
std::string assets_folder();

struct HarnessRun {
    bool finished = false;
    std::string log;  // what PowerShell printed, for failure messages
    fs::path out;
};

// Runs the harness once and keeps its outputs for every test.
const HarnessRun& harness();

// The text of one output of the harness (a failure of the test when the harness failed).
std::string output(const std::string& relative);

}  // namespace velarin::script_tests

#endif
