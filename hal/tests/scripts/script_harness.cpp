// The script tests' harness, started once for the test program (script_harness.hpp).
#include "script_harness.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "velarin/hal/process.hpp"

namespace velarin::script_tests {

namespace {
fs::path g_work;
}  // namespace

bool is_executable(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::optional<fs::path> find_in_path(const std::string& name) {
    std::stringstream folders(environment("PATH"));
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && is_executable(fs::path(folder) / name)) return fs::path(folder) / name;
    }
    return std::nullopt;
}

// The tests do not rely on the user having added dotnet's tools folder to the PATH.
std::optional<fs::path> find_pwsh() {
    if (const std::string given = environment("VELARIN_PWSH"); !given.empty()) {
        return is_executable(given) ? std::optional<fs::path>(fs::absolute(given)) : std::nullopt;
    }
    if (auto found = find_in_path("pwsh")) return fs::absolute(*found);
    for (const char* home : {"DOTNET_CLI_HOME", "HOME"}) {
        const std::string folder = environment(home);
        if (!folder.empty() && is_executable(fs::path(folder) / ".dotnet/tools/pwsh")) {
            return fs::absolute(fs::path(folder) / ".dotnet/tools/pwsh");
        }
    }
    return std::nullopt;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path& work_folder() { return g_work; }
void set_work_folder(const fs::path& folder) { g_work = folder; }

// Made absolute on its first call, which main() makes before it leaves the caller's folder.
std::string assets_folder() {
    static const std::string folder = [] {
        const std::string given = environment("VELARIN_SCRIPT_ASSETS");
        return fs::absolute(given.empty() ? std::string(VELARIN_TESTDATA) + "/../assets" : given).string();
    }();
    return folder;
}

const HarnessRun& harness() {
    static const HarnessRun run = [] {
        HarnessRun r;
        r.out = g_work / "out";
        const std::string libraries = environment("LD_LIBRARY_PATH");
        ::setenv("LD_LIBRARY_PATH",
                 (std::string(VELARIN_FAKE_WIN32) + (libraries.empty() ? "" : ":" + libraries)).c_str(), 1);
        ::setenv("POWERSHELL_TELEMETRY_OPTOUT", "1", 1);
        ::setenv("POWERSHELL_UPDATECHECK", "Off", 1);
        // A process of a minute: .NET's profile-guided optimisation costs it more than it gives.
        ::setenv("DOTNET_TieredPGO", "0", 1);
        const std::string pwsh = find_pwsh()->string();
        const std::vector<std::string> arguments = {"-NoLogo",
                                                    "-NoProfile",
                                                    "-NonInteractive",
                                                    "-File",
                                                    VELARIN_SCRIPT_HARNESS,
                                                    "-Assets",
                                                    assets_folder(),
                                                    "-Fixtures",
                                                    std::string(VELARIN_TESTDATA) + "/scripts",
                                                    "-Out",
                                                    r.out.string(),
                                                    "-PowerShell",
                                                    pwsh};
        // About a minute of processor time: on a busy two-core machine that takes several times
        // as long. Each run inside has its own bound; this one only stops a harness that hangs.
        const auto done = hal::run_process(pwsh, arguments, {.time_limit = std::chrono::minutes(40)});
        if (!done) {
            r.log = "PowerShell did not run: " + done.error().message;
            return r;
        }
        r.log = done->standard_output + done->standard_error;
        r.finished = done->exit_code == 0 && fs::exists(r.out / "done");
        return r;
    }();
    return run;
}

std::string output(const std::string& relative) {
    const HarnessRun& run = harness();
    if (!run.finished) ADD_FAILURE() << "the script harness failed:\n" << run.log;
    return read_file(run.out / relative);
}

}  // namespace velarin::script_tests
