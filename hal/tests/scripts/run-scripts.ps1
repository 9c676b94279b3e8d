# Runs the two PowerShell scripts of assets/ against recorded Windows answers and writes what they
# printed for the library to read back:
#   parse.txt                       parser errors, syntax Windows PowerShell 5.1 lacks and #requires
#                                   it does not meet (empty: none)
#   grammar-planted.txt             for each construct of that check, whether its planted case is found
#   commands.txt                    commands, parameters, types and static members Windows
#                                   PowerShell 5.1 lacks (empty: none)
#   commands-planted.txt            what that check says of a sample of such calls
#   fakes.txt                       parameters of 5.1's commands that their stand-ins lack, or
#                                   have beyond them (empty: none)
#   members.txt                     .NET overloads the scripts choose that .NET Framework 4.8 lacks
#                                   or that follow the machine's culture, and method call sites no
#                                   recording runs (empty: none)
#   members-planted.txt             what that check says of a sample of such calls
#   binding-planted.txt             what the runs' stand-ins of the commands (built-in or faked)
#                                   refuse of a sample of calls that only PowerShell 7 binds
#   win32-planted.txt               for each rule of the Win32 stand-ins, whether the keyboard
#                                   script with a call that breaks it planted is caught
#   scripts-planted.txt             for each rule of the stand-ins and of 5.1's engine, whether a copy
#                                   of a script with a fault planted is caught and one with a correct
#                                   variant passes (planted/ holds their runs)
#   system-report/CASE.RUN.*        the run of the report for testdata/scripts/system-report/CASE.ps1
#                                   (RUN: invariant, fr-FR, fi-FI, fr-FR.Paris): .json its standard
#                                   output (the bytes a French Windows console would carry), .exit
#                                   its exit code, .calls what it asked of the fakes, .stderr its
#                                   errors, .refused the calls 5.1 would refuse at binding and what
#                                   reaches ConvertTo-Json that 5.1 writes otherwise
#   system-report/full-machine.process.*  the full machine's report in French, started in its own
#                                   process with the desktop program's command line
#   system-report/CASE.strict.json  the full machine's report under Set-StrictMode 2
#   keyboard/CASE.*                 the same for the keyboard script's case of that name, in one of
#                                   the cultures (.culture); .calls holds what reached the fake
#                                   devices, tools and WMI methods
#   keyboard-rules.txt              level rules that gave another value than expected (empty: none)
#   limits.txt                      what the scripts use that the runs here cannot follow of Windows
#                                   (empty: none)
#   csharp/*.cs                     the C# code the keyboard script's runs give Add-Type, a file
#                                   per text
# A fault of the harness itself ends it with a non-zero exit code.
#
# The keyboard script's C# code reaches fake devices through the stand-in libraries of
# fake_kernel32.c, fake_setupapi.c and fake_hid.c: LD_LIBRARY_PATH must name their folder when
# this starts. -PowerShell is the program started for the processes of the runs (this one's,
# normally).
param(
    [Parameter(Mandatory)][string]$Assets,
    [Parameter(Mandatory)][string]$Fixtures,
    [Parameter(Mandatory)][string]$Out,
    [Parameter(Mandatory)][string]$PowerShell,
    # Internal: the run that writes the member trace (members-trace.ps1).
    [switch]$TraceMembers,
    # Internal: the runs of one culture (runs.ps1).
    [string]$Batch
)
# PowerShell decides whether a method call is traced when it first binds the call, once for the
# whole process: the trace is on from the very start of the process that writes it.
if ($TraceMembers) {
    Set-TraceSource -Name MethodInvocation -Option All -FilePath ([System.IO.Path]::Combine($Out, 'members.trace'))
    Add-Type -TypeDefinition 'public static class VelarinTraceMark { public static void Script() { } public static void Harness() { } public static void Planted() { } }'
}
$ErrorActionPreference = 'Stop'
$utf8 = [System.Text.UTF8Encoding]::new($false)
foreach ($folder in 'system-report', 'keyboard') { $null = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($Out, $folder)) }
$reportPath = [System.IO.Path]::Combine($Assets, 'system-report.ps1')
$keyboardPath = [System.IO.Path]::Combine($Assets, 'keyboard-backlight.ps1')

function Write-Text([string]$Path, [string]$Text) { [System.IO.File]::WriteAllText($Path, $Text, $utf8) }
# The scripts' texts, for the checks (the report is run as -Command text, the keyboard script
# with -File).
$reportText = [System.IO.File]::ReadAllText($reportPath, $utf8)
$keyboardText = [System.IO.File]::ReadAllText($keyboardPath, $utf8)

# A table of testdata/scripts (a data file of this project's own) read as PowerShell runs a script:
# several times faster than Import-PowerShellDataFile's checked reading, in every process.
function Read-Table([string]$Path) { return & ([scriptblock]::Create([System.IO.File]::ReadAllText($Path))) }
$windowsCommands = Read-Table ([System.IO.Path]::Combine($Fixtures, 'windows-powershell-commands.psd1'))

# The parts, each in a file of its own beside this one (README.md maps them), dot-sourced here in
# the order they run. The batches and the trace are this script again, with -Batch or -TraceMembers;
# the main process starts them as soon as what they read is written, then does its own work.
$harnessPath = $PSCommandPath
$main = -not $TraceMembers -and -not $Batch

# A start-up hook of .NET puts the console in the OEM code page 850 of a French Windows before
# PowerShell starts: until the script changes it, that is what its output goes through, as on
# Windows; and the C# code the scripts compile finds its DLLs as Windows' loader finds them
# (WindowsFakes/Names.cs). Its assembly also carries the fakes' readers (WindowsFakes/*.cs), so
# that the processes of the runs have them from the start; the main process compiles it once.
$hook = [System.IO.Path]::Combine($Out, 'hook/StartupHook.dll')
if ($main) {
    $null = [System.IO.Directory]::CreateDirectory((Split-Path $hook))
    $hookSource = [System.IO.Path]::Combine($Out, 'hook/StartupHook.cs')
    Write-Text $hookSource @'
using System;
using System.Text;
internal static class StartupHook
{
    public static void Initialize()
    {
        Encoding.RegisterProvider(CodePagesEncodingProvider.Instance);
        Console.OutputEncoding = Encoding.GetEncoding(850);
        AppDomain.CurrentDomain.AssemblyLoad += (sender, loaded) => VelarinFakes.WindowsNames.FollowLibraryNames(loaded.LoadedAssembly);
    }
}
'@
    # The fakes' readers include one of C# code (Imports.cs), which needs the compiler's own
    # assemblies beside those Add-Type gives by default (which naming any replaces).
    $references = @([System.IO.Directory]::GetFiles([System.IO.Path]::Combine($PSHOME, 'ref'), '*.dll')) + @([psobject].Assembly.Location, 'Microsoft.CodeAnalysis', 'Microsoft.CodeAnalysis.CSharp')
    Add-Type -OutputAssembly $hook -OutputType Library -Path (@($hookSource) + [System.IO.Directory]::GetFiles([System.IO.Path]::Combine($PSScriptRoot, 'WindowsFakes'), '*.cs')) `
        -ReferencedAssemblies $references -CompilerOptions '-nowarn:CS1701'
    Add-Type -Path $hook
}

# Runs a script block with the console's output captured; returns what was written there.
function Invoke-Captured([scriptblock]$Action) {
    $writer = [System.IO.StringWriter]::new()
    $console = [Console]::Out
    [Console]::SetOut($writer)
    try { $null = & $Action } finally { [Console]::SetOut($console) }
    return $writer.ToString()
}

. "$PSScriptRoot/cases.ps1"
if (-not $TraceMembers) {
    . "$PSScriptRoot/windows-engine.ps1"
    . "$PSScriptRoot/runs.ps1"
}
if ($main) { . "$PSScriptRoot/processes.ps1" }

# The fakes of the Windows-only commands, in every process.
$classesPath = [System.IO.Path]::Combine($Fixtures, 'windows-classes.psd1')
Import-Module ([System.IO.Path]::Combine($PSScriptRoot, 'WindowsFakes/WindowsFakes.psd1')) -ArgumentList $classesPath

. "$PSScriptRoot/members-trace.ps1"
if ($TraceMembers) {
    Invoke-MemberTrace
    exit 0
}

. "$PSScriptRoot/binding.ps1"
. "$PSScriptRoot/win32-planted.ps1"
. "$PSScriptRoot/planted-scripts.ps1"
if ($Batch) {
    Invoke-Batches $Batch
    # Then the stand-ins' own tests and the keyboard script's rules, in the Finnish culture.
    if ($Batch -eq $batches['fi-FI'].Process) {
        . "$PSScriptRoot/keyboard-rules.ps1"
        Write-BindingPlanted
        Write-Text ([System.IO.Path]::Combine($Out, 'win32-planted.txt')) (@(Test-Win32Planted) -join '')
    }
    exit 0
}

# The main process: its own checks while the others run, then what reads their outputs.
. "$PSScriptRoot/check-grammar.ps1"
. "$PSScriptRoot/check-commands.ps1"
. "$PSScriptRoot/limits.ps1"
Wait-ScriptRuns
. "$PSScriptRoot/members-check.ps1"
Write-PlantedScripts
Write-Text ([System.IO.Path]::Combine($Out, 'done')) ''
