# Windows PowerShell 5.1's engine where it has no syntax, for run-scripts.ps1 (dot-sourced in every
# process): what 5.1 does otherwise than PowerShell 7 with the same text, made so in the runs.

# What PowerShell 7 gives every object and 5.1 gives no [pscustomobject] (its intrinsic members
# there are those of collections and .NET objects): one table, applied by one rule. A script that
# may hold one custom object (a pipeline's result: Select-Object, Get-ItemProperty...) reads the
# properties as $null there, and fails calling the methods ("Method invocation failed"), where
# PowerShell 7 answers as for a list of one. The scripts run here with each read of such a
# property and each call of such a method going through Get-Velarin51Member and
# Invoke-Velarin51Method, which do what 5.1 does (the stand-ins of the fakes are the .NET objects
# of Windows, which have them).
$windows51Missing = [ordered]@{ Count = 'Property'; Length = 'Property'; Where = 'Method'; ForEach = 'Method' }

# ConvertTo-Json of 5.1 writes a wrapped string or number that carries note properties, and an
# array that came through New-Object (with 5.1's extended Count), as an object {"value":...}, and a
# date as "\/Date(...)\/"; 7 writes the value. What reaches ConvertTo-Json in the runs is checked
# that way (WindowsFakes/Json51.cs): each such value is a refusal of the run (its .refused file).

# Whether 5.1 lacks the member $Name of the table on $Value: a custom object that has no member of
# that name of its own.
function Test-Windows51Missing($Value, [string]$Name) {
    return $Value -is [psobject] -and $Value.PSObject.BaseObject -is [System.Management.Automation.PSCustomObject] -and
        $null -eq $Value.PSObject.Members[$Name] -and -not (Test-StandIn $Value)
}

# What 5.1 gives for $Value.$Name, a property of the table.
function Get-Velarin51Member($Value, [string]$Name) {
    if (Test-Windows51Missing $Value $Name) { return $null }
    return $Value.$Name
}

# What 5.1 does with $Value.$Name(...), a method of the table: the call, or its refusal, which ends
# the statement as a failed method call does.
function Invoke-Velarin51Method {
    [CmdletBinding()]
    param([Parameter(Position = 0)][AllowNull()]$Value, [Parameter(Position = 1)][string]$Name, [Parameter(Position = 2)][object[]]$Arguments = @())
    if (Test-Windows51Missing $Value $Name) {
        $message = "Method invocation failed because [System.Management.Automation.PSCustomObject] does not contain a method named '$Name'."
        $PSCmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new(
                [System.Management.Automation.RuntimeException]::new($message), 'MethodNotFound', 'InvalidOperation', $null))
    }
    switch ($Arguments.Count) {
        0 { return , $Value.$Name() }
        1 { return , $Value.$Name($Arguments[0]) }
        2 { return , $Value.$Name($Arguments[0], $Arguments[1]) }
        default { return , $Value.$Name($Arguments[0], $Arguments[1], $Arguments[2]) }
    }
}

# A script's text with each read of a property of the table (not a method call, not an assignment
# to it) and each call of a method of the table going through the functions above. Nested ones are
# rewritten from the inside out.
function ConvertTo-Windows51Text([string]$Text) {
    $ast = [System.Management.Automation.Language.Parser]::ParseInput($Text, [ref]$null, [ref]$null)
    $properties = @($windows51Missing.Keys | Where-Object { $windows51Missing[$_] -eq 'Property' })
    $methods = @($windows51Missing.Keys | Where-Object { $windows51Missing[$_] -eq 'Method' })
    $sites = @($ast.FindAll({ param($a)
                $a -is [System.Management.Automation.Language.MemberExpressionAst] -and -not $a.Static -and
                $a.Member -is [System.Management.Automation.Language.StringConstantExpressionAst] -and
                $(if ($a -is [System.Management.Automation.Language.InvokeMemberExpressionAst]) { $a.Member.Value -in $methods }
                    else { $a.Member.Value -in $properties -and -not ($a.Parent -is [System.Management.Automation.Language.AssignmentStatementAst] -and $a.Parent.Left -eq $a) }) }, $true) |
        Sort-Object @{ Expression = { $_.Extent.StartOffset }; Descending = $true }, @{ Expression = { $_.Extent.EndOffset } })
    $rewritten = [System.Text.StringBuilder]::new($Text)
    $done = [System.Collections.Generic.List[object]]::new()
    # Where an offset of the script is now, after the rewriting of what lies before it (rewritten
    # parts are nested or apart, never overlapping); and the text of a part of the script now.
    $at = { param([int]$Offset)
        foreach ($d in $done) { if ($d.End -le $Offset) { $Offset += $d.Delta } }
        $Offset
    }
    $now = { param([int]$Start, [int]$End)
        $from = & $at $Start
        $rewritten.ToString($from, (& $at $End) - $from)
    }
    foreach ($site in $sites) {
        $start = $site.Extent.StartOffset
        $end = $site.Extent.EndOffset
        $target = & $now $site.Expression.Extent.StartOffset $site.Expression.Extent.EndOffset
        $replacement = if ($site -is [System.Management.Automation.Language.InvokeMemberExpressionAst]) {
            $arguments = @($site.Arguments)
            $text = if ($arguments.Count -gt 0) { & $now $arguments[0].Extent.StartOffset $arguments[-1].Extent.EndOffset } else { '' }
            "(Invoke-Velarin51Method ($target) '$($site.Member.Value)' @($text))"
        } else { "(Get-Velarin51Member ($target) '$($site.Member.Value)')" }
        $from = & $at $start
        $null = $rewritten.Remove($from, (& $at $end) - $from).Insert($from, $replacement)
        $done.Add(@{ Start = $start; End = $end; Delta = $replacement.Length - ($end - $start) })
    }
    return $rewritten.ToString()
}

# What ConvertTo-Json receives in a run, checked as 5.1 writes it (called by its proxy).
function Test-Windows51Json([System.Collections.IDictionary]$Bound) {
    if (-not $Bound.ContainsKey('InputObject')) { return }
    $depth = if ($Bound.ContainsKey('Depth')) { [int]$Bound['Depth'] } else { 2 }
    foreach ($problem in [VelarinFakes.Json51]::Check($Bound['InputObject'], $depth)) { $refusals.Add("ConvertTo-Json -InputObject: $problem") }
}
