# Runs the two PowerShell scripts of assets/ against recorded Windows answers and writes what they
# printed for the library to read back:
#   parse.txt                       parser errors and syntax Windows PowerShell 5.1 lacks (empty: none)
#   grammar-planted.txt             for each construct of that check, whether its planted case is found
#   commands.txt                    commands, parameters, types and static members Windows
#                                   PowerShell 5.1 lacks (empty: none)
#   commands-planted.txt            what that check says of a sample of such calls
#   members.txt                     .NET overloads the scripts choose that .NET Framework 4.8 lacks
#                                   or that follow the machine's culture, and method call sites no
#                                   recording runs (empty: none)
#   members-planted.txt             what that check says of a sample of such calls
#   binding-planted.txt             what the runs' stand-ins of the commands (built-in or faked)
#                                   refuse of a sample of calls that only PowerShell 7 binds
#   win32-planted.txt               for each rule of the Win32 stand-ins, whether the keyboard
#                                   script with a call that breaks it planted is caught
#   system-report/CASE.RUN.*        the run of the report for testdata/scripts/system-report/CASE.ps1
#                                   (RUN: invariant, fr-FR, fi-FI, fr-FR.Paris): .json its standard
#                                   output (the bytes a French Windows console would carry), .exit
#                                   its exit code, .calls what it asked of the fakes, .stderr its
#                                   errors, .refused the calls 5.1 would refuse at binding
#   system-report/full-machine.process.*  the full machine's report in French, started in its own
#                                   process with the desktop program's command line
#   system-report/CASE.strict.json  the full machine's report under Set-StrictMode 2
#   keyboard/CASE.*                 the same for the keyboard script's case of that name, in one of
#                                   the cultures (.culture); .calls holds what reached the fake
#                                   devices, tools and WMI methods
#   keyboard-rules.txt              level rules that gave another value than expected (empty: none)
#   csharp/*.cs                     the C# sources the keyboard script compiles with Add-Type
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
    # Internal: the run that writes the member trace (see below).
    [switch]$TraceMembers,
    # Internal: the runs of one culture and time zone (see "Runs").
    [string]$Batch
)
# PowerShell decides whether a method call is traced when it first binds the call, once for the
# whole process: the trace is on from the very start of the process that writes it.
if ($TraceMembers) {
    Set-TraceSource -Name MethodInvocation -Option All -FilePath (Join-Path $Out 'members.trace')
    Add-Type -TypeDefinition 'public static class VelarinTraceMark { public static void Script() { } public static void Harness() { } public static void Planted() { } }'
}
$ErrorActionPreference = 'Stop'
$utf8 = [System.Text.UTF8Encoding]::new($false)
foreach ($folder in 'system-report', 'keyboard') { $null = [System.IO.Directory]::CreateDirectory((Join-Path $Out $folder)) }
$reportPath = Join-Path $Assets 'system-report.ps1'
$keyboardPath = Join-Path $Assets 'keyboard-backlight.ps1'

function Write-Text([string]$Path, [string]$Text) { [System.IO.File]::WriteAllText($Path, $Text, $utf8) }
# The report is run as -Command text, the keyboard script with -File.
$reportText = [System.IO.File]::ReadAllText($reportPath, $utf8)

$windowsCommands = Import-PowerShellDataFile -LiteralPath (Join-Path $Fixtures 'windows-powershell-commands.psd1')

if (-not $TraceMembers -and -not $Batch) {

# ---- Windows PowerShell 5.1's grammar -----------------------------------------------------------

# Constructs that PowerShell 7 parses but Windows PowerShell 5.1 refuses (the whole script is then
# lost) or reads otherwise (a text, a null, a failing conversion), found in the token stream or
# the syntax tree. Each row's planted case must be found by its own row, also where it stands in a
# script block inside a double-quoted string's subexpression.
function Test-TokenKind($Tokens, [string]$Kind) { foreach ($t in $Tokens) { if ([string]$t.Kind -eq $Kind) { $t } } }
# Every token: the parser gives those of an expandable string's subexpressions (and of the script
# blocks there) only as the string's nested tokens.
function Get-AllTokens($Tokens) {
    foreach ($t in $Tokens) {
        $t
        if ($t -is [System.Management.Automation.Language.StringExpandableToken] -and $null -ne $t.NestedTokens) { Get-AllTokens $t.NestedTokens }
    }
}
function Find-Ast($Ast, [scriptblock]$Predicate) { $Ast.FindAll($Predicate, $true) }
# An escape in expandable strings and barewords: an odd run of backticks before it.
function Find-Escape($Tokens, [string]$Pattern) {
    foreach ($t in $Tokens) {
        if ([string]$t.Kind -in 'StringExpandable', 'HereStringExpandable', 'Generic' -and $t.Text -match ('(?<!`)(?:``)*`' + $Pattern)) { $t }
    }
}
# A variable's name without its scope or drive ($global:PSStyle is PSStyle).
function Get-VariableName($Variable) { return $Variable.VariablePath.UserPath -replace '^(?:global|script|local|private|using|variable):', '' }
# Whether $Command's function (else its script) sets $ErrorActionPreference to go on after errors
# before it.
function Test-ErrorsContinue($Command) {
    $scope = $Command.Parent
    while ($null -ne $scope.Parent -and $scope -isnot [System.Management.Automation.Language.FunctionDefinitionAst]) { $scope = $scope.Parent }
    $settings = $scope.FindAll({ param($a)
            $a -is [System.Management.Automation.Language.AssignmentStatementAst] -and
            $a.Left -is [System.Management.Automation.Language.VariableExpressionAst] -and
            (Get-VariableName $a.Left) -eq 'ErrorActionPreference' -and
            $a.Extent.EndOffset -le $Command.Extent.StartOffset }, $true)
    $last = @($settings | Sort-Object { $_.Extent.StartOffset })[-1]
    return $null -ne $last -and $last.Right.Extent.Text -match '^''?(Continue|SilentlyContinue|Ignore)''?$'
}
# A native program's call (by path, or a name ending in .exe) whose error stream goes elsewhere
# (2>&1, 2> a file or $null, *>).
function Test-NativeErrorRedirected($Command, [switch]$Merged) {
    $name = $Command.GetCommandName()
    return ($null -eq $name -or $name -like '*.exe') -and @($Command.Redirections | Where-Object {
            [string]$_.FromStream -in 'Error', 'All' -and (-not $Merged -or $_ -is [System.Management.Automation.Language.MergingRedirectionAst]) }).Count -gt 0
}
# The number literals of 5.1: decimal or hexadecimal, an exponent, the suffix l or d, a multiplier.
$number51 = '^[+-]?(?:0x[0-9a-f]+|(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)[ld]?(?:kb|mb|gb|tb|pb)?$'
$grammar = @(
    @{ Construct = 'the ?? operator'; Planted = '$a = $b ?? 1'; Find = { param($Ast, $Tokens) Test-TokenKind $Tokens 'QuestionQuestion' } }
    @{ Construct = 'the ??= operator'; Planted = '$a ??= 1'; Find = { param($Ast, $Tokens) Test-TokenKind $Tokens 'QuestionQuestionEquals' } }
    @{ Construct = 'the ?. operator'; Planted = '$n = ${a}?.Length'; Find = { param($Ast, $Tokens) Test-TokenKind $Tokens 'QuestionDot' } }
    @{ Construct = 'the ?[ operator'; Planted = '$n = ${a}?[0]'; Find = { param($Ast, $Tokens) Test-TokenKind $Tokens 'QuestionLBracket' } }
    @{ Construct = 'the && operator'; Planted = 'Get-Date && Get-Date'; Find = { param($Ast, $Tokens) Test-TokenKind $Tokens 'AndAnd' } }
    @{ Construct = 'the || operator'; Planted = 'Get-Date || Get-Date'; Find = { param($Ast, $Tokens) Test-TokenKind $Tokens 'OrOr' } }
    @{ Construct = 'the ternary operator'; Planted = '$a = $b ? 1 : 2'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a) $a -is [System.Management.Automation.Language.TernaryExpressionAst] } } }
    @{ Construct = 'a line that begins with |'; Planted = "Get-Date`n  | Out-Null"; Nested = $false
        Find = { param($Ast, $Tokens)
            foreach ($t in Test-TokenKind $Tokens 'Pipe') {
                if ($t.Extent.StartScriptPosition.Line.Substring(0, $t.Extent.StartColumnNumber - 1).Trim() -eq '') { $t }
            } } }
    @{ Construct = 'the `e escape'; Planted = '$reset = "`e[0m"'; Find = { param($Ast, $Tokens) Find-Escape $Tokens 'e' } }
    @{ Construct = 'the `u{} escape'; Planted = '$mark = "`u{2713}"'; Find = { param($Ast, $Tokens) Find-Escape $Tokens 'u\{' } }
    @{ Construct = 'a clean block'; Planted = 'function f { process { } clean { } }'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a) $a -is [System.Management.Automation.Language.ScriptBlockAst] -and $null -ne $a.CleanBlock } } }
    @{ Construct = 'a -Parallel parameter'; Planted = '1..2 | ForEach-Object -Parallel { $_ }'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a) $a -is [System.Management.Automation.Language.CommandParameterAst] -and $a.ParameterName -eq 'Parallel' } } }
    @{ Construct = 'a pipeline sent to the background with &'; Planted = 'Get-Date &'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a) $a -is [System.Management.Automation.Language.PipelineAst] -and $a.Background } } }
    @{ Construct = 'a generic method call'; Planted = '$none = [Array]::Empty[int]()'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a) $a -is [System.Management.Automation.Language.InvokeMemberExpressionAst] -and $a.GenericTypeArguments.Count -gt 0 } } }
    @{ Construct = 'a binary number literal'; Planted = '$mask = 0b1010'
        Find = { param($Ast, $Tokens) foreach ($t in Test-TokenKind $Tokens 'Number') { if ($t.Text -match '^[+-]?0b') { $t } } } }
    @{ Construct = 'a number literal with a type suffix other than l and d'; Planted = '$count = 7u'
        Find = { param($Ast, $Tokens) foreach ($t in Test-TokenKind $Tokens 'Number') { if ($t.Text -notmatch '^[+-]?0b' -and $t.Text -notmatch $number51) { $t } } } }
    @{ Construct = '-replace with a script block'; Planted = '$b = ''a'' -replace ''a'', { $_.Value }'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a)
                $a -is [System.Management.Automation.Language.BinaryExpressionAst] -and [string]$a.Operator -match 'replace$' -and
                ($a.Right -is [System.Management.Automation.Language.ScriptBlockExpressionAst] -or
                ($a.Right -is [System.Management.Automation.Language.ArrayLiteralAst] -and @($a.Right.Elements)[-1] -is [System.Management.Automation.Language.ScriptBlockExpressionAst])) } } }
    @{ Construct = 'a range of characters'; Planted = '$letters = ''a''..''e'''
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a)
                $n = 0
                $a -is [System.Management.Automation.Language.BinaryExpressionAst] -and [string]$a.Operator -eq 'DotDot' -and
                @(@($a.Left, $a.Right) | Where-Object { $_ -is [System.Management.Automation.Language.StringConstantExpressionAst] -and -not [int]::TryParse($_.Value, [ref]$n) }).Count -gt 0 } } }
    # With or without a scope ($global:PSStyle is no more there than $PSStyle).
    @{ Construct = 'an automatic variable of PowerShell 6 or later'; Planted = '$reset = $global:PSStyle.Reset'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a)
                $a -is [System.Management.Automation.Language.VariableExpressionAst] -and (Get-VariableName $a) -in
                'IsWindows', 'IsLinux', 'IsMacOS', 'IsCoreCLR', 'PSStyle', 'EnabledExperimentalFeatures',
                'PSNativeCommandArgumentPassing', 'PSNativeCommandUseErrorActionPreference' } } }
    @{ Construct = 'a #requires of PowerShell 6 or later'; Planted = "#requires -Version 7`n1"; Nested = $false
        Find = { param($Ast, $Tokens)
            $r = $Ast.ScriptRequirements
            if ($null -ne $r -and (($null -ne $r.RequiredPSVersion -and $r.RequiredPSVersion.Major -ge 6) -or $r.RequiredPSEditions -contains 'Core')) { $Ast } } }
    @{ Construct = 'an enum with an underlying type'; Planted = 'enum Step : byte { Off }'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a) $a -is [System.Management.Automation.Language.TypeDefinitionAst] -and $a.IsEnum -and $a.BaseTypes.Count -gt 0 } } }
    # .NET Framework formats a double through 15 significant digits first, newer .NET exactly: the
    # last digit can differ (40.049999… gives 40.1 there, 40.0 here). Where a value is rounded by a
    # rule of its own, the script rounds explicitly ([Math]::Round with its midpoint rule).
    @{ Construct = 'a number rounded by a format string'; Planted = '$celsius = [double]$value.ToString(''F1'') + [double](''{0:0.0}'' -f $value)'
        Find = { param($Ast, $Tokens)
            $rounding = '^(?:[CcEeFfGgNnPpRr]\d{0,2}|[^.]*\.[0#]+.*)$'
            Find-Ast $Ast { param($a)
                ($a -is [System.Management.Automation.Language.StringConstantExpressionAst] -or $a -is [System.Management.Automation.Language.ExpandableStringExpressionAst]) -and
                @([regex]::Matches($a.Value, '\{\d+(?:,-?\d+)?:([^}]+)\}') | Where-Object { $_.Groups[1].Value -match $rounding }).Count -gt 0 }
            Find-Ast $Ast { param($a)
                $a -is [System.Management.Automation.Language.InvokeMemberExpressionAst] -and $a.Member.Value -eq 'ToString' -and
                @($a.Arguments)[0] -is [System.Management.Automation.Language.StringConstantExpressionAst] -and @($a.Arguments)[0].Value -match $rounding }
        } }
    # Windows PowerShell 5.1 turns each line a native program writes on its error stream, merged
    # into the output, into an error: under the Stop preference the first one stops the script.
    @{ Construct = 'a native program''s error stream merged where errors stop the script'
        Planted = "`$ErrorActionPreference = 'Stop'`nfunction Invoke-Tool { & `$tool --kblight 2>&1 }"
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a)
                $a -is [System.Management.Automation.Language.CommandAst] -and (Test-NativeErrorRedirected $a -Merged) -and -not (Test-ErrorsContinue $a) } } }
    # After a native program whose error stream is redirected, Windows PowerShell 5.1 sets $? to
    # false as soon as the program writes a line there; PowerShell 7.1 and later follow its exit
    # code. $LASTEXITCODE says the same in both.
    @{ Construct = '$? after a native program whose error stream is redirected'
        Planted = "`$lines = & `$tool --kblight 2>&1`nif (-not `$?) { `$lines = @() }"
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a)
                $a -is [System.Management.Automation.Language.VariableExpressionAst] -and $a.VariablePath.UserPath -eq '?' -and
                @(Find-Ast $Ast { param($c)
                        $c -is [System.Management.Automation.Language.CommandAst] -and $c.Extent.EndOffset -le $a.Extent.StartOffset -and
                        (Test-NativeErrorRedirected $c) }).Count -gt 0 } } }
    @{ Construct = 'an ErrorMessage on a validation attribute'; Planted = 'param([ValidateSet(''read'', ErrorMessage = ''no'')][string]$Mode)'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a) $a -is [System.Management.Automation.Language.NamedAttributeArgumentAst] -and $a.ArgumentName -eq 'ErrorMessage' } } }
    # Of a test of the PowerShell version or edition, the runs here take one branch and Windows
    # PowerShell 5.1 the other: that one never runs before it reaches the user.
    @{ Construct = 'a branch on the PowerShell version or edition'; Planted = 'if ($PSVersionTable.PSVersion.Major -ge 6) { $a = 1 } elseif ((Get-Host).Version.Major -lt 5) { $a = 2 }'
        Find = { param($Ast, $Tokens) Find-Ast $Ast { param($a)
                ($a -is [System.Management.Automation.Language.VariableExpressionAst] -and (Get-VariableName $a) -in 'PSVersionTable', 'PSEdition') -or
                ($a -is [System.Management.Automation.Language.MemberExpressionAst] -and $a.Member.Extent.Text -eq 'Version' -and
                $a.Expression.Extent.Text -match '^(?:\$(?:global:)?Host|\(\s*Get-Host\s*\))$') } } }
)

function Find-NewSyntax($Ast, $Tokens) {
    $all = @(Get-AllTokens $Tokens)
    foreach ($row in $grammar) {
        foreach ($found in @(& $row.Find $Ast $all)) {
            $text = ($found.Extent.Text -split "`n")[0]
            "line $($found.Extent.StartLineNumber): '$text' is $($row.Construct), which Windows PowerShell 5.1 does not have"
        }
    }
}

$parseProblems = [System.Collections.Generic.List[string]]::new()
$tokens = $null; $errors = $null
$reportAst = [System.Management.Automation.Language.Parser]::ParseInput($reportText, [ref]$tokens, [ref]$errors)
foreach ($e in $errors) { $parseProblems.Add("system-report.ps1 line $($e.Extent.StartLineNumber): $($e.Message)") }
foreach ($p in Find-NewSyntax $reportAst $tokens) { $parseProblems.Add("system-report.ps1 $p") }
$keyboardAst = [System.Management.Automation.Language.Parser]::ParseFile($keyboardPath, [ref]$tokens, [ref]$errors)
foreach ($e in $errors) { $parseProblems.Add("keyboard-backlight.ps1 line $($e.Extent.StartLineNumber): $($e.Message)") }
foreach ($p in Find-NewSyntax $keyboardAst $tokens) { $parseProblems.Add("keyboard-backlight.ps1 $p") }
Write-Text (Join-Path $Out 'parse.txt') (($parseProblems | ForEach-Object { "$_`n" }) -join '')

# Each row on its own planted case: found there, and in a script block of a string's
# subexpression (unless Nested is false: a #requires there is a comment for both versions, and
# PowerShell 7 itself refuses a line that begins with | there).
$grammarPlanted = foreach ($row in $grammar) {
    $result = 'found'
    foreach ($nested in $false, $true) {
        if ($nested -and $row.Nested -eq $false) { continue }
        $text = if ($nested) { "`$text = `"`$(& {`n$($row.Planted)`n})`"" } else { $row.Planted }
        $plantedAst = [System.Management.Automation.Language.Parser]::ParseInput($text, [ref]$tokens, [ref]$errors)
        $found = @(& $row.Find $plantedAst @(Get-AllTokens $tokens))
        $where = if ($nested) { ' inside a string' } else { '' }
        if ($errors.Count -gt 0) { $result = "planted case$where does not parse: $($errors[0].Message)"; break }
        if ($found.Count -eq 0) { $result = "planted case$where not found"; break }
    }
    "$($row.Construct): $result`n"
}
Write-Text (Join-Path $Out 'grammar-planted.txt') (@($grammarPlanted) -join '')

# Commands and parameters that PowerShell 7 has but Windows PowerShell 5.1 does not: every command
# called by name is one of the script's own functions or one of the table's, and every parameter
# named is one of that command's there, or a common parameter, written in full (no abbreviation,
# no alias). Arguments passed by splatting are not seen.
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

}

# ---- Fakes --------------------------------------------------------------------------------------

$classesPath = Join-Path $Fixtures 'windows-classes.psd1'
Import-Module (Join-Path $PSScriptRoot 'WindowsFakes.psm1') -ArgumentList $classesPath

# Runs a script block with the console's output captured; returns what was written there.
function Invoke-Captured([scriptblock]$Action) {
    $writer = [System.IO.StringWriter]::new()
    $console = [Console]::Out
    [Console]::SetOut($writer)
    try { $null = & $Action } finally { [Console]::SetOut($console) }
    return $writer.ToString()
}

# ---- Cases --------------------------------------------------------------------------------------

$reportRecordings = [System.IO.Directory]::GetFiles((Join-Path $Fixtures 'system-report'), '*.ps1') | Sort-Object

# A Framework tool: prints its template with {} replaced by the current percent (on its error
# stream when ErrorStream is set); called with one more argument than a read takes, it sets that
# percent first (unless stuck). Every call is logged.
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
sed "s/{}/`$(cat "`$tool.percent")/" "`$tool.out"$(if ($Tool.ErrorStream) { ' >&2' })
"@
    $mode = if ($Tool.NotExecutable) { 'UserRead, UserWrite' } else { 'UserRead, UserWrite, UserExecute' }
    [System.IO.File]::SetUnixFileMode($path, [System.IO.UnixFileMode]$mode)
}

# Each case: Mode and Level as the client passes them; Framework: the tools in the -FrameworkDir
# folder (an empty table for an empty folder, absent for no folder); ThinkPad: the driver's state
# word (Stuck: set calls change nothing); Hid, Hid2: the settings of the fake HID backlight
# collections, enumerated in that order; Lenovo: the WMI class with one instance at that level
# (Instances 0: the class without instance; Stuck: set calls change nothing; AfterSet: the level a
# set call leaves whatever it asked; Fail: the message with which every method call fails).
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
    @{ Name = 'framework-write-not-taken'; Mode = 'write'; Level = 2; Framework = @{ 'framework_tool.exe' = @{ Output = '{}%'; Percent = 50; Stuck = $true } } }
    @{ Name = 'framework-write-above-max'; Mode = 'write'; Level = 3; Framework = @{ 'framework_tool.exe' = @{ Output = '{}%'; Percent = 50 } } }
    @{ Name = 'framework-write-error-stream'; Mode = 'write'; Level = 2; Framework = @{ 'framework_tool.exe' = @{ Output = 'Keyboard backlight: {}%'; Percent = 0; ErrorStream = $true } } }
    @{ Name = 'framework-write-below-zero'; Mode = 'write'; Level = -1; Framework = @{ 'framework_tool.exe' = @{ Output = '{}%'; Percent = 50 } } }
    @{ Name = 'thinkpad-not-ready'; Mode = 'read'; ThinkPad = 0x00000201 }
    @{ Name = 'thinkpad-read'; Mode = 'read'; ThinkPad = 0x00050201 }
    @{ Name = 'thinkpad-read-single-step'; Mode = 'read'; ThinkPad = 0x00050003 }
    @{ Name = 'thinkpad-read-maximum-field-5'; Mode = 'read'; ThinkPad = 0x00050501 }
    @{ Name = 'thinkpad-write'; Mode = 'write'; Level = 2; ThinkPad = 0x00250230 }
    @{ Name = 'thinkpad-write-upper-case-mode'; Mode = 'WRITE'; Level = 0; ThinkPad = 0x00050202 }
    @{ Name = 'thinkpad-write-not-confirmed'; Mode = 'write'; Level = 1; ThinkPad = 0x00050200; Stuck = $true }
    @{ Name = 'thinkpad-write-read-back-above-max'; Mode = 'write'; Level = 1; ThinkPad = 0x0005020F; Stuck = $true }
    @{ Name = 'thinkpad-write-above-max'; Mode = 'write'; Level = 2; ThinkPad = 0x00050101 }
    @{ Name = 'thinkpad-write-below-zero'; Mode = 'write'; Level = -1; ThinkPad = 0x00050201 }
    @{ Name = 'hid-read'; Mode = 'read'; Hid = @{ min = 0; max = 100; output = 0; feature = 0; value = 67 } }
    @{ Name = 'hid-write'; Mode = 'write'; Level = 1; Hid = @{ min = 0; max = 100; output = 3; feature = 3; value = 100 } }
    @{ Name = 'hid-write-feature-only'; Mode = 'write'; Level = 1; Hid = @{ min = 0; max = 1; output = -1; feature = 5; value = 0 } }
    @{ Name = 'hid-write-unconfirmed'; Mode = 'write'; Level = 2; Hid = @{ min = 0; max = 100; output = 0; feature = -1; value = 0 } }
    @{ Name = 'hid-write-not-taken'; Mode = 'write'; Level = 2; Hid = @{ min = 0; max = 100; output = 0; feature = 0; value = 50; stuck = 1 } }
    @{ Name = 'hid-write-refused'; Mode = 'write'; Level = 1; Hid = @{ min = 0; max = 100; output = 3; feature = 3; value = 100; refuse = 1 } }
    # Two backlight collections (another keyboard's after the laptop's): the first one enumerated.
    @{ Name = 'hid-two-collections'; Mode = 'write'; Level = 2; Hid = @{ min = 0; max = 100; output = 0; feature = 0; value = 0 }
        Hid2 = @{ min = 0; max = 1; output = 4; feature = 4; value = 1 } }
    # The back-ends' failures beyond their own steps: a driver that fails its control calls, a C#
    # compilation that Add-Type refuses, the CIM commands' module that cannot load.
    @{ Name = 'thinkpad-control-fails'; Mode = 'read'; ThinkPad = 'unreadable' }
    @{ Name = 'hid-compilation-refused'; Mode = 'read'; Hid = @{ min = 0; max = 100; output = 0; feature = 0; value = 67 }
        Fails = @{ Command = 'Add-Type'; When = 'HidKbBacklight'; Message = 'Cannot add type. Compilation errors occurred.' } }
    @{ Name = 'lenovo-wmi-commands-missing'; Mode = 'read'; Lenovo = @{ Level = 2 }
        Fails = @{ Command = 'Get-CimClass'; When = ''; Message = "The 'Get-CimClass' command was found in the module 'CimCmdlets', but the module could not be loaded." } }
    @{ Name = 'hid-write-above-max'; Mode = 'write'; Level = 2; Hid = @{ min = 0; max = 1; output = 0; feature = 0; value = 1 } }
    @{ Name = 'lenovo-wmi-no-instance'; Mode = 'read'; Lenovo = @{ Instances = 0 } }
    @{ Name = 'lenovo-wmi-write'; Mode = 'write'; Level = 1; Lenovo = @{ Level = 3 } }
    @{ Name = 'lenovo-wmi-write-not-taken'; Mode = 'write'; Level = 0; Lenovo = @{ Level = 2; Stuck = $true } }
    @{ Name = 'lenovo-wmi-write-unconfirmed'; Mode = 'write'; Level = 2; Lenovo = @{ Level = 2; AfterSet = 0 } }
    @{ Name = 'lenovo-wmi-write-above-max'; Mode = 'write'; Level = 3; Lenovo = @{ Level = 1 } }
    @{ Name = 'lenovo-wmi-out-of-range'; Mode = 'read'; Lenovo = @{ Level = 7 } }
    # The system's own message, in the language of the French Windows: passed on byte for byte.
    @{ Name = 'lenovo-wmi-french-failure'; Mode = 'read'; Lenovo = @{ Level = 2; Fail = 'Accès refusé. ' }; Culture = 'fr-FR' }
    @{ Name = 'first-back-end-wins'; Mode = 'read'; ThinkPad = 0x00050202; Lenovo = @{ Level = 1 } }
    @{ Name = 'framework-fails-then-thinkpad'; Mode = 'read'; ThinkPad = 0x00050201; Framework = @{
            'framework_tool.exe' = @{ Output = '{}%'; Percent = 50; NotExecutable = $true } } }
)

# A case's failing command (Fails: the command, a text its arguments hold for it to fail, its
# message), defined in the scope the script runs in: it throws, else runs the command itself.
function Get-FailingCommand([hashtable]$Case) {
    if ($null -eq $Case.Fails) { return $null }
    $real = (Get-Command -Name $Case.Fails.Command -CommandType Cmdlet, Function | Select-Object -Last 1)
    $qualified = "$($real.ModuleName)\$($real.Name)"
    $when = $Case.Fails.When
    $message = $Case.Fails.Message
    return @{ Name = $Case.Fails.Command
        Body = { if ("$args" -like "*$when*") { throw $message }; & $qualified @args }.GetNewClosure() }
}

# The WMI side of a keyboard case, as the text of a recording (the fakes' format).
function Get-KeyboardRecording([hashtable]$Case) {
    $lenovo = $Case.Lenovo
    if ($null -eq $lenovo) { return '@{ Cim = @{} }' }
    $instances = if ($lenovo.Instances -eq 0) { '@()' } else { "@(@{ InstanceName = 'ACPI\PNP0C14\0_0'; Active = `$true })" }
    $fields = @("Level = $([int]$lenovo.Level)")
    if ($lenovo.Stuck) { $fields += 'Stuck = $true' }
    if ($null -ne $lenovo.AfterSet) { $fields += "AfterSet = $($lenovo.AfterSet)" }
    if ($lenovo.Fail) { $fields += "Fail = (Fail '$($lenovo.Fail)' 'HRESULT 0x80041003')" }
    return "@{ Cim = @{ 'root/WMI:LENOVO_LIGHTING_METHOD' = $instances }; Lenovo = @{ $($fields -join '; ') } }"
}

# Lays out a keyboard case's devices in $Devices and its tools under $Work; returns the
# -FrameworkDir argument.
function Set-KeyboardDevices([hashtable]$Case, [string]$Devices, [string]$Work) {
    foreach ($file in [System.IO.Directory]::GetFiles($Devices)) { [System.IO.File]::Delete($file) }
    if ($null -ne $Case.ThinkPad) {
        Write-Text (Join-Path $Devices 'ibmpmdrv') ('{0:x}' -f $Case.ThinkPad)
        if ($Case.Stuck) { Write-Text (Join-Path $Devices 'ibmpmdrv.stuck') '' }
    }
    foreach ($name in 'Hid', 'Hid2') {
        $hid = $Case[$name]
        if ($null -ne $hid) { Write-Text (Join-Path $Devices $name.ToLowerInvariant()) (($hid.Keys | Sort-Object | ForEach-Object { "$_ $($hid[$_])`n" }) -join '') }
    }
    if ($null -eq $Case.Framework) { return '' }
    $folder = Join-Path $Work 'framework'
    if ([System.IO.Directory]::Exists($folder)) { [System.IO.Directory]::Delete($folder, $true) }
    $folder = [System.IO.Directory]::CreateDirectory($folder).FullName
    foreach ($tool in $Case.Framework.Keys) { New-FrameworkTool $folder $tool $Case.Framework[$tool] }
    return $folder
}

# Calls whose overload only newer .NET has, beside some that .NET Framework 4.8 has too.
$plantedMembers = @(
    { 'a::b'.Split('::') }
    { 'Keyboard'.Contains('key', [StringComparison]::OrdinalIgnoreCase) }
    { 'a-b'.Replace('-', '+', [StringComparison]::Ordinal) }
    { ' 60% '.Trim([char]' ') }
    { [string]::Join([char]',', [string[]]@('a', 'b')) }
    { [Math]::Clamp(5, 0, 2) }
    { 'a,b'.Split([char[]]@(','), 2) }
    { [Math]::Round(2.25, 1, [MidpointRounding]::ToEven) }
    { 'TDIE'.ToLower() }
)

# ---- .NET Framework members ---------------------------------------------------------------------

# Every .NET method the scripts invoke is written by PowerShell's MethodInvocation trace with the
# overload it chose, while each recording runs in a process of its own that does nothing else
# (this script with -TraceMembers). Windows PowerShell 5.1 runs on .NET Framework 4.8: an overload
# that only newer .NET has fails there ("Cannot find an overload") or picks another one. Each
# chosen overload must be one of the table's, and every method named in the scripts must have run
# under some recording. The fakes and this harness mark where their own calls begin and end with
# calls of [VelarinTraceMark]; the scripts' own C# classes are theirs.
$ownTypes = @('TpKbBacklight', 'HidKbBacklight')

# Which call sites run: a breakpoint on the innermost statement of each notes it when it runs
# (a hashtable, as its assignment is no traced method call). Each site is then checked by itself,
# not by its method's name.
function Get-CallSite($Call) {
    $statement = $Call.Parent
    while ($statement -isnot [System.Management.Automation.Language.StatementAst]) { $statement = $statement.Parent }
    return "$($statement.Extent.StartLineNumber):$($statement.Extent.StartColumnNumber)"
}
function Get-CallSites($Ast) { $Ast.FindAll({ param($a) $a -is [System.Management.Automation.Language.InvokeMemberExpressionAst] }, $true) }
# A script of two calls of one method, only the first of which runs: the check's own test.
$plantedSites = "`$upper = 'a'.ToUpper()`nif (`$upper -eq 'b') { `$upper = 'b'.ToUpper() }`n"

if ($TraceMembers) {
    Enable-MemberTraceMarks
    $devices = $env:VELARIN_FAKE_DEVICES
    $reportTraced = Join-Path $Out 'work/traced/system-report.ps1'
    $plantedTraced = Join-Path $Out 'work/traced/planted-sites.ps1'
    Write-Text $reportTraced $reportText
    Write-Text $plantedTraced $plantedSites
    $reachedSites = @{}
    foreach ($script in @{ Name = 'system-report.ps1'; Path = $reportTraced }, @{ Name = 'keyboard-backlight.ps1'; Path = $keyboardPath },
        @{ Name = 'planted-sites.ps1'; Path = $plantedTraced }) {
        $ast = [System.Management.Automation.Language.Parser]::ParseFile($script.Path, [ref]$null, [ref]$null)
        foreach ($site in @(foreach ($call in Get-CallSites $ast) { Get-CallSite $call }) | Sort-Object -Unique) {
            $line, $column = $site.Split(':')
            $key = "$($script.Name) $site"
            $null = Set-PSBreakpoint -Script $script.Path -Line $line -Column $column -Action ([scriptblock]::Create("`$reachedSites['$key'] = `$true"))
        }
    }
    foreach ($recording in $reportRecordings) {
        $case = [System.IO.Path]::GetFileNameWithoutExtension($recording)
        foreach ($strict in $false, $true) {
            if ($strict -and $case -ne 'full-machine') { continue }
            Use-Machine (& $recording)
            # Windows PowerShell started with its output sent to a pipe writes through the
            # console's code page, the OEM one (850 on a French Windows) until the script sets it.
            $before = [Console]::OutputEncoding
            [Console]::OutputEncoding = [System.Text.Encoding]::GetEncoding(850)
            try {
                $text = Invoke-Captured {
                    # A child scope, so that nothing the script sets outlives the case.
                    & {
                        if ($strict) { Set-StrictMode -Version 2.0 }
                        Resume-MemberTrace
                        # A fault of the script fails the tests that read its runs, not this one.
                        try { . $reportTraced } catch { } finally { $null = Suspend-MemberTrace }
                    }
                }
                $bytes = [Console]::OutputEncoding.GetBytes($text)
            } finally { [Console]::OutputEncoding = $before }
            if ($strict) { [System.IO.File]::WriteAllBytes((Join-Path $Out "system-report/$case.strict.json"), $bytes) }
        }
    }
    foreach ($case in $keyboardCases) {
        $frameworkDir = Set-KeyboardDevices $case $devices (Join-Path $Out "work/traced/$($case.Name)")
        Use-Machine (& ([scriptblock]::Create((Get-KeyboardRecording $case))))
        $arguments = @{ Mode = $case.Mode; Level = [int]$case.Level; FrameworkDir = $frameworkDir }
        $failing = Get-FailingCommand $case
        $null = Invoke-Captured {
            if ($failing) { Set-Item -LiteralPath "function:local:$($failing.Name)" -Value $failing.Body }
            Resume-MemberTrace
            try { & $keyboardPath @arguments } catch { } finally { $null = Suspend-MemberTrace }
        }
    }
    # Calls whose overload only newer .NET has, beside some that 4.8 has too: the check's own test.
    foreach ($planted in $plantedMembers) {
        [VelarinTraceMark]::Planted()
        try { $null = & $planted } catch { }
        [VelarinTraceMark]::Harness()
    }
    & $plantedTraced
    Set-TraceSource -Name MethodInvocation -Option None
    Set-TraceSource -Name MethodInvocation -RemoveFileListener (Join-Path $Out 'members.trace')
    Write-Text (Join-Path $Out 'reached-sites.txt') (($reachedSites.Keys | Sort-Object | ForEach-Object { "$_`n" }) -join '')
    exit 0
}

# ---- Runs ---------------------------------------------------------------------------------------

# Each recording runs the way Windows PowerShell 5.1 would run it on a French Windows: exit code,
# standard output as bytes, and what reached the fakes are kept. Three cultures: the invariant one,
# French (decimal comma, the product's first users) and Finnish (a time separator that is a dot, a
# minus sign that is not ASCII); the report also in French under a time zone ahead of UTC, so that
# a time converted to or from UTC in the wrong place shows. Starting PowerShell costs seconds of
# processor, so the runs of one culture and time zone share one process (this script with
# -Batch): each run there has a scope of its own, 5.1's defaults for the variables whose default
# differs, and 5.1's parameters for the built-in commands. The programs' own command lines are
# tested apart: the report's by one run in its own process here, the keyboard script's by the
# KeyboardScriptProcess test.
$cultures = [ordered]@{ 'invariant' = 'C'; 'fr-FR' = 'fr_FR.UTF-8'; 'fi-FI' = 'fi_FI.UTF-8' }
$batches = [ordered]@{
    'invariant' = @{ Locale = 'C'; Zone = 'UTC' }
    'fr-FR' = @{ Locale = 'fr_FR.UTF-8'; Zone = 'UTC' }
    'fi-FI' = @{ Locale = 'fi_FI.UTF-8'; Zone = 'UTC' }
    'fr-FR.Paris' = @{ Locale = 'fr_FR.UTF-8'; Zone = 'Europe/Paris' }
}
# Windows PowerShell 5.1 reads a script file without byte-order mark in the ANSI code page (1252
# on a French Windows): the keyboard script is run as the text it reads there.
$keyboardRun = Join-Path $Out 'keyboard-backlight.ps1'

$runs = [System.Collections.Generic.List[hashtable]]::new()
foreach ($recording in $reportRecordings) {
    $case = [System.IO.Path]::GetFileNameWithoutExtension($recording)
    foreach ($name in $batches.Keys) {
        $runs.Add(@{ Batch = $name; Output = Join-Path $Out "system-report/$case.$name"; Work = Join-Path $Out "work/report/$case.$name"; Recording = $recording })
    }
}
# The keyboard script's cases take the three cultures in turn, unless a case names its own.
$index = 0
foreach ($case in $keyboardCases) {
    $culture = if ($case.Culture) { $case.Culture } else { @($cultures.Keys)[$index % $cultures.Count] }
    $index++
    $runs.Add(@{ Batch = $culture; Output = Join-Path $Out "keyboard/$($case.Name)"; Work = Join-Path $Out "work/keyboard/$($case.Name)"; Case = $case })
}

# What differs in a run of Windows PowerShell 5.1, set in the run's own scope before the script
# starts: $OutputEncoding is ASCII there; the automatic variables of PowerShell 6 and later do not
# exist (PowerShell 7's are constants, so the run's own scope holds them as nothing); native
# programs get their arguments the legacy way.
$windowsDefaults = {
    $OutputEncoding = [System.Text.ASCIIEncoding]::new()
    $ErrorView = 'NormalView'
    $PSNativeCommandArgumentPassing = 'Legacy'
    foreach ($velarinName in 'PSStyle', 'IsWindows', 'IsLinux', 'IsMacOS', 'IsCoreCLR', 'EnabledExperimentalFeatures', 'PSNativeCommandUseErrorActionPreference') {
        New-Variable -Name $velarinName -Value $null -Force -ErrorAction Ignore  # some are in every scope
    }
    foreach ($velarinProxy in $windowsProxies.GetEnumerator()) { Set-Item -LiteralPath "function:local:$($velarinProxy.Key)" -Value $velarinProxy.Value }
    Remove-Variable -Name velarinName, velarinProxy
}

# The commands of the table, as Windows PowerShell 5.1 binds them: each, built-in or faked, is
# called through a proxy that refuses a parameter 5.1 does not have (named, abbreviated or
# splatted: the binder has resolved it by then; PowerShell 7's own common parameters too) and an
# argument 5.1 refuses at binding, then runs the command itself. Each refusal is also noted for
# the run's .refused file.
$refusals = [System.Collections.Generic.List[string]]::new()
function Get-WindowsBindingRefusal([string]$Command, [System.Collections.IDictionary]$Bound) {
    foreach ($parameter in $Bound.Keys) {
        $value = $Bound[$parameter]
        if ($windowsCommands.Commands[$Command] -notcontains $parameter -and $windowsCommands.CommonParameters -notcontains $parameter) {
            $message = "A parameter cannot be found that matches parameter name '$parameter'."
            $id = 'NamedParameterNotFound'
        } elseif ($windowsCommands.EmptyRefused[$Command] -contains $parameter -and
            ($null -eq $value -or ($value -is [string] -and $value.Length -eq 0) -or (@($value).Count -eq 0) -or (@($value) -contains ''))) {
            $message = "Cannot bind argument to parameter '$parameter' because it is an empty string or null."
            $id = 'ParameterArgumentValidationErrorEmptyStringNotAllowed'
        } else { continue }
        $refusals.Add("$Command -${parameter}: $message")
        return [System.Management.Automation.ErrorRecord]::new(
            [System.Management.Automation.ParameterBindingException]::new($message), "$id,$Command", 'InvalidArgument', $null)
    }
    return $null
}
$windowsProxies = @{}
if ($null -ne $windowsCommands) {
    foreach ($name in $windowsCommands.Commands.Keys) {
        # A fake stands in for the Windows-only ones and the registry reads: the proxy runs it by
        # its module's name (its own name is the proxy's).
        $command = Get-Command -Name $name -CommandType Function -ErrorAction SilentlyContinue
        if ($null -eq $command) { $command = Get-Command -Name $name -CommandType Cmdlet -ErrorAction SilentlyContinue }
        if ($null -eq $command) { continue }
        $proxy = [System.Management.Automation.ProxyCommand]::Create([System.Management.Automation.CommandMetadata]::new($command))
        if ($command.CommandType -eq 'Function') {
            $proxy = $proxy.Replace("GetCommand('$name',", "GetCommand('$($command.ModuleName)\$name',")
        }
        $check = "begin`n{`n    `$refusal = Get-WindowsBindingRefusal '$name' `$PSBoundParameters`n    if (`$null -ne `$refusal) { `$PSCmdlet.ThrowTerminatingError(`$refusal) }"
        $windowsProxies[$name] = [scriptblock]::Create(($proxy -replace '(?m)^begin\r?\n\{', $check))
    }
}

function Write-Calls([hashtable]$Run, [string[]]$FakeCalls, [string]$Devices, [string]$FrameworkDir) {
    $calls = [System.Collections.Generic.List[string]]::new()
    if ($Run.Case) {
        # The keyboard script: the devices' own logs, the tools', then the WMI methods.
        foreach ($name in 'ibmpmdrv.log', 'hid.log') {
            $path = Join-Path $Devices $name
            if ([System.IO.File]::Exists($path)) { foreach ($l in [System.IO.File]::ReadAllLines($path)) { $calls.Add("$($name.Split('.')[0]) $l") } }
        }
        if ($FrameworkDir -and [System.IO.File]::Exists((Join-Path $FrameworkDir 'calls.log'))) {
            foreach ($l in [System.IO.File]::ReadAllLines((Join-Path $FrameworkDir 'calls.log'))) { $calls.Add($l) }
        }
        foreach ($c in $FakeCalls) { if ($c -like 'Invoke-CimMethod*') { $calls.Add($c) } }
    } else {
        foreach ($c in $FakeCalls) { $calls.Add($c) }
    }
    Write-Text "$($Run.Output).calls" (($calls | ForEach-Object { "$_`n" }) -join '')
}

# One run in this process. The report is run as -Command runs it (its text, its exit code 1 when
# it stops on an error), the keyboard script as -File with its three parameters given as text.
function Invoke-BatchRun([hashtable]$Run) {
    $work = [System.IO.Directory]::CreateDirectory($Run.Work).FullName
    $log = Join-Path $work 'calls.log'
    [System.IO.File]::WriteAllText($log, '')
    $devices = $env:VELARIN_FAKE_DEVICES
    $frameworkDir = ''
    if ($Run.Case) {
        $frameworkDir = Set-KeyboardDevices $Run.Case $devices $work
        Use-Machine (& ([scriptblock]::Create((Get-KeyboardRecording $Run.Case)))) $log
        $arguments = @{ Mode = $Run.Case.Mode; Level = [string][int]$Run.Case.Level; FrameworkDir = $frameworkDir }
    } else {
        Use-Machine (& $Run.Recording) $log
    }
    $refusals.Clear()
    $errors = [System.Collections.Generic.List[string]]::new()
    $status = @{ Exit = 0 }
    # Windows PowerShell started with its output sent to a pipe writes through the console's code
    # page, the OEM one (850 on a French Windows), until the script sets it.
    $before = [Console]::OutputEncoding
    [Console]::OutputEncoding = [System.Text.Encoding]::GetEncoding(850)
    $writer = [System.IO.StringWriter]::new()
    $console = [Console]::Out
    [Console]::SetOut($writer)
    try {
        $failing = if ($Run.Case) { Get-FailingCommand $Run.Case }
        $records = & {
            . $windowsDefaults
            if ($failing) { Set-Item -LiteralPath "function:local:$($failing.Name)" -Value $failing.Body }
            try {
                if ($Run.Case) {
                    $global:LASTEXITCODE = 0
                    & $keyboardRun @arguments
                    $status.Exit = $global:LASTEXITCODE
                } else {
                    . ([scriptblock]::Create($reportText))
                }
            } catch {
                $_
                $status.Exit = 1
            }
        } 2>&1
        foreach ($record in $records) {
            if ($record -is [System.Management.Automation.ErrorRecord]) { $errors.Add($record.ToString()) }
            else { $writer.WriteLine(($record | Out-String).TrimEnd()) }
        }
        $bytes = [Console]::OutputEncoding.GetBytes($writer.ToString())
    } finally {
        [Console]::SetOut($console)
        [Console]::OutputEncoding = $before
    }
    [System.IO.File]::WriteAllBytes("$($Run.Output).json", $bytes)
    Write-Text "$($Run.Output).exit" ([string]$status.Exit)
    Write-Text "$($Run.Output).stderr" (($errors | ForEach-Object { "$_`n" }) -join '')
    Write-Text "$($Run.Output).refused" (($refusals | ForEach-Object { "$_`n" }) -join '')
    Write-Text "$($Run.Output).culture" $Run.Batch
    Write-Calls $Run (Get-FakeCalls) $devices $frameworkDir
}

# ---- Win32 stand-ins: planted faults -------------------------------------------------------------

# Calls of the keyboard script's C# code that Windows refuses, each planted into a copy of the
# script and run on a HID backlight in write mode: the stand-ins of fake_*.c must refuse it as
# Windows does, so that the copy prints or sends something else than the same copy without the
# fault. Each copy's HID class gets a name of its own (one process holds one type of a name).
$win32Planted = @(
    @{ Rule = 'a function imported from another DLL than its own'
        Find = '[DllImport("hid.dll")] static extern void HidD_GetHidGuid'; Planted = '[DllImport("setupapi.dll")] static extern void HidD_GetHidGuid' }
    @{ Rule = 'interfaces enumerated from a device set made without DIGCF_DEVICEINTERFACE'
        Find = 'DigcfPresent | DigcfDeviceInterface)'; Planted = 'DigcfPresent)' }
    @{ Rule = 'an interface class that is not the one HidD_GetHidGuid gives'
        Find = 'HidD_GetHidGuid(out guid);'; Planted = 'guid = new Guid("884b96c3-56ef-11d1-bc8c-00a0c91405dd");' }
    @{ Rule = 'a HID collection opened without sharing reading and writing'
        Find = 'FileShareRead | FileShareWrite, IntPtr.Zero,'; Planted = 'FileShareRead, IntPtr.Zero,' }
    @{ Rule = 'a report written through a handle opened without write access'
        Find = 'GenericRead | GenericWrite, FileShareRead'; Planted = 'GenericRead, FileShareRead' }
    @{ Rule = 'an SP_DEVICE_INTERFACE_DATA whose cbSize is not its size'
        Find = 'item.Size = Marshal.SizeOf(typeof(DeviceInterfaceData));'; Planted = 'item.Size = 28;' }
    @{ Rule = 'an SP_DEVICE_INTERFACE_DETAIL_DATA_W whose cbSize is the 32-bit one'
        Find = 'Marshal.WriteInt32(detail, IntPtr.Size == 8 ? 8 : 6);'; Planted = 'Marshal.WriteInt32(detail, 6);' }
    @{ Rule = 'a report buffer that is not there'
        Find = 'if (!HidD_GetFeature(device, report, report.Length))'; Planted = 'if (!HidD_GetFeature(device, null, report.Length))' }
    @{ Rule = 'a report longer than its type''s'
        Find = 'byte[] report = new byte[length];'; Planted = 'byte[] report = new byte[length + 1];' }
    @{ Rule = 'preparsed data used once freed'
        Find = 'try { return action(device, data); }'; Planted = 'HidD_FreePreparsedData(data); try { return action(device, data); }' }
)

# Runs the copy without fault, then each planted copy; a line per rule.
function Test-Win32Planted {
    $case = @{ Mode = 'write'; Level = 1; Hid = @{ min = 0; max = 100; output = 3; feature = 3; value = 100 } }
    $work = [System.IO.Directory]::CreateDirectory((Join-Path $Out 'work/win32-planted')).FullName
    $text = [System.IO.File]::ReadAllText($keyboardPath, $utf8)
    $control = $null
    $rows = @(@{ Rule = ''; Find = ''; Planted = '' }) + $win32Planted
    for ($i = 0; $i -lt $rows.Count; $i++) {
        $row = $rows[$i]
        if ($row.Rule -and -not $text.Contains($row.Find)) { "$($row.Rule): the text to plant is not in the script`n"; continue }
        $copy = Join-Path $work "planted-$i.ps1"
        $planted = if ($row.Rule) { $text.Replace($row.Find, $row.Planted) } else { $text }
        Write-Text $copy ($planted -creplace '\bHidKbBacklight\b', "HidKbBacklight$i")
        $null = Set-KeyboardDevices $case $env:VELARIN_FAKE_DEVICES $work
        Use-Machine @{ Cim = @{} } (Join-Path $work 'calls.log')
        $reply = Invoke-Captured { & { & $copy -Mode write -Level 1 } }
        $log = Join-Path $env:VELARIN_FAKE_DEVICES 'hid.log'
        $outcome = $reply.Trim() + ' ' + $(if ([System.IO.File]::Exists($log)) { [System.IO.File]::ReadAllText($log).Trim() })
        if (-not $row.Rule) { $control = $outcome; if ($outcome -notlike '*"applied":true,"verified":true*') { "the copy without fault fails: $outcome`n" }; continue }
        if ($reply -like '*Cannot add type*') { "$($row.Rule): the planted copy does not compile: $($reply.Trim())`n" }
        elseif ($outcome -ceq $control) { "$($row.Rule): not caught`n" }
        else { "$($row.Rule): caught`n" }
    }
}

if ($Batch) {
    foreach ($run in $runs) { if ($run.Batch -eq $Batch) { Invoke-BatchRun $run } }
    # The proxies on calls that PowerShell 7 takes and 5.1 refuses, beside one that both take.
    if ($Batch -eq 'invariant') {
        $refusals.Clear()
        & {
            . $windowsDefaults
            $options = @{ InputObject = 1; Compress = $true; EscapeHandling = 'Default' }
            $quiet = @{ ClassName = 'Win32_Battery'; ProgressAction = 'SilentlyContinue' }
            foreach ($planted in { ConvertTo-Json @options }, { Test-Path -LiteralPath '' }, { Join-Path -Path 'a' -ChildPath 'b' },
                { Get-CimInstance @quiet }) {
                try { $null = & $planted } catch { }
            }
        }
        Write-Text (Join-Path $Out 'binding-planted.txt') (($refusals | ForEach-Object { "$_`n" }) -join '')
        Write-Text (Join-Path $Out 'win32-planted.txt') (@(Test-Win32Planted) -join '')
    }
    exit 0
}

# ---- Processes ----------------------------------------------------------------------------------

# A start-up hook of .NET puts the console in the OEM code page 850 of a French Windows before
# PowerShell starts: until the script changes it, that is what its output goes through, as on
# Windows.
$hook = Join-Path $Out 'hook/OemConsole.dll'
$null = [System.IO.Directory]::CreateDirectory((Split-Path $hook))
Add-Type -OutputAssembly $hook -OutputType Library -TypeDefinition @'
using System;
using System.Text;
internal static class StartupHook
{
    public static void Initialize()
    {
        Encoding.RegisterProvider(CodePagesEncodingProvider.Instance);
        Console.OutputEncoding = Encoding.GetEncoding(850);
    }
}
'@
# The fakes come in through PowerShell's module auto-loading in a run started with a program's
# command line (the folder of WindowsFakes first in PSModulePath).
$modules = Join-Path $Out 'modules'
$null = [System.IO.Directory]::CreateDirectory((Join-Path $modules 'WindowsFakes'))
[System.IO.File]::Copy((Join-Path $PSScriptRoot 'WindowsFakes.psm1'), (Join-Path $modules 'WindowsFakes/WindowsFakes.psm1'), $true)

$ansi = [System.Text.Encoding]::GetEncoding(1252)
[System.IO.File]::WriteAllText($keyboardRun, $ansi.GetString([System.IO.File]::ReadAllBytes($keyboardPath)), [System.Text.UTF8Encoding]::new($true))

function Start-ScriptRun([hashtable]$Run) {
    $null = [System.IO.Directory]::CreateDirectory($Run.Work)
    $start = [System.Diagnostics.ProcessStartInfo]::new($PowerShell)
    foreach ($a in $Run.Arguments) { $start.ArgumentList.Add($a) }
    $start.UseShellExecute = $false
    $start.RedirectStandardInput = $true
    $start.RedirectStandardOutput = $true
    $start.RedirectStandardError = $true
    $start.WorkingDirectory = $Run.Work
    $environment = $start.Environment
    $environment['LC_ALL'] = $Run.Locale
    $environment['LANG'] = $Run.Locale
    $environment['TZ'] = $Run.Zone
    $environment['DOTNET_STARTUP_HOOKS'] = $hook
    $environment['PSModulePath'] = $modules
    $environment['VELARIN_FAKE_CLASSES'] = $classesPath
    $environment['VELARIN_FAKE_RECORDING'] = $Run.Recording
    $environment['VELARIN_FAKE_CALLS'] = Join-Path $Run.Work 'calls.log'
    if ($Run.Devices) { $environment['VELARIN_FAKE_DEVICES'] = $Run.Devices }
    $process = [System.Diagnostics.Process]::Start($start)
    $process.StandardInput.Close()
    $stdout = [System.IO.MemoryStream]::new()
    return @{ Run = $Run; Process = $process; Stdout = $stdout
        Copy = $process.StandardOutput.BaseStream.CopyToAsync($stdout); Stderr = $process.StandardError.ReadToEndAsync()
    }
}

# Waits for a process; a batch or the trace that fails is a fault of the harness, a run started
# with a program's command line keeps its own exit code and output.
function Complete-ScriptRun([hashtable]$Started) {
    $run = $Started.Run
    $exit = if ($Started.Process.WaitForExit(600000)) {
        $Started.Copy.Wait(); $Started.Process.WaitForExit(); [string]$Started.Process.ExitCode
    } else { $Started.Process.Kill($true); 'still running after 600 s' }
    if (-not $run.Output) {
        if ($exit -ne '0') { throw "$($run.Name) failed ($exit): $($Started.Stderr.Result)" }
        return
    }
    [System.IO.File]::WriteAllBytes("$($run.Output).json", $Started.Stdout.ToArray())
    Write-Text "$($run.Output).exit" $exit
    Write-Text "$($run.Output).stderr" $Started.Stderr.Result
    $log = Join-Path $run.Work 'calls.log'
    Write-Calls $run $(if ([System.IO.File]::Exists($log)) { [System.IO.File]::ReadAllLines($log) } else { @() }) '' ''
}

$harnessArguments = @('-NoProfile', '-NonInteractive', '-File', $PSCommandPath, '-Assets', $Assets, '-Fixtures', $Fixtures,
    '-Out', $Out, '-PowerShell', $PowerShell)
$processes = [System.Collections.Generic.List[hashtable]]::new()
# The member trace's own process (see ".NET Framework members"), first: the longest.
$processes.Add(@{ Name = 'the member trace'; Work = Join-Path $Out 'work/traced'; Locale = 'C'; Zone = 'UTC'; Recording = ''
        Devices = [System.IO.Directory]::CreateDirectory((Join-Path $Out 'work/traced-devices')).FullName
        Arguments = $harnessArguments + '-TraceMembers' })
foreach ($name in $batches.Keys) {
    $processes.Add(@{ Name = "the $name batch"; Work = Join-Path $Out "work/batch-$name"; Locale = $batches[$name].Locale
            Zone = $batches[$name].Zone; Recording = ''
            Devices = [System.IO.Directory]::CreateDirectory((Join-Path $Out "work/devices-$name")).FullName
            Arguments = $harnessArguments + @('-Batch', $name) })
}
# The report started the way the desktop program starts it: -Command with the script's text.
$fullMachine = @($reportRecordings | Where-Object { [System.IO.Path]::GetFileNameWithoutExtension($_) -eq 'full-machine' })[0]
$processes.Add(@{ Output = Join-Path $Out 'system-report/full-machine.process'; Work = Join-Path $Out 'work/report/full-machine.process'
        Locale = 'fr_FR.UTF-8'; Zone = 'UTC'; Recording = $fullMachine
        Arguments = @('-NoProfile', '-NonInteractive', '-Command', $reportText) })

# A few at a time.
$parallel = [Math]::Max(1, [Math]::Min(3, [Environment]::ProcessorCount - 1))
$running = [System.Collections.Generic.Queue[hashtable]]::new()
foreach ($process in $processes) {
    if ($running.Count -ge $parallel) { Complete-ScriptRun $running.Dequeue() }
    $running.Enqueue((Start-ScriptRun $process))
}
while ($running.Count -gt 0) { Complete-ScriptRun $running.Dequeue() }

# ---- .NET Framework members: the check ----------------------------------------------------------

$members = Import-PowerShellDataFile -LiteralPath (Join-Path $Fixtures 'dotnet-framework-members.psd1')
$knownOverloads = [System.Collections.Generic.HashSet[string]]::new([StringComparer]::Ordinal)
foreach ($type in $members.Keys) { foreach ($overload in $members[$type]) { $null = $knownOverloads.Add($overload) } }

function Get-OverloadName([string]$Overload) {
    $head = $Overload.Substring(0, $Overload.IndexOf('('))
    return $head.Substring($head.LastIndexOf(' ') + 1)
}
# Overloads that map case or compare text by the machine's culture: on a Turkish Windows 'I'
# lowers to 'ı' and 'i' uppers to 'İ', so a name or keyword matched that way is missed there, and
# a culture's comparison passes over characters that an ordinal one sees. The scripts mean the
# invariant or ordinal ones (ToLowerInvariant, a StringComparison, a char).
$cultureSensitive = '^(?:' + (@(
        'string To(?:Lower|Upper)\(\)'
        'static char To(?:Lower|Upper)\(char c\)'
        'bool (?:Starts|Ends)With\(string value\)'
        'int (?:Last)?IndexOf\(string value(?:, int startIndex)?(?:, int count)?\)'
        'int CompareTo\(string strB\)'
        'static int Compare\(string strA, (?:int indexA, )?string strB(?:, int indexB, int length)?(?:, bool ignoreCase)?\)'
    ) -join '|') + ')$'
function Find-NewOverloads($Overloads, $OwnMethods) {
    foreach ($o in $Overloads | Sort-Object -Unique) {
        # PowerShell's own [ref], not a .NET Framework type.
        if ($OwnMethods -contains (Get-OverloadName $o) -or $o.StartsWith('System.Management.Automation.PSReference')) { continue }
        if (-not $knownOverloads.Contains($o)) { "'$o' is not a .NET Framework 4.8 overload of the table" }
        if ($o -cmatch $cultureSensitive) { "'$o' follows the machine's culture (Turkish lowers 'I' to a dotless i): an ordinal or invariant overload is meant" }
    }
}

# The trace split by its marks: the scripts' calls, then each planted case's.
$scriptOverloads = [System.Collections.Generic.List[string]]::new()
$plantedOverloads = [System.Collections.Generic.List[object]]::new()
$state = 'harness'
foreach ($line in [System.IO.File]::ReadAllLines((Join-Path $Out 'members.trace'))) {
    $at = $line.IndexOf('Invoking method: ')
    if ($at -lt 0) { continue }
    $overload = $line.Substring($at + 'Invoking method: '.Length)
    if ($overload -eq 'static void Script()') { $state = 'script' }
    elseif ($overload -eq 'static void Harness()') { $state = 'harness' }
    elseif ($overload -eq 'static void Planted()') { $state = 'planted'; $plantedOverloads.Add([System.Collections.Generic.List[string]]::new()) }
    elseif ($state -eq 'script') { $scriptOverloads.Add($overload) }
    elseif ($state -eq 'planted') { $plantedOverloads[$plantedOverloads.Count - 1].Add($overload) }
}

# The methods of the C# classes the keyboard script compiles (declared "static" or "public").
$csharp = @(foreach ($a in $keyboardAst.FindAll({ param($a) $a -is [System.Management.Automation.Language.AssignmentStatementAst] }, $true)) {
        if ([string]$a.Left -in '$thinkPadSource', '$hidSource') { $a.Right.Expression.Value }
    })
$ownMethods = @(foreach ($source in $csharp) {
        foreach ($m in [regex]::Matches($source, '\b(?:public|static)\b[^;{}()=]*?\b(\w+)\s*\(')) { $m.Groups[1].Value }
    }) | Sort-Object -Unique
$memberProblems = [System.Collections.Generic.List[string]]::new()
foreach ($p in Find-NewOverloads $scriptOverloads $ownMethods) { $memberProblems.Add($p) }
# Every call site ran under some recording, each by itself.
$reached = [System.Collections.Generic.HashSet[string]]::new([string[]][System.IO.File]::ReadAllLines((Join-Path $Out 'reached-sites.txt')))
function Find-UnreachedSites([string]$Name, $Ast) {
    foreach ($call in Get-CallSites $Ast) {
        if ($call.Static -and $call.Expression.TypeName.Name -in $ownTypes) { continue }
        if ($ownMethods -contains $call.Member.Value -or $reached.Contains("$Name $(Get-CallSite $call)")) { continue }
        "$Name line $($call.Extent.StartLineNumber): .$($call.Member.Value)() never runs under a recording, so its overload is not checked"
    }
}
foreach ($p in @(Find-UnreachedSites 'system-report.ps1' $reportAst) + @(Find-UnreachedSites 'keyboard-backlight.ps1' $keyboardAst)) { $memberProblems.Add($p) }
Write-Text (Join-Path $Out 'members.txt') (($memberProblems | ForEach-Object { "$_`n" }) -join '')

$plantedProblems = for ($i = 0; $i -lt $plantedMembers.Count; $i++) {
    $found = if ($i -lt $plantedOverloads.Count) { @(Find-NewOverloads $plantedOverloads[$i] @()) } else { @('not traced') }
    foreach ($p in $found) { "$($plantedMembers[$i].ToString().Trim()): $p`n" }
}
$plantedSiteAst = [System.Management.Automation.Language.Parser]::ParseInput($plantedSites, [ref]$null, [ref]$null)
$plantedProblems = @($plantedProblems) + @(Find-UnreachedSites 'planted-sites.ps1' $plantedSiteAst | ForEach-Object { "$_`n" })
Write-Text (Join-Path $Out 'members-planted.txt') (@($plantedProblems) -join '')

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
