# Runs the two PowerShell scripts of assets/ against recorded Windows answers, in one PowerShell
# process (each start costs seconds), and writes what they printed for the library to read back:
#   parse.txt                       parser errors and syntax Windows PowerShell 5.1 lacks (empty: none)
#   commands.txt                    commands, parameters, types and static members Windows
#                                   PowerShell 5.1 lacks (empty: none)
#   commands-planted.txt            what that check says of a sample of such calls
#   system-report/CASE.json         the report printed for testdata/scripts/system-report/CASE.ps1,
#                                   as the bytes a French Windows console would carry (see below)
#   system-report/CASE.strict.json  the same run under Set-StrictMode 2 (full machine only)
#   keyboard/CASE.json              the reply line of the keyboard script for the case of that name
#   keyboard/CASE.exit              its exit code
#   keyboard/CASE.calls             what it asked of the fake devices, tools and WMI, one per line
#   keyboard-rules.txt              level rules that gave another value than expected (empty: none)
#   csharp/*.cs                     the C# sources the keyboard script compiles with Add-Type
# A fault of the harness itself ends it with a non-zero exit code.
#
# The keyboard script's C# code reaches fake devices through the stand-in libraries of
# fake_win32.c: LD_LIBRARY_PATH must name their folder and VELARIN_FAKE_DEVICES a folder of
# their state when this starts.
param(
    [Parameter(Mandatory)][string]$Assets,
    [Parameter(Mandatory)][string]$Fixtures,
    [Parameter(Mandatory)][string]$Out
)
$ErrorActionPreference = 'Stop'
$utf8 = [System.Text.UTF8Encoding]::new($false)
$devices = $env:VELARIN_FAKE_DEVICES
if ([string]::IsNullOrEmpty($devices) -or -not [System.IO.Directory]::Exists($devices)) {
    throw 'VELARIN_FAKE_DEVICES must name an existing folder'
}
foreach ($folder in 'system-report', 'keyboard') { $null = [System.IO.Directory]::CreateDirectory((Join-Path $Out $folder)) }
$reportPath = Join-Path $Assets 'system-report.ps1'
$keyboardPath = Join-Path $Assets 'keyboard-backlight.ps1'

function Write-Text([string]$Path, [string]$Text) { [System.IO.File]::WriteAllText($Path, $Text, $utf8) }

# ---- Parsing ------------------------------------------------------------------------------------

# Syntax that PowerShell 7 parses but Windows PowerShell 5.1 does not.
function Find-NewSyntax($Ast, $Tokens) {
    $kinds = 'QuestionQuestion', 'QuestionQuestionEquals', 'QuestionDot', 'QuestionLBracket', 'AndAnd', 'OrOr'
    foreach ($t in $Tokens) {
        if ($kinds -contains [string]$t.Kind) { "line $($t.Extent.StartLineNumber): '$($t.Text)' needs PowerShell 7" }
    }
    $newer = [System.Management.Automation.Language.TernaryExpressionAst], [System.Management.Automation.Language.PipelineChainAst]
    foreach ($found in $Ast.FindAll({ param($a) $newer -contains $a.GetType() }, $true)) {
        "line $($found.Extent.StartLineNumber): '$($found.Extent.Text)' needs PowerShell 7"
    }
}

$parseProblems = [System.Collections.Generic.List[string]]::new()
# The report is run as -Command text, the keyboard script with -File.
$reportText = [System.IO.File]::ReadAllText($reportPath, $utf8)
$tokens = $null; $errors = $null
$reportAst = [System.Management.Automation.Language.Parser]::ParseInput($reportText, [ref]$tokens, [ref]$errors)
foreach ($e in $errors) { $parseProblems.Add("system-report.ps1 line $($e.Extent.StartLineNumber): $($e.Message)") }
foreach ($p in Find-NewSyntax $reportAst $tokens) { $parseProblems.Add("system-report.ps1 $p") }
$keyboardAst = [System.Management.Automation.Language.Parser]::ParseFile($keyboardPath, [ref]$tokens, [ref]$errors)
foreach ($e in $errors) { $parseProblems.Add("keyboard-backlight.ps1 line $($e.Extent.StartLineNumber): $($e.Message)") }
foreach ($p in Find-NewSyntax $keyboardAst $tokens) { $parseProblems.Add("keyboard-backlight.ps1 $p") }
Write-Text (Join-Path $Out 'parse.txt') (($parseProblems | ForEach-Object { "$_`n" }) -join '')

# Commands and parameters that PowerShell 7 has but Windows PowerShell 5.1 does not: every command
# called by name is one of the script's own functions or one of the table's, and every parameter
# named is one of that command's there, or a common parameter, written in full (no abbreviation,
# no alias). Arguments passed by splatting are not seen.
$windowsCommands = Import-PowerShellDataFile -LiteralPath (Join-Path $Fixtures 'windows-powershell-commands.psd1')
function Find-NewCommands($Ast) {
    $own = @(foreach ($f in $Ast.FindAll({ param($a) $a -is [System.Management.Automation.Language.FunctionDefinitionAst] }, $true)) { $f.Name })
    foreach ($command in $Ast.FindAll({ param($a) $a -is [System.Management.Automation.Language.CommandAst] }, $true)) {
        $name = $command.GetCommandName()
        if ($null -eq $name -or $own -contains $name) { continue }  # a program run by path, or the script's own
        $line = $command.Extent.StartLineNumber
        $known = $windowsCommands.Commands[$name]
        if ($null -eq $known) {
            "line ${line}: '$name' is not a Windows PowerShell 5.1 command of the table"
            continue
        }
        foreach ($element in $command.CommandElements) {
            if ($element -isnot [System.Management.Automation.Language.CommandParameterAst]) { continue }
            $parameter = $element.ParameterName
            if ($known -notcontains $parameter -and $windowsCommands.CommonParameters -notcontains $parameter) {
                "line ${line}: $name has no parameter -$parameter in Windows PowerShell 5.1"
            }
        }
    }
}

# The same for .NET: every type named ([type], a cast, a parameter's type, an attribute) is the
# script's own (compiled by it with Add-Type) or one of the table's, and every static member used
# ([type]::Member) one of that type's there.
function Find-NewTypes($Ast) {
    $text = $Ast.Extent.Text
    $typeNames = $Ast.FindAll({ param($a)
            $a -is [System.Management.Automation.Language.TypeExpressionAst] -or
            $a -is [System.Management.Automation.Language.TypeConstraintAst] -or
            $a -is [System.Management.Automation.Language.AttributeAst] }, $true)
    foreach ($found in $typeNames) {
        $pending = [System.Collections.Generic.Queue[object]]::new()
        $pending.Enqueue($found.TypeName)
        while ($pending.Count -gt 0) {
            $typeName = $pending.Dequeue()
            if ($typeName -is [System.Management.Automation.Language.ArrayTypeName]) { $pending.Enqueue($typeName.ElementType); continue }
            if ($typeName -is [System.Management.Automation.Language.GenericTypeName]) {
                $pending.Enqueue($typeName.TypeName)
                foreach ($argument in $typeName.GenericArguments) { $pending.Enqueue($argument) }
                continue
            }
            $name = $typeName.FullName
            if ($null -ne $windowsCommands.Types[$name] -or $text -match "\b(class|struct|enum)\s+$([regex]::Escape($name))\b") { continue }
            "line $($found.Extent.StartLineNumber): type [$name] is not a Windows PowerShell 5.1 type of the table"
        }
    }
    $members = $Ast.FindAll({ param($a) $a -is [System.Management.Automation.Language.MemberExpressionAst] -and $a.Static }, $true)
    foreach ($member in $members) {
        $known = $windowsCommands.Types[$member.Expression.TypeName.FullName]
        if ($null -eq $known -or $member.Member -isnot [System.Management.Automation.Language.StringConstantExpressionAst]) { continue }
        if ($known -notcontains $member.Member.Value) {
            "line $($member.Extent.StartLineNumber): [$($member.Expression.TypeName.FullName)]::$($member.Member.Value) is not in Windows PowerShell 5.1 (not in the table)"
        }
    }
}

$commandProblems = [System.Collections.Generic.List[string]]::new()
foreach ($p in @(Find-NewCommands $reportAst) + @(Find-NewTypes $reportAst)) { $commandProblems.Add("system-report.ps1 $p") }
foreach ($p in @(Find-NewCommands $keyboardAst) + @(Find-NewTypes $keyboardAst)) { $commandProblems.Add("keyboard-backlight.ps1 $p") }
Write-Text (Join-Path $Out 'commands.txt') (($commandProblems | ForEach-Object { "$_`n" }) -join '')

# The same check on calls that only PowerShell 7 accepts, beside some that 5.1 takes too.
$planted = @'
function Get-Own { param($Anything) }
Get-Own -Anything 1
$json = ConvertTo-Json -InputObject $x -Depth 3 -Compress -EscapeHandling EscapeNonAscii
$all = Get-ChildItem -LiteralPath $folder -ErrorAction SilentlyContinue | ForEach-Object -Parallel { $_ }
$path = Join-Path -Path 'a' -ChildPath 'b' -AdditionalChildPath 'c'
$first = Select-Object -InputObject $x -First 1 -Fir 2
Get-Error
& $program --help
$count = [uint]$x + [uint32]$y + [Math]::Clamp($z, 0, 3)
$half = [Math]::Round($w, [MidpointRounding]::ToZero) + [Math]::Round($w, [MidpointRounding]::ToEven)
$lines = [System.Collections.Generic.List[System.Text.Json.JsonElement]]::new()
'@
$plantedAst = [System.Management.Automation.Language.Parser]::ParseInput($planted, [ref]$tokens, [ref]$errors)
$plantedProblems = @(Find-NewCommands $plantedAst) + @(Find-NewTypes $plantedAst)
Write-Text (Join-Path $Out 'commands-planted.txt') (($plantedProblems | ForEach-Object { "$_`n" }) -join '')

# ---- Fakes --------------------------------------------------------------------------------------

Import-Module (Join-Path $PSScriptRoot 'WindowsFakes.psm1') -ArgumentList (Join-Path $Fixtures 'windows-classes.psd1')

# Runs a script block with the console's output captured; returns what was written there.
function Invoke-Captured([scriptblock]$Action) {
    $writer = [System.IO.StringWriter]::new()
    $console = [Console]::Out
    [Console]::SetOut($writer)
    try { & $Action } finally { [Console]::SetOut($console) }
    return $writer.ToString()
}

# Windows PowerShell started with its output sent to a pipe writes through the console's code page,
# the OEM one of the system's language: 850 on the French Windows of the recordings, which has no
# place for most characters and turns the others into bytes that are not UTF-8. Only what the
# script sets [Console]::OutputEncoding to changes that. The report is run with that code page in
# place and its text turned into the bytes that encoding gives.
$oemCodePage = [System.Text.Encoding]::GetEncoding(850)
function Invoke-CapturedBytes([scriptblock]$Action) {
    $before = [Console]::OutputEncoding
    [Console]::OutputEncoding = $oemCodePage
    try {
        $text = Invoke-Captured $Action
        return , [Console]::OutputEncoding.GetBytes($text)
    } finally { [Console]::OutputEncoding = $before }
}

# ---- System report ------------------------------------------------------------------------------

$recordings = [System.IO.Directory]::GetFiles((Join-Path $Fixtures 'system-report'), '*.ps1') | Sort-Object
foreach ($recording in $recordings) {
    $case = [System.IO.Path]::GetFileNameWithoutExtension($recording)
    foreach ($strict in $false, $true) {
        if ($strict -and $case -ne 'full-machine') { continue }
        Use-Machine (& $recording)
        $bytes = Invoke-CapturedBytes {
            # A child scope, so that nothing the script sets outlives the case; -Command runs it whole.
            & {
                if ($strict) { Set-StrictMode -Version 2.0 }
                . ([scriptblock]::Create($reportText))
            }
        }
        $name = if ($strict) { "$case.strict" } else { $case }
        [System.IO.File]::WriteAllBytes((Join-Path $Out "system-report/$name.json"), $bytes)
        Write-Text (Join-Path $Out "system-report/$name.calls") ((Get-FakeCalls | ForEach-Object { "$_`n" }) -join '')
    }
}

# ---- Keyboard script ----------------------------------------------------------------------------

# A Framework tool: prints its template with {} replaced by the current percent; called with one
# more argument than a read takes, it sets that percent first (unless stuck). Every call is logged.
# NotExecutable leaves the file without its execute permission, so that starting it fails.
function New-FrameworkTool([string]$Folder, [string]$Name, [hashtable]$Tool) {
    $readArguments = if ($Name -eq 'framework_tool.exe') { 1 } else { 2 }
    $path = Join-Path $Folder $Name
    Write-Text "$path.out" $Tool.Output
    Write-Text "$path.percent" ([string]$Tool.Percent)
    if ($null -ne $Tool.OutputAfterSet) { Write-Text "$path.after" $Tool.OutputAfterSet }
    Write-Text $path @"
#!/bin/sh
tool="`$0"
echo "`$(basename "`$tool") `$*" >> "`$(dirname "`$tool")/calls.log"
if [ `$# -gt $readArguments ]; then
  eval "last=\`${`$#}"
  [ -n "$(if ($Tool.Stuck) { 'stuck' })" ] || echo "`$last" > "`$tool.percent"
  [ -e "`$tool.after" ] && cp "`$tool.after" "`$tool.out"
fi
sed "s/{}/`$(cat "`$tool.percent")/" "`$tool.out"
"@
    $mode = if ($Tool.NotExecutable) { 'UserRead, UserWrite' } else { 'UserRead, UserWrite, UserExecute' }
    [System.IO.File]::SetUnixFileMode($path, [System.IO.UnixFileMode]$mode)
}

# Each case: Mode and Level as the client passes them; Framework: the tools in the -FrameworkDir
# folder (an empty table for an empty folder, absent for no folder); ThinkPad: the driver's state
# word (Stuck: set calls change nothing); Hid: the fake HID device's settings; Lenovo: the WMI
# class with one instance at that level (Instances 0: the class without instance).
$keyboardCases = @(
    @{ Name = 'no-interface'; Mode = 'read' }
    @{ Name = 'framework-folder-empty'; Mode = 'read'; Framework = @{} }
    @{ Name = 'framework-read-60'; Mode = 'read'; Framework = @{ 'framework_tool.exe' = @{ Output = 'Keyboard backlight: {}%'; Percent = 60 } } }
    @{ Name = 'framework-read-spaced-80'; Mode = 'read'; Framework = @{
            'framework_tool.exe' = @{ Output = 'Keyboard backlight not supported on this platform'; Percent = 0 }
            'qmk_hid.exe' = @{ Output = 'Backlight brightness: {} %'; Percent = 80 } } }
    @{ Name = 'framework-read-10'; Mode = 'read'; Framework = @{ 'framework_tool.exe' = @{ Output = '{}%'; Percent = 10 } } }
    @{ Name = 'framework-write'; Mode = 'write'; Level = 1; Framework = @{ 'framework_tool.exe' = @{ Output = 'Keyboard backlight: {}%'; Percent = 100 } } }
    @{ Name = 'framework-write-unconfirmed'; Mode = 'write'; Level = 2; Framework = @{
            'framework_tool.exe' = @{ Output = 'Keyboard backlight: {}%'; Percent = 0; OutputAfterSet = 'EC busy' } } }
    @{ Name = 'framework-write-above-max'; Mode = 'write'; Level = 3; Framework = @{ 'framework_tool.exe' = @{ Output = '{}%'; Percent = 50 } } }
    @{ Name = 'thinkpad-not-ready'; Mode = 'read'; ThinkPad = 0x00000201 }
    @{ Name = 'thinkpad-read'; Mode = 'read'; ThinkPad = 0x00050201 }
    @{ Name = 'thinkpad-read-single-step'; Mode = 'read'; ThinkPad = 0x00050003 }
    @{ Name = 'thinkpad-write'; Mode = 'write'; Level = 2; ThinkPad = 0x00250230 }
    @{ Name = 'thinkpad-write-upper-case-mode'; Mode = 'WRITE'; Level = 0; ThinkPad = 0x00050202 }
    @{ Name = 'thinkpad-write-not-confirmed'; Mode = 'write'; Level = 1; ThinkPad = 0x00050200; Stuck = $true }
    @{ Name = 'thinkpad-write-above-max'; Mode = 'write'; Level = 2; ThinkPad = 0x00050101 }
    @{ Name = 'hid-read'; Mode = 'read'; Hid = @{ min = 0; max = 100; output = 0; feature = 0; value = 67 } }
    @{ Name = 'hid-write'; Mode = 'write'; Level = 1; Hid = @{ min = 0; max = 100; output = 3; feature = 3; value = 100 } }
    @{ Name = 'hid-write-feature-only'; Mode = 'write'; Level = 1; Hid = @{ min = 0; max = 1; output = -1; feature = 5; value = 0 } }
    @{ Name = 'hid-write-unconfirmed'; Mode = 'write'; Level = 2; Hid = @{ min = 0; max = 100; output = 0; feature = -1; value = 0 } }
    @{ Name = 'lenovo-wmi-no-instance'; Mode = 'read'; Lenovo = @{ Instances = 0 } }
    @{ Name = 'lenovo-wmi-write'; Mode = 'write'; Level = 1; Lenovo = @{ Level = 3 } }
    @{ Name = 'lenovo-wmi-out-of-range'; Mode = 'read'; Lenovo = @{ Level = 7 } }
    @{ Name = 'first-back-end-wins'; Mode = 'read'; ThinkPad = 0x00050202; Lenovo = @{ Level = 1 } }
    @{ Name = 'framework-fails-then-thinkpad'; Mode = 'read'; ThinkPad = 0x00050201; Framework = @{
            'framework_tool.exe' = @{ Output = '{}%'; Percent = 50; NotExecutable = $true } } }
)

$work = Join-Path $Out 'work'
foreach ($case in $keyboardCases) {
    foreach ($file in [System.IO.Directory]::GetFiles($devices)) { [System.IO.File]::Delete($file) }
    if ($null -ne $case.ThinkPad) {
        Write-Text (Join-Path $devices 'ibmpmdrv') ('{0:x}' -f $case.ThinkPad)
        if ($case.Stuck) { Write-Text (Join-Path $devices 'ibmpmdrv.stuck') '' }
    }
    if ($null -ne $case.Hid) {
        Write-Text (Join-Path $devices 'hid') (($case.Hid.Keys | Sort-Object | ForEach-Object { "$_ $($case.Hid[$_])`n" }) -join '')
    }
    $recording = @{ Cim = @{} }
    if ($null -ne $case.Lenovo) {
        $instances = @()
        if ($case.Lenovo.Instances -ne 0) { $instances = @(@{ InstanceName = 'ACPI\PNP0C14\0_0'; Active = $true }) }
        $recording.Cim['root/WMI:LENOVO_LIGHTING_METHOD'] = $instances
        $recording.Lenovo = @{ Level = $case.Lenovo.Level }
    }
    Use-Machine $recording

    $frameworkDir = ''
    if ($null -ne $case.Framework) {
        $frameworkDir = [System.IO.Directory]::CreateDirectory((Join-Path $work "$($case.Name)/framework")).FullName
        foreach ($tool in $case.Framework.Keys) { New-FrameworkTool $frameworkDir $tool $case.Framework[$tool] }
    }
    $arguments = @{ Mode = $case.Mode; Level = [int]$case.Level; FrameworkDir = $frameworkDir }

    $global:LASTEXITCODE = -1
    $failure = ''
    $reply = Invoke-Captured {
        try { & $keyboardPath @arguments } catch { $failure = "uncaught: $_" }
    }
    $exit = if ($failure) { $failure } else { [string]$global:LASTEXITCODE }

    $calls = [System.Collections.Generic.List[string]]::new()
    foreach ($log in 'ibmpmdrv.log', 'hid.log') {
        $path = Join-Path $devices $log
        if ([System.IO.File]::Exists($path)) { foreach ($l in [System.IO.File]::ReadAllLines($path)) { $calls.Add("$($log.Split('.')[0]) $l") } }
    }
    if ($frameworkDir -and [System.IO.File]::Exists((Join-Path $frameworkDir 'calls.log'))) {
        foreach ($l in [System.IO.File]::ReadAllLines((Join-Path $frameworkDir 'calls.log'))) { $calls.Add($l) }
    }
    foreach ($c in Get-FakeCalls) { if ($c -like 'Invoke-CimMethod*') { $calls.Add($c) } }

    $base = Join-Path $Out "keyboard/$($case.Name)"
    Write-Text "$base.json" $reply
    Write-Text "$base.exit" $exit
    Write-Text "$base.calls" (($calls | ForEach-Object { "$_`n" }) -join '')
}

# ---- Keyboard level rules -----------------------------------------------------------------------

# The script's own functions and classes, taken from its text.
foreach ($f in $keyboardAst.FindAll({ param($a) $a -is [System.Management.Automation.Language.FunctionDefinitionAst] }, $true)) {
    if ($f.Name -in 'Get-Percent', 'Get-FrameworkLevel', 'Get-FrameworkPercent') { . ([scriptblock]::Create($f.Extent.Text)) }
}
# The C# sources are also written out for a compilation as Windows PowerShell 5.1 makes it.
$null = [System.IO.Directory]::CreateDirectory((Join-Path $Out 'csharp'))
foreach ($a in $keyboardAst.FindAll({ param($a) $a -is [System.Management.Automation.Language.AssignmentStatementAst] }, $true)) {
    if ([string]$a.Left -in '$thinkPadSource', '$hidSource') {
        $source = $a.Right.Expression.Value
        Add-Type -TypeDefinition $source -Language CSharp
        Write-Text (Join-Path $Out "csharp/$(([string]$a.Left).TrimStart('$')).cs") $source
    }
}

$rules = @(
    @{ Rule = { Get-Percent 'Current: 60%' }; Expected = 60 }
    @{ Rule = { Get-Percent 'level 80 %' }; Expected = 80 }
    @{ Rule = { Get-Percent "1234%`n" }; Expected = 234 }
    @{ Rule = { Get-Percent 'no backlight' }; Expected = $null }
    @{ Rule = { Get-FrameworkLevel 75 }; Expected = 2 }
    @{ Rule = { Get-FrameworkLevel 74 }; Expected = 1 }
    @{ Rule = { Get-FrameworkLevel 25 }; Expected = 1 }
    @{ Rule = { Get-FrameworkLevel 24 }; Expected = 0 }
    @{ Rule = { (0..2 | ForEach-Object { Get-FrameworkPercent $_ }) -join ',' }; Expected = '0,50,100' }
    @{ Rule = { [TpKbBacklight]::Level(0x00050201) }; Expected = 1 }
    @{ Rule = { [TpKbBacklight]::MaxLevel(0x00050201) }; Expected = 2 }
    @{ Rule = { [TpKbBacklight]::MaxLevel(0x00050001) }; Expected = 1 }
    @{ Rule = { [TpKbBacklight]::MaxLevel(0x00050F01) }; Expected = 2 }
    @{ Rule = { [TpKbBacklight]::Level(0x00050203) }; Expected = 2 }
    @{ Rule = { [TpKbBacklight]::IsReady(0x00040201) }; Expected = $false }
    @{ Rule = { [TpKbBacklight]::SetInput(0x00250230, 2) }; Expected = 0x132 }
    @{ Rule = { [TpKbBacklight]::SetInput(0x00050230, 1) }; Expected = 0x31 }
    @{ Rule = { [HidKbBacklight]::MaxLevelFor(0, 100) }; Expected = 2 }
    @{ Rule = { [HidKbBacklight]::MaxLevelFor(0, 1) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::RawFor(1, 0, 100, 2) }; Expected = 40 }
    @{ Rule = { [HidKbBacklight]::RawFor(2, 0, 100, 2) }; Expected = 100 }
    @{ Rule = { [HidKbBacklight]::RawFor(0, 0, 100, 2) }; Expected = 0 }
    @{ Rule = { [HidKbBacklight]::RawFor(0, 1, 3, 2) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::RawFor(1, 0, 2, 2) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::RawFor(1, 0, 1, 1) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::Normalize(67, 0, 100, 2) }; Expected = 2 }
    @{ Rule = { [HidKbBacklight]::Normalize(66, 0, 100, 2) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::Normalize(0, 0, 100, 2) }; Expected = 0 }
    @{ Rule = { [HidKbBacklight]::Normalize(1, 0, 1, 1) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::Normalize(-3, -5, 5, 2) }; Expected = 0 }
)
$wrong = foreach ($r in $rules) {
    $got = & $r.Rule
    $same = if ($null -eq $r.Expected) { $null -eq $got } else { $null -ne $got -and "$got" -ceq "$($r.Expected)" }
    if (-not $same) { "$($r.Rule.ToString().Trim()): got '$got', expected '$($r.Expected)'`n" }
}
Write-Text (Join-Path $Out 'keyboard-rules.txt') (@($wrong) -join '')
Write-Text (Join-Path $Out 'done') ''
