# Commands, parameters and types of Windows PowerShell 5.1, for run-scripts.ps1 (dot-sourced in
# its main process after check-grammar.ps1): the scripts' text against the command table of
# testdata/scripts/windows-powershell-commands.psd1, written to commands.txt, the same check on a
# sample of calls that only PowerShell 7 takes, written to commands-planted.txt, and the fakes'
# parameters against the table, written to fakes.txt.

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
Write-Text ([System.IO.Path]::Combine($Out, 'commands.txt')) (($commandProblems | ForEach-Object { "$_`n" }) -join '')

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
Write-Text ([System.IO.Path]::Combine($Out, 'commands-planted.txt')) (($plantedProblems | ForEach-Object { "$_`n" }) -join '')

# Every parameter that 5.1's command has binds on its stand-in, and no other: each fake declares
# the parameters of its command's row (the common ones come with [CmdletBinding()]).
$fakeProblems = foreach ($name in $windowsCommands.Commands.Keys | Sort-Object) {
    $fake = Get-Command -Name "WindowsFakes\$name" -ErrorAction Ignore
    if ($null -eq $fake) { continue }
    $declared = @($fake.Parameters.Keys | Where-Object { $_ -notin [System.Management.Automation.PSCmdlet]::CommonParameters })
    foreach ($p in $windowsCommands.Commands[$name]) { if ($declared -notcontains $p) { "${name}: the stand-in lacks -$p`n" } }
    foreach ($p in $declared) { if ($windowsCommands.Commands[$name] -notcontains $p) { "${name}: the stand-in has -$p, which 5.1's command has not`n" } }
}
Write-Text ([System.IO.Path]::Combine($Out, 'fakes.txt')) (@($fakeProblems) -join '')
