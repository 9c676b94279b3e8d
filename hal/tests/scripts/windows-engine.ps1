# Windows PowerShell 5.1's engine where it has no syntax, for run-scripts.ps1 (dot-sourced in every
# process): what 5.1 does otherwise than PowerShell 7 with the same text, made so in the runs.
#
# A [pscustomobject] has no Count or Length in 5.1 ($null), where PowerShell 7 gives every object
# 1: a pipeline result that may be one custom object (Select-Object, Get-ItemProperty...) counts
# otherwise there. The scripts run here with each .Count and .Length read through
# Get-Velarin51Member, which gives what 5.1 gives (the stand-ins of the fakes are the .NET objects
# of Windows, which have them).
#
# ConvertTo-Json of 5.1 writes a wrapped string or number that carries note properties, and an
# array that came through New-Object (with 5.1's extended Count), as an object {"value":...}, and a
# date as "\/Date(...)\/"; 7 writes the value. What reaches ConvertTo-Json in the runs is checked
# that way (FakeHelpers.cs): each such value is a refusal of the run (its .refused file).

# What 5.1 gives for $Value.$Name, Name being Count or Length.
function Get-Velarin51Member($Value, [string]$Name) {
    if ($Value -is [psobject] -and $Value.PSObject.BaseObject -is [System.Management.Automation.PSCustomObject] -and
        $null -eq $Value.PSObject.Properties[$Name] -and -not (Test-StandIn $Value)) { return $null }
    return $Value.$Name
}

# A script's text with each read of .Count or .Length (not a method call, not an assignment to it)
# going through Get-Velarin51Member. Nested reads are rewritten from the inside out.
function ConvertTo-Windows51Text([string]$Text) {
    $ast = [System.Management.Automation.Language.Parser]::ParseInput($Text, [ref]$null, [ref]$null)
    $reads = @($ast.FindAll({ param($a)
                $a -is [System.Management.Automation.Language.MemberExpressionAst] -and
                $a -isnot [System.Management.Automation.Language.InvokeMemberExpressionAst] -and -not $a.Static -and
                $a.Member -is [System.Management.Automation.Language.StringConstantExpressionAst] -and $a.Member.Value -in 'Count', 'Length' -and
                -not ($a.Parent -is [System.Management.Automation.Language.AssignmentStatementAst] -and $a.Parent.Left -eq $a) }, $true) |
        Sort-Object @{ Expression = { $_.Extent.StartOffset }; Descending = $true }, @{ Expression = { $_.Extent.EndOffset } })
    $rewritten = [System.Text.StringBuilder]::new($Text)
    $done = [System.Collections.Generic.List[object]]::new()
    foreach ($read in $reads) {
        $start = $read.Extent.StartOffset
        $target = $read.Expression.Extent
        # Where the read and its target end now, after the rewriting of the reads inside them.
        $end = $read.Extent.EndOffset
        $targetEnd = $target.EndOffset
        foreach ($d in $done) {
            if ($d.Start -ge $start -and $d.End -le $read.Extent.EndOffset) { $end += $d.Delta }
            if ($d.Start -ge $target.StartOffset -and $d.End -le $target.EndOffset) { $targetEnd += $d.Delta }
        }
        $inner = $rewritten.ToString($target.StartOffset, $targetEnd - $target.StartOffset)
        $replacement = "(Get-Velarin51Member ($inner) '$($read.Member.Value)')"
        $null = $rewritten.Remove($start, $end - $start).Insert($start, $replacement)
        $done.Add(@{ Start = $start; End = $read.Extent.EndOffset; Delta = $replacement.Length - ($read.Extent.EndOffset - $start) })
    }
    return $rewritten.ToString()
}

# What ConvertTo-Json receives in a run, checked as 5.1 writes it (called by its proxy).
function Test-Windows51Json([System.Collections.IDictionary]$Bound) {
    if (-not $Bound.ContainsKey('InputObject')) { return }
    $depth = if ($Bound.ContainsKey('Depth')) { [int]$Bound['Depth'] } else { 2 }
    foreach ($problem in [VelarinFakes.Json51]::Check($Bound['InputObject'], $depth)) { $refusals.Add("ConvertTo-Json -InputObject: $problem") }
}
