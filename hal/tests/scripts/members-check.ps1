# .NET Framework members, the check, for run-scripts.ps1 (dot-sourced in its main process once the
# trace has run): every overload the trace wrote against testdata/scripts/dotnet-framework-members.psd1
# and every call site reached, written to members.txt, and the same on the planted calls, written
# to members-planted.txt.

$members = Read-Table ([System.IO.Path]::Combine($Fixtures, 'dotnet-framework-members.psd1'))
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
foreach ($line in [System.IO.File]::ReadAllLines([System.IO.Path]::Combine($Out, 'members.trace'))) {
    $at = $line.IndexOf('Invoking method: ')
    if ($at -lt 0) { continue }
    $overload = $line.Substring($at + 'Invoking method: '.Length)
    if ($overload -eq 'static void Script()') { $state = 'script' }
    elseif ($overload -eq 'static void Harness()') { $state = 'harness' }
    elseif ($overload -eq 'static void Planted()') { $state = 'planted'; $plantedOverloads.Add([System.Collections.Generic.List[string]]::new()) }
    elseif ($state -eq 'script') { $scriptOverloads.Add($overload) }
    elseif ($state -eq 'planted') { $plantedOverloads[$plantedOverloads.Count - 1].Add($overload) }
}

# The types and methods (declared "static" or "public") of the C# code the keyboard script
# compiles, as its runs gave it to Add-Type: the script's own.
$csharp = @(Get-ScriptCSharp)
$ownTypes = @(foreach ($source in $csharp) {
        foreach ($m in [regex]::Matches($source, '\b(?:class|struct|enum|interface)\s+(\w+)')) { $m.Groups[1].Value }
    }) | Sort-Object -Unique
$ownMethods = @(foreach ($source in $csharp) {
        foreach ($m in [regex]::Matches($source, '\b(?:public|static)\b[^;{}()=]*?\b(\w+)\s*\(')) { $m.Groups[1].Value }
    }) | Sort-Object -Unique
$memberProblems = [System.Collections.Generic.List[string]]::new()
foreach ($p in Find-NewOverloads $scriptOverloads $ownMethods) { $memberProblems.Add($p) }
# Every call site ran under some recording, each by itself.
$reached = [System.Collections.Generic.HashSet[string]]::new([string[]][System.IO.File]::ReadAllLines([System.IO.Path]::Combine($Out, 'reached-sites.txt')))
function Find-UnreachedSites([string]$Name, $Ast) {
    foreach ($call in Get-CallSites $Ast) {
        if ($call.Static -and $call.Expression.TypeName.Name -in $ownTypes) { continue }
        if ($ownMethods -contains $call.Member.Value -or $reached.Contains("$Name $(Get-CallSite $call)")) { continue }
        "$Name line $($call.Extent.StartLineNumber): .$($call.Member.Value)() never runs under a recording, so its overload is not checked"
    }
}
foreach ($p in @(Find-UnreachedSites 'system-report.ps1' $reportAst) + @(Find-UnreachedSites 'keyboard-backlight.ps1' $keyboardAst)) { $memberProblems.Add($p) }
Write-Text ([System.IO.Path]::Combine($Out, 'members.txt')) (($memberProblems | ForEach-Object { "$_`n" }) -join '')

$plantedProblems = for ($i = 0; $i -lt $plantedMembers.Count; $i++) {
    $found = if ($i -lt $plantedOverloads.Count) { @(Find-NewOverloads $plantedOverloads[$i] @()) } else { @('not traced') }
    foreach ($p in $found) { "$($plantedMembers[$i].ToString().Trim()): $p`n" }
}
$plantedSiteAst = [System.Management.Automation.Language.Parser]::ParseInput($plantedSites, [ref]$null, [ref]$null)
$plantedProblems = @($plantedProblems) + @(Find-UnreachedSites 'planted-sites.ps1' $plantedSiteAst | ForEach-Object { "$_`n" })
Write-Text ([System.IO.Path]::Combine($Out, 'members-planted.txt')) (@($plantedProblems) -join '')
