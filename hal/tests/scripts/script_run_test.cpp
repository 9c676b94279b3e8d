// Runs the two PowerShell scripts of assets/ under PowerShell 7 against recorded Windows answers
// (run-scripts.ps1, started once for the whole program; it runs the recordings of each culture in
// one process of its own, as Windows PowerShell 5.1 would run them, and one with the desktop
// program's own command line) and reads what they printed back with the library, as the
// programs do on Windows. Besides the runs, it checks both scripts against what Windows PowerShell
// 5.1 has: its grammar, its commands and types, and the .NET Framework 4.8 overloads they call.
// Without PowerShell the program says so once and exits with 77, which CTest counts as skipped.
// VELARIN_SCRIPT_ASSETS names another folder of the two scripts (a copy with a planted fault, say)
// to test instead of assets/.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <unistd.h>

#include "velarin/hal/keyboard_client.hpp"
#include "velarin/hal/keyboard_protocol.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/hal/system_report.hpp"

namespace {

using namespace velarin::hal;
namespace fs = std::filesystem;

constexpr int kSkipped = 77;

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

// VELARIN_PWSH, then pwsh on the PATH, then where `dotnet tool install -g` puts it (the tests do
// not rely on the user having added that folder to the PATH).
std::optional<fs::path> find_pwsh() {
    if (const std::string given = environment("VELARIN_PWSH"); !given.empty()) {
        return is_executable(given) ? std::optional<fs::path>(given) : std::nullopt;
    }
    if (auto found = find_in_path("pwsh")) return found;
    for (const char* home : {"DOTNET_CLI_HOME", "HOME"}) {
        const std::string folder = environment(home);
        if (!folder.empty() && is_executable(fs::path(folder) / ".dotnet/tools/pwsh")) {
            return fs::path(folder) / ".dotnet/tools/pwsh";
        }
    }
    return std::nullopt;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct HarnessRun {
    bool finished = false;
    std::string log;  // what PowerShell printed, for failure messages
    fs::path out;
};

fs::path g_work;  // this run's temporary folder

// The folder of the two scripts under test.
std::string assets_folder() {
    const std::string given = environment("VELARIN_SCRIPT_ASSETS");
    return given.empty() ? std::string(VELARIN_TESTDATA) + "/../assets" : given;
}

// The runs of each recording of the report (the harness's names): three cultures, and French
// again under a time zone ahead of UTC.
const std::vector<std::string> kReportRuns = {"invariant", "fr-FR", "fi-FI", "fr-FR.Paris"};

// Runs the harness once and keeps its outputs for every test.
const HarnessRun& harness() {
    static const HarnessRun run = [] {
        HarnessRun r;
        r.out = g_work / "out";
        const std::string libraries = environment("LD_LIBRARY_PATH");
        ::setenv("LD_LIBRARY_PATH",
                 (std::string(VELARIN_FAKE_WIN32) + (libraries.empty() ? "" : ":" + libraries)).c_str(), 1);
        ::setenv("POWERSHELL_TELEMETRY_OPTOUT", "1", 1);
        ::setenv("POWERSHELL_UPDATECHECK", "Off", 1);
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
        // About six minutes of processor time: on a busy two-core machine that takes several times
        // as long. Each run inside has its own bound; this one only stops a harness that hangs.
        const auto done = run_process(pwsh, arguments, {.time_limit = std::chrono::minutes(40)});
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

// ---- Parsing and compilation --------------------------------------------------------------------

TEST(PowerShellScripts, ParseWithoutErrorOrSyntaxNewerThanWindowsPowerShell) { EXPECT_EQ(output("parse.txt"), ""); }

// Each construct of the grammar check finds its own planted case, also inside a script block of a
// double-quoted string's subexpression (a line each: "found").
TEST(PowerShellScripts, GrammarCheckFindsEachPlantedConstruct) {
    const std::string planted = output("grammar-planted.txt");
    EXPECT_FALSE(planted.empty());
    std::istringstream lines(planted);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.ends_with(": found")) << line;
}

// Every .NET method the scripts call, with the overload PowerShell chose for it under the
// recordings, is one that .NET Framework 4.8 has: Windows PowerShell 5.1 would otherwise stop the
// block with "Cannot find an overload". None maps case or compares by the machine's culture where
// the scripts mean an ordinal rule. And every call site of the scripts ran, each by itself.
TEST(PowerShellScripts, CallOnlyOverloadsThatDotNetFrameworkHas) { EXPECT_EQ(output("members.txt"), ""); }

// The check itself, on calls whose overload only newer .NET has, beside two that 4.8 has too, on
// a case mapping by the culture, and on a call site that never runs beside one of the same method
// that does.
TEST(PowerShellScripts, OverloadCheckRefusesWhatOnlyNewerDotNetHas) {
    EXPECT_EQ(output("members-planted.txt"),
              "'a::b'.Split('::'): 'string[] Split(string separator, System.StringSplitOptions options = "
              "System.StringSplitOptions.None)' is not a .NET Framework 4.8 overload of the table\n"
              "'Keyboard'.Contains('key', [StringComparison]::OrdinalIgnoreCase): 'bool Contains(string value, "
              "System.StringComparison comparisonType)' is not a .NET Framework 4.8 overload of the table\n"
              "'a-b'.Replace('-', '+', [StringComparison]::Ordinal): 'string Replace(string oldValue, string newValue, "
              "System.StringComparison comparisonType)' is not a .NET Framework 4.8 overload of the table\n"
              "' 60% '.Trim([char]' '): 'string Trim(char trimChar)' is not a .NET Framework 4.8 overload of the "
              "table\n"
              "[string]::Join([char]',', [string[]]@('a', 'b')): 'static string Join(char separator, Params string[] "
              "value)' is not a .NET Framework 4.8 overload of the table\n"
              "[Math]::Clamp(5, 0, 2): 'static int Clamp(int value, int min, int max)' is not a .NET Framework 4.8 "
              "overload of the table\n"
              "'TDIE'.ToLower(): 'string ToLower()' follows the machine's culture (Turkish lowers 'I' to a dotless i): "
              "an ordinal or invariant overload is meant\n"
              "planted-sites.ps1 line 2: .ToUpper() never runs under a recording, so its overload is not checked\n");
}

// A command, parameter, type or static member that only PowerShell 7 has would stop the scripts
// on every Windows machine while the runs here go well: both scripts use only what the table of
// Windows PowerShell 5.1 holds.
TEST(PowerShellScripts, UseOnlyCommandsParametersAndTypesThatWindowsPowerShellHas) {
    EXPECT_EQ(output("commands.txt"), "");
}

// The check itself, on uses that PowerShell 7 takes and 5.1 refuses, among some that both take.
TEST(PowerShellScripts, CommandAndTypeCheckRefusesWhatOnlyPowerShell7Has) {
    EXPECT_EQ(output("commands-planted.txt"),
              "line 3: ConvertTo-Json has no parameter -EscapeHandling in Windows PowerShell 5.1\n"
              "line 4: ForEach-Object has no parameter -Parallel in Windows PowerShell 5.1\n"
              "line 5: Join-Path has no parameter -AdditionalChildPath in Windows PowerShell 5.1\n"
              "line 6: Select-Object has no parameter -Fir in Windows PowerShell 5.1\n"
              "line 7: 'Get-Error' is not a Windows PowerShell 5.1 command of the table\n"
              "line 9: type [uint] is not a Windows PowerShell 5.1 type of the table\n"
              "line 11: type [System.Collections.Generic.List] is not a Windows PowerShell 5.1 type of the table\n"
              "line 11: type [System.Text.Json.JsonElement] is not a Windows PowerShell 5.1 type of the table\n"
              "line 9: [Math]::Clamp is not in Windows PowerShell 5.1 (not in the table)\n"
              "line 10: [MidpointRounding]::ToZero is not in Windows PowerShell 5.1 (not in the table)\n");
}

// The stand-ins of the commands in the runs, built-in or faked, on calls that PowerShell 7 takes
// and Windows PowerShell 5.1 refuses at binding (a splatted parameter it lacks, an empty path, a
// common parameter of PowerShell 7.4 splatted to a fake), beside one that both take.
TEST(PowerShellScripts, RunsRefuseWhatWindowsPowerShellRefusesAtBinding) {
    EXPECT_EQ(output("binding-planted.txt"),
              "ConvertTo-Json -EscapeHandling: A parameter cannot be found that matches parameter name "
              "'EscapeHandling'.\n"
              "Test-Path -LiteralPath: Cannot bind argument to parameter 'LiteralPath' because it is an empty string "
              "or null.\n"
              "Get-CimInstance -ProgressAction: A parameter cannot be found that matches parameter name "
              "'ProgressAction'.\n");
}

// Every parameter that Windows PowerShell 5.1's command has binds on its stand-in, and no other.
TEST(PowerShellScripts, StandInsBindEveryParameterOfWindowsPowerShell) { EXPECT_EQ(output("fakes.txt"), ""); }

// Copies of the scripts, each with a fault planted that Windows PowerShell 5.1 on Windows would show
// (a parameter's type, a filter, a path, an argument's conversion, an exception's type, a
// #requires, 5.1's Count and ConvertTo-Json) and with a variant that is correct there: each fault is
// caught and each variant gives the script's own output (a line each: "caught, passes").
TEST(PowerShellScripts, PlantedFaultsAreCaughtAndCorrectVariantsPass) {
    const std::string planted = output("scripts-planted.txt");
    EXPECT_FALSE(planted.empty());
    std::istringstream lines(planted);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.ends_with(": caught, passes")) << line;
}

// The stand-ins of kernel32, setupapi and hid refuse what Windows refuses: each call that breaks one
// of their rules, planted into a copy of the keyboard script, changes what the copy prints or
// sends (a line each: "caught").
TEST(PowerShellScripts, Win32StandInsRefuseWhatWindowsRefuses) {
    const std::string planted = output("win32-planted.txt");
    EXPECT_FALSE(planted.empty());
    std::istringstream lines(planted);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.ends_with(": caught")) << line;
}

// The reference assemblies of .NET Framework 4.8 that scripts/setup-powershell.sh puts in the
// NuGet cache, or empty when they are not there.
fs::path dotnet_framework_references() {
    fs::path packages = environment("NUGET_PACKAGES");
    if (packages.empty()) {
        for (const char* home : {"DOTNET_CLI_HOME", "HOME"}) {
            if (!environment(home).empty()) {
                packages = fs::path(environment(home)) / ".nuget/packages";
                break;
            }
        }
    }
    std::error_code ec;
    const fs::path package = packages / "microsoft.netframework.referenceassemblies.net48";
    fs::path found;
    for (const auto& version : fs::directory_iterator(package, ec)) {
        const fs::path folder = version.path() / "build/.NETFramework/v4.8";
        if (fs::exists(folder / "mscorlib.dll", ec) && (found.empty() || folder > found)) found = folder;
    }
    return found;
}

// Windows PowerShell 5.1 compiles Add-Type sources with the .NET Framework's C# 5 compiler, against
// .NET Framework 4.8, and treats warnings as errors; the SDK's compiler at language version 5, given
// the reference assemblies of .NET Framework 4.8, does the same checks (a member only newer .NET
// has fails). Add-Type there references mscorlib, System and System.Management.Automation and
// nothing else (no System.Core, so no LINQ): the sources here get mscorlib and System, and they use
// nothing of PowerShell's own assembly. Without those assemblies, those of the newest .NET stand in.
// The SDK's analyzers also refuse case mapped or text compared by the machine's culture.
TEST(PowerShellScripts, KeyboardCSharpCompilesAsCSharp5WithoutWarnings) {
    const fs::path sources = harness().out / "csharp";
    ASSERT_TRUE(fs::exists(sources / "thinkPadSource.cs") && fs::exists(sources / "hidSource.cs"));

    std::optional<fs::path> dotnet;
    if (const std::string root = environment("DOTNET_ROOT");
        !root.empty() && is_executable(fs::path(root) / "dotnet")) {
        dotnet = fs::path(root) / "dotnet";
    } else {
        dotnet = find_in_path("dotnet");
    }
    if (!dotnet) GTEST_SKIP() << "no .NET SDK here to compile with";
    const auto sdks = run_process(dotnet->string(), std::vector<std::string>{"--list-sdks"});
    ASSERT_TRUE(sdks && sdks->exit_code == 0);
    // The last line names the newest SDK: "10.0.401 [/usr/share/dotnet/sdk]".
    std::string line, last;
    for (std::istringstream lines(sdks->standard_output); std::getline(lines, line);) {
        if (!line.empty()) last = line;
    }
    const auto open = last.find(" [");
    if (open == std::string::npos) GTEST_SKIP() << "no .NET SDK here to compile with";
    const fs::path sdk_folder = last.substr(open + 2, last.size() - open - 3);
    const fs::path csc = sdk_folder / last.substr(0, open) / "Roslyn/bincore/csc.dll";
    ASSERT_TRUE(fs::exists(csc)) << csc;
    const fs::path analyzers = sdk_folder / last.substr(0, open) / "Sdks/Microsoft.NET.Sdk/analyzers";
    ASSERT_TRUE(fs::exists(analyzers / "Microsoft.CodeAnalysis.CSharp.NetAnalyzers.dll")) << analyzers;

    // The reference assemblies: .NET Framework 4.8's that Add-Type gives C# code there, else those
    // of the newest runtime pack.
    std::vector<fs::path> assemblies;
    if (const fs::path framework = dotnet_framework_references(); !framework.empty()) {
        for (const char* name : {"mscorlib.dll", "System.dll"}) assemblies.push_back(framework / name);
    } else {
        std::printf(
            "no .NET Framework 4.8 reference assemblies (scripts/setup-powershell.sh): newer .NET's stand in\n");
        fs::path references;
        for (const auto& version :
             fs::directory_iterator(sdk_folder.parent_path() / "packs/Microsoft.NETCore.App.Ref")) {
            for (const auto& framework : fs::directory_iterator(version.path() / "ref")) {
                if (references.empty() || framework.path() > references) references = framework.path();
            }
        }
        ASSERT_FALSE(references.empty());
        for (const auto& assembly : fs::directory_iterator(references)) {
            if (assembly.path().extension() == ".dll") assemblies.push_back(assembly.path());
        }
    }

    // Case mapped or text compared by the machine's culture where an ordinal rule is meant (a
    // Turkish Windows lowers 'I' to a dotless i): the SDK's own analyzers find it, as errors.
    const fs::path culture_rules = g_work / "culture.globalconfig";
    {
        std::ofstream config(culture_rules);
        config << "is_global = true\n";
        for (const char* rule : {"CA1304", "CA1310", "CA1311"}) {
            config << "dotnet_diagnostic." << rule << ".severity = warning\n";
        }
    }
    const auto compile = [&](const std::string& name, const std::vector<fs::path>& files) {
        const fs::path options = g_work / (name + ".rsp");
        {
            std::ofstream rsp(options);
            rsp << "-nologo\n-noconfig\n-nostdlib\n-langversion:5\n-warn:4\n-warnaserror+\n-target:library\n";
            rsp << "-out:\"" << (g_work / (name + ".dll")).string() << "\"\n";
            for (const auto& assembly : assemblies) rsp << "-r:\"" << assembly.string() << "\"\n";
            for (const char* analyzer :
                 {"Microsoft.CodeAnalysis.NetAnalyzers.dll", "Microsoft.CodeAnalysis.CSharp.NetAnalyzers.dll"}) {
                rsp << "-analyzer:\"" << (analyzers / analyzer).string() << "\"\n";
            }
            rsp << "-analyzerconfig:\"" << culture_rules.string() << "\"\n";
            for (const auto& file : files) rsp << '"' << file.string() << "\"\n";
        }
        return run_process(dotnet->string(), std::vector<std::string>{csc.string(), "@" + options.string()});
    };
    const auto compiled = compile("keyboard-backlight", {sources / "thinkPadSource.cs", sources / "hidSource.cs"});
    ASSERT_TRUE(compiled) << compiled.error().message;
    EXPECT_EQ(compiled->exit_code, 0u) << compiled->standard_output << compiled->standard_error;

    // The culture rules themselves, on a device path matched by a case mapping of the culture.
    const fs::path planted = g_work / "planted-culture.cs";
    std::ofstream(planted) << "public static class Planted { public static bool IsKeyboard(string path) "
                              "{ return path.ToLower().Contains(\"vid_048d\"); } }\n";
    const auto refused = compile("planted-culture", {planted});
    ASSERT_TRUE(refused) << refused.error().message;
    EXPECT_NE(refused->exit_code, 0u);
    EXPECT_NE(refused->standard_output.find("error CA1304: The behavior of 'string.ToLower()'"), std::string::npos)
        << refused->standard_output << refused->standard_error;
}

// ---- System report ------------------------------------------------------------------------------

const char* const kNotPublishedWear = "usure non publiée par ce disque";
const char* const kNotPublishedTemperature = "température non publiée par ce disque";

struct ReportCase {
    std::string name;
    SystemReport expected;
    friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

SystemReport full_machine() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", 2, 4, 2496};
    // The per-node total "0,_Total" is not the machine's "_Total" and stays.
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", 18.0, 2496, 104.0},
                                                             {"0,1", 6.0, 2496, 104.0},
                                                             {"0,2", 12.0, 2496, 98.0},
                                                             {"0,3", 0.0, 2496, 98.0},
                                                             {"0,_Total", 9.0, 2496, 101.0}};
    r.power_plan = "Performances élevées";
    r.thermal_zones =
        std::vector<ThermalZone>{{"ACPI\\ThermalZone\\THM0_0", 45.1}, {"ACPI\\ThermalZone\\CPUZ_0", 51.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\CPUZ_0", 51.1}};
    r.battery = BatteryHealth{23200, 21440, 212};
    r.battery_status = BatteryStatusInfo{false, false, true, 6840, std::nullopt};
    r.devices = PnpDevices{5, {{"Contrôleur de bus SM", 28}}};
    r.events = SystemEvents{
        3,
        {{"2026-11-20 08:14", "Microsoft-Windows-Kernel-Power", 41,
          "Le système a redémarré sans s’arrêter correctement au préalable."},
         {"2026-11-19 17:02", "Service Control Manager", 7000,
          "Le service Intel(R) Dynamic Application Loader Host Interface Service n’a pas pu démarrer en raison de "
          "l’erreur : "},
         {"2026-11-17 09:30", "Microsoft-Windows-DistributedCOM", 10016,
          "Les paramètres d’autorisation propres à l’application n’accordent pas l’autorisation Local Activation."}}};
    const MemoryModule module{"Samsung", "M471A1K43BB1-CRC", 8589934592u, 2133, 2133, "DDR4"};
    r.memory = std::vector<MemoryModule>{module, module};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) HD Graphics 520", 1073741824u}};
    r.disks =
        std::vector<Disk>{{"SAMSUNG MZ7LN256HMJP-000L7", 256060514304u, "SSD", 3, 34, std::nullopt, std::nullopt}};
    r.baseboard = Baseboard{"LENOVO", "20F6CTO1WW"};
    return r;
}

SystemReport desktop_without_battery() {
    SystemReport r;
    r.cpu = CpuInfo{"AMD Ryzen 7 5700G with Radeon Graphics", 8, 16, 3801};
    r.logical_processors.emplace();
    for (int i = 0; i < 16; ++i) {
        r.logical_processors->push_back({"0," + std::to_string(i), double(i % 4), 3801, 92.0});
    }
    r.logical_processors->push_back({"0,_Total", 1.0, 3801, 92.0});
    r.power_plan = "Balanced";
    r.thermal_zones.emplace();  // the query works but finds no zone: no processor temperatures
    r.devices = PnpDevices{3, {}};
    r.events = SystemEvents{0, {}};  // "no matching event" is an empty week, not a failure
    const MemoryModule module{"Kingston", "KF3200C16D4/16GX", 17179869184u, 3200, 3200, "DDR4"};
    r.memory = std::vector<MemoryModule>{module, module};
    r.gpus = std::vector<GpuInfo>{{"NVIDIA GeForce RTX 3060", 12884901888u}, {"AMD Radeon(TM) Graphics", 536870912u}};
    r.disks = std::vector<Disk>{{"Samsung SSD 980 PRO 1TB", 1000204886016u, "SSD", 1, 41, std::nullopt, std::nullopt},
                                {"ST2000DM008-2FR102", 2000398934016u, "HDD", std::nullopt, std::nullopt,
                                 kNotPublishedWear, kNotPublishedTemperature}};
    r.baseboard = Baseboard{"ASUSTeK COMPUTER INC.", "TUF GAMING B550-PLUS"};
    return r;
}

SystemReport nothing_answers() {
    SystemReport r;
    r.gpus.emplace();  // always written, even when the registry cannot be read
    return r;
}

SystemReport odd_values() {
    SystemReport r;
    r.cpu = CpuInfo{"", 0, 0, 0};
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", std::nullopt, std::nullopt, std::nullopt}};
    // 3034 tenths of a kelvin are 30.25 °C, an exact half that goes to the even 30.2; 3032 lies
    // just above 30.05. Neither zone is named after the processor, so both stand for it.
    r.thermal_zones =
        std::vector<ThermalZone>{{"ACPI\\ThermalZone\\TZ00_0", 30.2}, {"ACPI\\ThermalZone\\THM0_0", 30.1}};
    r.processor_temperatures =
        std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\TZ00_0", 30.2}, {"ACPI\\ThermalZone\\THM0_0", 30.1}};
    r.battery = BatteryHealth{0, 0, std::nullopt};  // the cycle count class answers with no instance
    r.battery_status = BatteryStatusInfo{true, false, false, std::nullopt, std::nullopt};
    r.devices = PnpDevices{4,
                           {{"", 22},
                            {"Port \"COM3\" \\ série\t(1)", 10},
                            // Byte for byte: the script writes UTF-8 whatever the console's code page.
                            {"Caméra intégrée – 内蔵カメラ 📷", 28}}};
    // The event without a creation time counts but is not listed: the list goes one further.
    r.events = SystemEvents{41,
                            {{"2026-11-21 23:59", "Service Control Manager", 7031, "First line"},
                             {"2026-11-21 12:00", "Service Control Manager", 7034, ""},
                             {"2026-11-21 06:05", "Microsoft-Windows-WER-SystemErrorReporting", 1001, ""},
                             {"2026-11-20 00:00", "", 4294, "only line"}}};
    for (int i = 4; i < 15; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-11-19 %02d:%02d", 23 - i / 2, 30 - i % 2 * 30);
        r.events->recent.push_back(
            {time, "Microsoft-Windows-DistributedCOM", 10010, "DCOM timeout " + std::to_string(i)});
    }
    r.memory = std::vector<MemoryModule>{{"", "", 0, std::nullopt, std::nullopt, std::nullopt},
                                         {"Micron Technology", "8ATF1G64HZ-2G3E1", 8589934592u, 2400, 2133, "DDR5"}};
    r.gpus = std::vector<GpuInfo>{
        {"Intel(R) HD Graphics 620", 2147483648u},  {"Microsoft Basic Display Adapter", std::nullopt},
        {"NVIDIA GeForce 940MX", std::nullopt},     {"DisplayLink USB Device", std::nullopt},
        {"Virtual Display", 18446744073709551614u}, {"AMD Radeon(TM) RX 560", 2147483648u},
        {"Remote Display Adapter", std::nullopt}};
    const std::string unreadable = "compteurs de fiabilité illisibles : Access denied ";
    r.disks = std::vector<Disk>{
        {"WDC PC SN520 SDAPNUW-256G-1006", 256060514304u, "SSD", 0, std::nullopt, std::nullopt,
         kNotPublishedTemperature},
        {"Generic- SD/MMC", 0, "Unspecified", std::nullopt, std::nullopt, unreadable, unreadable},
        {"USB Flash", 32010928128u, "", std::nullopt, std::nullopt, kNotPublishedWear, kNotPublishedTemperature}};
    r.baseboard = Baseboard{"", ""};
    return r;
}

// Every list with one entry: still a list (the library refuses an object in its place).
SystemReport one_of_each() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Celeron(R) N4020 CPU @ 1.10GHz", 1, 1, 1101};
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", 37.0, 1101, 250.0}};
    r.power_plan = "Balanced";
    r.thermal_zones = std::vector<ThermalZone>{{"ACPI\\ThermalZone\\TZ00_0", 40.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\TZ00_0", 40.1}};
    r.devices = PnpDevices{1, {{"Unknown USB Device (Device Descriptor Request Failed)", 43}}};
    r.events = SystemEvents{
        1, {{"2026-11-21 00:30", "volmgr", 161, "Dump file creation failed due to error during dump creation."}}};
    r.memory = std::vector<MemoryModule>{{"Kingston", "ACR24D4S7S1MB-4", 4294967296u, 2400, 2400, "DDR4"}};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) UHD Graphics 600", 134217728u}};
    r.disks = std::vector<Disk>{{"BIWIN SSD", 128035676160u, "SSD", 12, 41, std::nullopt, std::nullopt}};
    r.baseboard = Baseboard{"ASRock", "J4025B-ITX"};
    return r;
}

// Classes without instance: no logical processor left once the total is set aside, no
// full-charge capacity (no battery section, rather than a capacity of 0), no zone (an empty
// thermal_zones and no processor_temperatures), and empty lists where the report keeps them.
SystemReport classes_without_instance() {
    SystemReport r;
    r.cpu = CpuInfo{"", 0, 0, 0};
    r.thermal_zones.emplace();
    r.devices = PnpDevices{0, {}};
    r.events = SystemEvents{0, {}};
    r.memory.emplace();
    r.gpus.emplace();
    r.disks.emplace();
    r.baseboard = Baseboard{"", ""};
    return r;
}

// Two batteries: each battery class answers with the internal battery's instance first, and that
// is the one reported (idle, while the removable one is drained). The adapter subkey that cannot
// be opened is left out of the list, with the adapter beside it kept.
SystemReport two_batteries() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Core(TM) i5-8350U CPU @ 1.70GHz", 4, 8, 1896};
    r.logical_processors.emplace();
    for (int i = 0; i < 8; ++i) r.logical_processors->push_back({"0," + std::to_string(i), 2.0 * i, 1896, 89.0});
    r.logical_processors->push_back({"0,_Total", 7.0, 1896, 89.0});
    r.power_plan = "Utilisation normale";
    r.thermal_zones = std::vector<ThermalZone>{{"ACPI\\ThermalZone\\THM0_0", 45.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\THM0_0", 45.1}};
    r.battery = BatteryHealth{24050, 22340, 84};
    r.battery_status = BatteryStatusInfo{false, false, false, std::nullopt, std::nullopt};
    r.devices = PnpDevices{3, {}};
    r.events = SystemEvents{0, {}};
    r.memory = std::vector<MemoryModule>{{"Samsung", "M471A1K43CB1-CTD", 8589934592u, 2667, 2400, "DDR4"}};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) UHD Graphics 620", 1073741824u}};
    r.disks =
        std::vector<Disk>{{"SAMSUNG MZVLB256HAHQ-000L7", 256060514304u, "SSD", 2, 38, std::nullopt, std::nullopt}};
    r.baseboard = Baseboard{"LENOVO", "20L5CTO1WW"};
    return r;
}

// Every odd-numbered query fails, every even-numbered one answers; the battery's cycle count
// fails while its capacities answer, and the battery charges.
SystemReport odd_blocks_fail() {
    SystemReport r;
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", 37.0, 1995, 87.0}, {"0,1", 3.0, 1995, 87.0}};
    r.thermal_zones =
        std::vector<ThermalZone>{{"ACPI\\ThermalZone\\TZ01_0", 28.1}, {"ACPI\\ThermalZone\\TCTL_0", 55.1},
                                 {"ACPI\\ThermalZone\\TDIE_0", 54.1}, {"ACPI\\ThermalZone\\PACKAGE_0", 53.1},
                                 {"ACPI\\ThermalZone\\Core_0", 52.1}, {"ACPI\\ThermalZone\\PROC_0", 51.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\TCTL_0", 55.1},
                                                                 {"ACPI\\ThermalZone\\TDIE_0", 54.1},
                                                                 {"ACPI\\ThermalZone\\PACKAGE_0", 53.1},
                                                                 {"ACPI\\ThermalZone\\Core_0", 52.1},
                                                                 {"ACPI\\ThermalZone\\PROC_0", 51.1}};
    r.battery_status = BatteryStatusInfo{true, true, false, std::nullopt, 24500};
    r.events = SystemEvents{1,
                            {{"2026-11-21 00:05", "Microsoft-Windows-DistributedCOM", 10016,
                              "Les paramètres d’autorisation propres à l’application n’accordent pas l’autorisation "
                              "Activation locale."}}};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) Iris(R) Xe Graphics", 134217728u}};
    r.baseboard = Baseboard{"LENOVO", "21CB0067FR"};
    return r;
}

// Every even-numbered query fails, every odd-numbered one answers (the registry's included: no
// adapter listed); counters on the edges of their ranges, a French system message.
SystemReport even_blocks_fail() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz", 6, 6, 3000};
    r.power_plan = "Économies d'énergie";
    r.battery = BatteryHealth{50000, 55000, 0};
    r.devices = PnpDevices{2, {{"Realtek USB GbE Family Controller", 43}}};
    r.memory = std::vector<MemoryModule>{{"Hynix/Hyundai", "HMT451U6BFR8C-PB", 4294967296u, 1600, 1333, "DDR3"}};
    r.gpus.emplace();
    const std::string refused = "compteurs de fiabilité illisibles : Accès refusé. ";
    r.disks = std::vector<Disk>{
        {"KINGSTON SA400S37240G", 240057409536u, "SSD", 100, 1, std::nullopt, std::nullopt},
        {"WDC WD10EZEX-08WN4A0", 1000204886016u, "HDD", std::nullopt, 45, kNotPublishedWear, std::nullopt},
        {"Lecteur USB", 15728640000u, "Unspecified", std::nullopt, std::nullopt, refused, refused}};
    return r;
}

// Section by section, so that a failure names the section; the raw output goes with it.
void expect_report(const SystemReport& got, const SystemReport& want) {
    EXPECT_EQ(got.cpu, want.cpu) << "cpu";
    EXPECT_EQ(got.logical_processors, want.logical_processors) << "logical_processors";
    EXPECT_EQ(got.processor_temperatures, want.processor_temperatures) << "processor_temperatures";
    EXPECT_EQ(got.power_plan, want.power_plan) << "power_plan";
    EXPECT_EQ(got.thermal_zones, want.thermal_zones) << "thermal_zones";
    EXPECT_EQ(got.battery, want.battery) << "battery";
    EXPECT_EQ(got.battery_status, want.battery_status) << "battery_status";
    EXPECT_EQ(got.devices, want.devices) << "devices";
    EXPECT_EQ(got.events, want.events) << "events";
    EXPECT_EQ(got.memory, want.memory) << "memory";
    EXPECT_EQ(got.gpus, want.gpus) << "gpus";
    EXPECT_EQ(got.disks, want.disks) << "disks";
    EXPECT_EQ(got.baseboard, want.baseboard) << "baseboard";
}

// Each recording, run as the desktop program runs the report (powershell.exe -Command with the
// script's text, output through a pipe) in each culture: exit code 0 and one line of JSON that
// the library reads into the expected report, byte for byte whatever the console's code page.
class SystemReportScript : public testing::TestWithParam<std::tuple<ReportCase, std::string>> {};

TEST_P(SystemReportScript, ExitsWithZeroAndPrintsOneLineThatTheLibraryReadsIntoTheExpectedReport) {
    const auto& [c, culture] = GetParam();
    const std::string base = "system-report/" + c.name + "." + culture;
    const std::string text = output(base + ".json");
    SCOPED_TRACE("script output: " + text + "\nqueries made:\n" + output(base + ".calls") + "errors:\n" +
                 output(base + ".stderr"));
    EXPECT_EQ(output(base + ".exit"), "0") << "powershell.exe -Command reports a failed last statement as 1";
    EXPECT_EQ(output(base + ".refused"), "") << "calls that Windows PowerShell 5.1 refuses at binding";
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line of compact JSON";
    const auto report = parse_system_report(text);
    ASSERT_TRUE(report) << report.error().message;
    expect_report(*report, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Recordings, SystemReportScript,
                         testing::Combine(testing::Values(ReportCase{"full-machine", full_machine()},
                                                          ReportCase{"desktop-no-battery", desktop_without_battery()},
                                                          ReportCase{"nothing-answers", nothing_answers()},
                                                          ReportCase{"odd-values", odd_values()},
                                                          ReportCase{"odd-blocks-fail", odd_blocks_fail()},
                                                          ReportCase{"even-blocks-fail", even_blocks_fail()},
                                                          ReportCase{"one-of-each", one_of_each()},
                                                          ReportCase{"classes-without-instance",
                                                                     classes_without_instance()},
                                                          ReportCase{"two-batteries", two_batteries()}),
                                          testing::ValuesIn(kReportRuns)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name + std::get<1>(info.param);
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// The runs above share a process; this one is started as the desktop program starts the report
// (powershell.exe -Command with the script's text) and prints the same bytes.
TEST(SystemReportScriptOutput, StartedWithTheProgramsCommandLineGivesTheSameBytes) {
    EXPECT_EQ(output("system-report/full-machine.process.exit"), "0")
        << output("system-report/full-machine.process.stderr");
    EXPECT_EQ(output("system-report/full-machine.process.json"), output("system-report/full-machine.fr-FR.json"));
}

TEST(SystemReportScriptOutput, EveryQueryFailingLeavesTheGraphicsListAlone) {
    EXPECT_EQ(output("system-report/nothing-answers.invariant.json"), "{\"gpus\":[]}\n");
}

// Under strict mode reading a property that the documented class lacks, or a variable never
// set, is an error: the same report shows that the script reads none.
TEST(SystemReportScriptOutput, FullMachineGivesTheSameReportUnderStrictMode) {
    EXPECT_EQ(output("system-report/full-machine.strict.json"), output("system-report/full-machine.invariant.json"));
}

TEST(SystemReportScriptOutput, BatteryWearComesFromTheRecordedCapacities) {
    const auto full = parse_system_report(output("system-report/full-machine.invariant.json"));
    ASSERT_TRUE(full && full->battery);
    EXPECT_NEAR(*battery_wear_percent(*full->battery), (1 - 21440.0 / 23200.0) * 100, 1e-9);
    const auto odd = parse_system_report(output("system-report/odd-values.invariant.json"));
    ASSERT_TRUE(odd && odd->battery);
    EXPECT_FALSE(battery_wear_percent(*odd->battery));
}

// ---- Keyboard script ----------------------------------------------------------------------------

TEST(KeyboardScriptRules, GiveTheDocumentedLevelsAndInputs) { EXPECT_EQ(output("keyboard-rules.txt"), ""); }

// A reply the client refuses: its message, and whether the reply says the level was read back.
struct Unavailable {
    std::string message;
    bool known = false;
};

struct KeyboardCase {
    std::string name;
    std::string mode;  // as the client checks the reply
    std::variant<KeyboardState, Unavailable> expected;
    std::string reason;  // the reply's own reason
    bool applied = false;
    bool verified = false;
    std::string calls;  // what reached the fake devices, tools and WMI methods
    friend void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kNoInterface = "aucune interface de retroeclairage clavier detectee";
const std::string kCimMissing =
    " (Lenovo WMI : The 'Get-CimClass' command was found in the module 'CimCmdlets', but the module could not be "
    "loaded.)";

KeyboardState state(bool known, KeyboardSource source, std::uint8_t level, std::uint8_t max_level) {
    return KeyboardState{known, source, level, max_level};
}

const std::vector<KeyboardCase>& keyboard_cases() {
    using S = KeyboardSource;
    static const std::vector<KeyboardCase> cases = {
        {"no-interface", "read", Unavailable{kNoInterface}, kNoInterface},
        {"framework-folder-empty", "read", Unavailable{kNoInterface}, kNoInterface},
        {"framework-read-60", "read", state(true, S::Framework, 1, 2), "", false, false,
         "framework_tool.exe --kblight\n"},
        {"framework-read-spaced-80", "read", state(true, S::Framework, 2, 2), "", false, false,
         "framework_tool.exe --kblight\nqmk_hid.exe via --backlight\n"},
        {"framework-read-10", "read", state(true, S::Framework, 0, 2), "", false, false,
         "framework_tool.exe --kblight\n"},
        {"framework-write", "write", state(true, S::Framework, 1, 2), "", true, true,
         "framework_tool.exe --kblight\nframework_tool.exe --kblight 50\nframework_tool.exe --kblight\n"},
        {"framework-write-unconfirmed", "write", state(false, S::Framework, 2, 2),
         "commande Framework envoyee ; confirmation indisponible", true, false,
         "framework_tool.exe --kblight\nframework_tool.exe --kblight 100\nframework_tool.exe --kblight\n"},
        {"framework-write-not-taken", "write", state(true, S::Framework, 1, 2), "", true, false,
         "framework_tool.exe --kblight\nframework_tool.exe --kblight 100\nframework_tool.exe --kblight\n"},
        {"framework-write-above-max", "write", Unavailable{"niveau hors limites", true}, "niveau hors limites", false,
         false, "framework_tool.exe --kblight\n"},
        // The tool answers on its error stream only: taken with its output, and no failure.
        {"framework-write-error-stream", "write", state(true, S::Framework, 2, 2), "", true, true,
         "framework_tool.exe --kblight\nframework_tool.exe --kblight 100\nframework_tool.exe --kblight\n"},
        {"framework-write-below-zero", "write", Unavailable{"niveau hors limites", true}, "niveau hors limites", false,
         false, "framework_tool.exe --kblight\n"},
        {"thinkpad-not-ready", "read", Unavailable{kNoInterface + " (ThinkPad PM : retroeclairage non pret)"},
         kNoInterface + " (ThinkPad PM : retroeclairage non pret)"},
        {"thinkpad-read", "read", state(true, S::ThinkPadPm, 1, 2), ""},
        {"thinkpad-read-single-step", "read", state(true, S::ThinkPadPm, 1, 1), ""},
        {"thinkpad-read-maximum-field-5", "read", state(true, S::ThinkPadPm, 1, 2), ""},
        {"thinkpad-write", "write", state(true, S::ThinkPadPm, 2, 2), "", true, true, "ibmpmdrv 0x132\n"},
        {"thinkpad-write-upper-case-mode", "write", state(true, S::ThinkPadPm, 0, 2), "", true, true, "ibmpmdrv 0x0\n"},
        {"thinkpad-write-not-confirmed", "write", state(true, S::ThinkPadPm, 0, 2),
         "lecture de confirmation differente", true, false, "ibmpmdrv 0x1\n"},
        // The level read back (bits 3:0 = 15) is clamped to the maximum, as the first read was.
        {"thinkpad-write-read-back-above-max", "write", state(true, S::ThinkPadPm, 2, 2),
         "lecture de confirmation differente", true, false, "ibmpmdrv 0x1\n"},
        {"thinkpad-write-above-max", "write", Unavailable{"niveau hors limites", true}, "niveau hors limites"},
        {"thinkpad-write-below-zero", "write", Unavailable{"niveau hors limites", true}, "niveau hors limites"},
        {"hid-read", "read", state(true, S::Hid, 2, 2), ""},
        {"hid-write", "write", state(true, S::Hid, 1, 2), "", true, true, "hid laptop-controls write 03 28\n"},
        {"hid-write-feature-only", "write", state(true, S::Hid, 1, 1), "", true, true,
         "hid feature-only-keyboard feature 05 01\n"},
        {"hid-write-unconfirmed", "write", state(false, S::Hid, 2, 2),
         "etat HID non lisible (rapport de confirmation absent)", true, false,
         "hid output-only-keyboard write 00 64\n"},
        {"hid-write-not-taken", "write", state(true, S::Hid, 1, 2), "lecture de confirmation differente", true, false,
         "hid laptop-controls write 03 64\n"},
        // Every report refused: nothing applied, which the client reports with the script's reason;
        // the level read before the write is no longer known.
        {"hid-write-refused", "write", Unavailable{"aucun rapport HID accepte (erreur 31)"},
         "aucun rapport HID accepte (erreur 31)"},
        {"hid-two-collections", "write", state(true, S::Hid, 2, 2), "", true, true,
         "hid laptop-controls write 03 64\n"},
        // Set Level 0..10 in the last byte of a 3-byte output report, read back from four bits at
        // bit 28 of an 8-byte feature report, among feature reports 33 bytes long.
        {"hid-long-reports", "write", state(true, S::Hid, 2, 2), "", true, true,
         "hid long-report-controls write 0B 00 0A\n"},
        // Set Level as the third usage of a range 0x79..0x7E, 0..255: level 1 is 102.
        {"hid-usage-range", "write", state(true, S::Hid, 1, 2), "", true, true,
         "hid usage-range-controls write 21 00 00 66 00 00 00\n"},
        {"hid-bluetooth", "write", state(true, S::Hid, 2, 2), "", true, true, "hid bluetooth-keyboard write 03 02\n"},
        // Output 0..2, feature 0..100: level 1 is written as 1 and read back as 50.
        {"hid-split-ranges", "write", state(true, S::Hid, 1, 2), "", true, true,
         "hid split-range-controls write 07 01\n"},
        // The output report refused: level 2 goes in the feature report as 100, not as the
        // output's 2 (which reads back as level 1).
        {"hid-split-ranges-output-refused", "write", state(true, S::Hid, 2, 2), "", true, true,
         "hid split-range-controls feature 07 64\n"},
        {"thinkpad-control-fails", "read",
         Unavailable{kNoInterface + " (ThinkPad PM : DeviceIoControl 2238080 (erreur 6))"},
         kNoInterface + " (ThinkPad PM : DeviceIoControl 2238080 (erreur 6))"},
        {"hid-compilation-refused", "read",
         Unavailable{kNoInterface + " (HID : Cannot add type. Compilation errors occurred.)"},
         kNoInterface + " (HID : Cannot add type. Compilation errors occurred.)"},
        {"lenovo-wmi-commands-missing", "read", Unavailable{kNoInterface + kCimMissing}, kNoInterface + kCimMissing},
        {"hid-write-above-max", "write", Unavailable{"niveau hors limites", true}, "niveau hors limites"},
        {"lenovo-wmi-no-instance", "read", state(false, S::LenovoWmi, 0, 2), "instance WMI absente"},
        {"lenovo-wmi-write", "write", state(true, S::LenovoWmi, 1, 2), "", true, true,
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"
         "Invoke-CimMethod Set_Lighting_Current_Status Current_Brightness_Level=2:UInt32 Current_State_Type=0:UInt32 "
         "Lighting_ID=0:UInt32\n"
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"},
        {"lenovo-wmi-write-not-taken", "write", state(true, S::LenovoWmi, 1, 2), "", true, false,
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"
         "Invoke-CimMethod Set_Lighting_Current_Status Current_Brightness_Level=1:UInt32 Current_State_Type=0:UInt32 "
         "Lighting_ID=0:UInt32\n"
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"},
        {"lenovo-wmi-write-unconfirmed", "write", state(false, S::LenovoWmi, 2, 2),
         "commande WMI envoyee ; confirmation indisponible", true, false,
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"
         "Invoke-CimMethod Set_Lighting_Current_Status Current_Brightness_Level=3:UInt32 Current_State_Type=0:UInt32 "
         "Lighting_ID=0:UInt32\n"
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"},
        {"lenovo-wmi-write-above-max", "write", Unavailable{"niveau hors limites", true}, "niveau hors limites", false,
         false, "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"},
        // The system's French message, through the console's OEM code page, byte for byte.
        {"lenovo-wmi-french-failure", "read", state(false, S::LenovoWmi, 0, 2), "Accès refusé. ", false, false,
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"},
        {"lenovo-wmi-out-of-range", "read", state(false, S::LenovoWmi, 0, 2), "niveau WMI hors plage", false, false,
         "Invoke-CimMethod Get_Lighting_Current_Status Lighting_ID=0:UInt32\n"},
        {"first-back-end-wins", "read", state(true, S::ThinkPadPm, 2, 2), ""},
        // A back-end that fails before a usable one leaves its reason, which the client drops.
        {"framework-fails-then-thinkpad", "read", state(true, S::ThinkPadPm, 1, 2), "Framework : "},
    };
    return cases;
}

class KeyboardScript : public testing::TestWithParam<KeyboardCase> {};

// Each case run as the keyboard client runs the script (powershell.exe -File with its three
// parameters, in one of the three cultures): exit code 0 and one record, whose own level and
// maximum are already within range (the client's clamps would hide a script's otherwise).
TEST_P(KeyboardScript, ExitsWithZeroAndRepliesWithOneRecordThatTheClientChecks) {
    const KeyboardCase& c = GetParam();
    const std::string reply = output("keyboard/" + c.name + ".json");
    SCOPED_TRACE("reply: " + reply + "\nculture: " + output("keyboard/" + c.name + ".culture") +
                 "\nerrors: " + output("keyboard/" + c.name + ".stderr"));
    EXPECT_EQ(output("keyboard/" + c.name + ".exit"), "0");
    EXPECT_EQ(output("keyboard/" + c.name + ".refused"), "") << "calls that Windows PowerShell 5.1 refuses at binding";
    EXPECT_EQ(reply.find('\n'), reply.size() - 1) << "one line";

    const auto record = read_keyboard_json(reply);
    ASSERT_TRUE(record) << record.error();
    if (c.name == "framework-fails-then-thinkpad") {
        EXPECT_TRUE(record->reason.starts_with(c.reason)) << record->reason;
    } else {
        EXPECT_EQ(record->reason, c.reason);
    }
    EXPECT_EQ(record->applied, c.applied);
    const auto json = nlohmann::json::parse(reply, nullptr, false);
    ASSERT_TRUE(json.is_object() && json.contains("verified") && json["verified"].is_boolean());
    EXPECT_EQ(json["verified"].get<bool>(), c.verified);
    EXPECT_EQ(output("keyboard/" + c.name + ".calls"), c.calls);

    const auto checked = check_keyboard_reply(reply, c.mode);
    if (const auto* want = std::get_if<KeyboardState>(&c.expected)) {
        ASSERT_TRUE(checked) << checked.error().message;
        EXPECT_EQ(*checked, *want);
        EXPECT_EQ(json.value("known", !want->known), want->known);
        EXPECT_EQ(json.value("level", -1), want->level);
        EXPECT_EQ(json.value("max_level", -1), want->max_level);
    } else {
        const auto& refused = std::get<Unavailable>(c.expected);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().kind, HalError::Unavailable);
        EXPECT_EQ(checked.error().message, refused.message);
        EXPECT_EQ(json.value("known", !refused.known), refused.known);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardScript, testing::ValuesIn(keyboard_cases()),
                         [](const testing::TestParamInfo<KeyboardCase>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// One run as its own process, started the way the keyboard client starts it (-File, then the
// three parameters): the exit code and the bytes on standard output are the process's own.
TEST(KeyboardScriptProcess, WriteRequestStartedLikeTheClientRepliesOnStandardOutput) {
    const fs::path tools = g_work / "framework";
    fs::create_directories(tools);
    const fs::path tool = tools / "framework_tool.exe";
    {
        std::ofstream script(tool);
        script << "#!/bin/sh\n"
                  "cd \"$(dirname \"$0\")\"\n"
                  "echo \"$*\" >> calls.log\n"
                  "[ $# -gt 1 ] && echo \"$2\" > percent\n"
                  "echo \"Keyboard backlight: $(cat percent 2>/dev/null || echo 0)%\"\n";
    }
    fs::permissions(tool, fs::perms::owner_all);
    const std::vector<std::string> arguments = {
        "-NoProfile", "-NonInteractive", "-ExecutionPolicy",
        "Bypass",     "-File",           assets_folder() + "/keyboard-backlight.ps1",
        "-Mode",      "write",           "-Level",
        "2",          "-FrameworkDir",   tools.string()};
    // The modules of Windows PowerShell 5.1 that PowerShell 7 here lacks, for a #requires -Modules
    // (the harness lays them out).
    const char* modules = std::getenv("PSModulePath");
    const std::optional<std::string> saved = modules ? std::optional<std::string>(modules) : std::nullopt;
    ::setenv("PSModulePath", (harness().out / "windows-modules").c_str(), 1);
    const auto run = run_process(find_pwsh()->string(), arguments, {.time_limit = std::chrono::minutes(5)});
    if (saved) {
        ::setenv("PSModulePath", saved->c_str(), 1);
    } else {
        ::unsetenv("PSModulePath");
    }
    ASSERT_TRUE(run) << run.error().message;
    EXPECT_EQ(run->exit_code, 0u) << run->standard_error;
    EXPECT_EQ(run->standard_output,
              "{\"available\":true,\"known\":true,\"level\":2,\"max_level\":2,\"source\":\"framework\","
              "\"applied\":true,\"verified\":true,\"reason\":\"\"}\n");
    EXPECT_EQ(read_file(tools / "calls.log"), "--kblight\n--kblight 100\n--kblight\n");
    const auto checked = check_keyboard_reply(run->standard_output, "write");
    ASSERT_TRUE(checked) << checked.error().message;
    EXPECT_EQ(*checked, (KeyboardState{true, KeyboardSource::Framework, 2, 2}));
}

}  // namespace

int main(int argc, char** argv) {
    if (!find_pwsh()) {
        std::printf(
            "PowerShell script tests skipped: no pwsh (PowerShell 7 installs as a .NET global tool where the .NET SDK "
            "is present: bash scripts/setup-powershell.sh)\n");
        return kSkipped;
    }
    char folder[] = "/tmp/velarin-scripts-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    g_work = folder;
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0) {
        fs::remove_all(g_work);
    } else {
        std::printf("script outputs kept in %s\n", g_work.c_str());
    }
    return result;
}
