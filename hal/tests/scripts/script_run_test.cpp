// The script tests' own program: starts the harness once (script_harness.hpp), and checks both
// scripts against what Windows PowerShell 5.1 has (its grammar, its commands and types, the .NET
// Framework 4.8 overloads they call, the C# compiler of Add-Type) and the stand-ins against the
// faults planted for them. The runs on the recordings and cases are read by
// system_report_script_test.cpp and keyboard_script_test.cpp.
// Without PowerShell the program says so once and exits with 77, which CTest counts as skipped.
// VELARIN_SCRIPT_ASSETS names another folder of the two scripts (a copy with a planted fault, say)
// to test instead of assets/. The program works in a temporary folder of its own, which it leaves
// for good; it checks that nothing appeared in the checkout's folders meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "script_harness.hpp"
#include "velarin/hal/process.hpp"

namespace {

using namespace velarin::hal;
using namespace velarin::script_tests;

constexpr int kSkipped = 77;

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
// #requires, names compared as Windows compares them, the CIM model, 5.1's intrinsic members, a
// device's report descriptor...) and with a variant that is correct there: each fault is caught and
// each variant gives the script's own output (a line each: "caught, passes"), or, where the variant
// uses what the runs here cannot follow of Windows, has that named ("caught, not followed here:").
TEST(PowerShellScripts, PlantedFaultsAreCaughtAndCorrectVariantsPass) {
    const std::string planted = output("scripts-planted.txt");
    EXPECT_FALSE(planted.empty());
    std::istringstream lines(planted);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.ends_with(": caught, passes") ||
                    line.find(": caught, not followed here: ") != std::string::npos)
            << line;
    }
}

// What the runs here cannot follow of Windows (the character set Auto of the keyboard script's C#
// code, which .NET for Linux reads otherwise than the .NET Framework of Windows): neither script
// uses it, so that every run says what Windows would do.
TEST(PowerShellScripts, UseNothingTheRunsCannotFollow) {
    EXPECT_EQ(output("limits.txt"), "") << "the README's \"What it does not do\" lists these";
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
// The C# code is what the keyboard script's runs gave Add-Type (csharp/, a file per text), each
// compiled by itself as each Add-Type call compiles it.
TEST(PowerShellScripts, KeyboardCSharpCompilesAsCSharp5WithoutWarnings) {
    std::vector<fs::path> sources;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(harness().out / "csharp", ec)) sources.push_back(entry.path());
    ASSERT_FALSE(sources.empty()) << "no C# code reached Add-Type in the keyboard script's runs";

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
    const fs::path culture_rules = work_folder() / "culture.globalconfig";
    {
        std::ofstream config(culture_rules);
        config << "is_global = true\n";
        for (const char* rule : {"CA1304", "CA1310", "CA1311"}) {
            config << "dotnet_diagnostic." << rule << ".severity = warning\n";
        }
    }
    const auto compile = [&](const std::string& name, const std::vector<fs::path>& files) {
        const fs::path options = work_folder() / (name + ".rsp");
        {
            std::ofstream rsp(options);
            rsp << "-nologo\n-noconfig\n-nostdlib\n-langversion:5\n-warn:4\n-warnaserror+\n-target:library\n";
            rsp << "-out:\"" << (work_folder() / (name + ".dll")).string() << "\"\n";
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
    for (const auto& source : sources) {
        const auto compiled = compile(source.stem().string(), {source});
        ASSERT_TRUE(compiled) << compiled.error().message;
        EXPECT_EQ(compiled->exit_code, 0u) << compiled->standard_output << compiled->standard_error;
    }

    // The culture rules themselves, on a device path matched by a case mapping of the culture.
    const fs::path planted = work_folder() / "planted-culture.cs";
    std::ofstream(planted) << "public static class Planted { public static bool IsKeyboard(string path) "
                              "{ return path.ToLower().Contains(\"vid_048d\"); } }\n";
    const auto refused = compile("planted-culture", {planted});
    ASSERT_TRUE(refused) << refused.error().message;
    EXPECT_NE(refused->exit_code, 0u);
    EXPECT_NE(refused->standard_output.find("error CA1304: The behavior of 'string.ToLower()'"), std::string::npos)
        << refused->standard_output << refused->standard_error;
}

// The files of the checkout's folders that the runs could reach: its top folder, the scripts, the
// harness and the recordings.
std::set<std::string> checkout_files() {
    const fs::path root = fs::path(VELARIN_TESTDATA).parent_path();
    std::set<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) files.insert(entry.path().filename().string());
    for (const char* folder : {"assets", "hal/tests/scripts", "testdata/scripts"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder, ec)) {
            files.insert(fs::relative(entry.path(), root).string());
        }
    }
    return files;
}

// Nothing the tests start leaves a file in the checkout.
class CheckoutUntouched : public testing::Environment {
public:
    void SetUp() override { before_ = checkout_files(); }
    void TearDown() override {
        std::string added;
        for (const auto& file : checkout_files()) {
            if (!before_.contains(file)) added += " " + file;
        }
        EXPECT_EQ(added, "") << "files written in the checkout by the script tests";
    }

private:
    std::set<std::string> before_;
};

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
    set_work_folder(folder);
    // Taken while the caller's folder is still the working one.
    (void)assets_folder();
    if (::chdir(folder) != 0) {
        std::perror("chdir");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new CheckoutUntouched);
    const int result = RUN_ALL_TESTS();
    if (result == 0) {
        fs::remove_all(folder);
    } else {
        std::printf("script outputs kept in %s\n", folder);
    }
    return result;
}
