# .NET Framework members, the trace, for run-scripts.ps1 (dot-sourced in every process): the planted
# calls and the call sites that members-check.ps1 reads too, and, in the process started with
# -TraceMembers, the runs of both scripts under PowerShell's MethodInvocation trace.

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

# Every .NET method the scripts invoke is written by PowerShell's MethodInvocation trace with the
# overload it chose, while each recording runs in a process of its own that does nothing else
# (run-scripts.ps1 with -TraceMembers). Windows PowerShell 5.1 runs on .NET Framework 4.8: an overload
# that only newer .NET has fails there ("Cannot find an overload") or picks another one. Each
# chosen overload must be one of the table's, and every method named in the scripts must have run
# under some recording. The fakes and this harness mark where their own calls begin and end with
# calls of [VelarinTraceMark]; the scripts' own C# classes are theirs (members-check.ps1).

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

# The trace process's work: both scripts under every recording and case, then the planted calls.
function Invoke-MemberTrace {
    Enable-MemberTraceMarks
    $devices = $env:VELARIN_FAKE_DEVICES
    $reportTraced = [System.IO.Path]::Combine($Out, 'work/traced/system-report.ps1')
    $plantedTraced = [System.IO.Path]::Combine($Out, 'work/traced/planted-sites.ps1')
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
            if ($strict) { [System.IO.File]::WriteAllBytes([System.IO.Path]::Combine($Out, "system-report/$case.strict.json"), $bytes) }
        }
    }
    foreach ($case in $keyboardCases) {
        $frameworkDir = Set-KeyboardDevices $case $devices ([System.IO.Path]::Combine($Out, "work/traced/$($case.Name)"))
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
    Set-TraceSource -Name MethodInvocation -RemoveFileListener ([System.IO.Path]::Combine($Out, 'members.trace'))
    Write-Text ([System.IO.Path]::Combine($Out, 'reached-sites.txt')) (($reachedSites.Keys | Sort-Object | ForEach-Object { "$_`n" }) -join '')
}
