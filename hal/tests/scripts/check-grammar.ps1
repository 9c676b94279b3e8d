# Windows PowerShell 5.1's grammar, for run-scripts.ps1 (dot-sourced in its main process): parses
# both scripts (setting $reportAst and $keyboardAst for the later parts), writes parse.txt with the
# parser's errors and every construct of the table below that 5.1 lacks, and grammar-planted.txt
# with whether each row finds its own planted case.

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
# The #requires comments naming a parameter (-RunAsAdministrator, -Modules).
function Find-Requires($Tokens, [string]$Parameter) {
    foreach ($t in Test-TokenKind $Tokens 'Comment') { if ($t.Text -match "^#requires\b.*-$Parameter") { $t } }
}
# The modules a script requires that Windows PowerShell 5.1 has in no version it accepts (the
# table's Modules: their versions in 5.1).
function Get-UnmetModules($Ast) {
    if ($null -eq $Ast.ScriptRequirements) { return }
    foreach ($required in $Ast.ScriptRequirements.RequiredModules) {
        $have = $windowsCommands.Modules[$required.Name]
        if ($null -eq $have -or ($null -ne $required.Version -and [version]$have -lt $required.Version) -or
            ($null -ne $required.RequiredVersion -and [version]$have -ne $required.RequiredVersion) -or
            ($null -ne $required.MaximumVersion -and [version]$have -gt [version]$required.MaximumVersion)) { $required.Name }
    }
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
    # The scripts run unelevated where the service is absent: Windows PowerShell 5.1 then refuses to
    # start a script that requires elevation (PowerShell 7 on Linux counts root as elevated).
    @{ Construct = 'a #requires -RunAsAdministrator'; Planted = "#requires -RunAsAdministrator`n1"; Nested = $false
        Refusal = 'which stops the script wherever it runs unelevated (without the service)'
        Find = { param($Ast, $Tokens) if ($null -ne $Ast.ScriptRequirements -and $Ast.ScriptRequirements.IsElevationRequired) { Find-Requires $Tokens 'RunAs' } } }
    @{ Construct = 'a #requires of a module or version'; Planted = "#requires -Modules @{ ModuleName = 'CimCmdlets'; ModuleVersion = '7.0' }`n1"; Nested = $false
        Refusal = 'which the modules of Windows PowerShell 5.1 do not meet'
        Find = { param($Ast, $Tokens) if (@(Get-UnmetModules $Ast).Count -gt 0) { Find-Requires $Tokens 'Modules' } } }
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
        $refusal = if ($row.Refusal) { $row.Refusal } else { 'which Windows PowerShell 5.1 does not have' }
        foreach ($found in @(& $row.Find $Ast $all)) {
            $text = ($found.Extent.Text -split "`n")[0]
            "line $($found.Extent.StartLineNumber): '$text' is $($row.Construct), $refusal"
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
Write-Text ([System.IO.Path]::Combine($Out, 'parse.txt')) (($parseProblems | ForEach-Object { "$_`n" }) -join '')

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
Write-Text ([System.IO.Path]::Combine($Out, 'grammar-planted.txt')) (@($grammarPlanted) -join '')
