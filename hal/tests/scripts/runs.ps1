# The recorded runs, for run-scripts.ps1 (dot-sourced in every process): which run goes in which
# batch process, and one run as Windows PowerShell 5.1 would make it (with binding.ps1's defaults
# and proxies), its outputs written under system-report/ and keyboard/.

# Each recording runs the way Windows PowerShell 5.1 would run it on a French Windows: exit code,
# standard output as bytes, and what reached the fakes are kept. Three cultures: the invariant one,
# French (decimal comma, the product's first users) and Finnish (a time separator that is a dot, a
# minus sign that is not ASCII); the report also in French under a time zone ahead of UTC, so that
# a time converted to or from UTC in the wrong place shows. Starting PowerShell costs seconds of
# processor, so the runs share two processes (run-scripts.ps1 with -Batch, the process's name), a
# batch of runs per culture and time zone there (the culture set as the process's current one and
# its locale for the programs it starts, TZ set and .NET's zone read again; each run checks that it
# sees its culture, in its .culture file): each run has a scope of its own, 5.1's defaults for the
# variables whose default differs, and 5.1's parameters for the built-in commands. The programs'
# own command lines are tested apart: the report's by one run in its own process here (French),
# the keyboard script's by the KeyboardScriptProcess test.
$cultures = @('invariant', 'fr-FR', 'fi-FI')
$batches = [ordered]@{
    'fr-FR' = @{ Process = 'french'; Locale = 'fr_FR.UTF-8'; Zone = 'UTC' }
    'fr-FR.Paris' = @{ Process = 'french'; Locale = 'fr_FR.UTF-8'; Zone = 'Europe/Paris' }
    'invariant' = @{ Process = 'others'; Locale = 'C'; Zone = 'UTC' }
    'fi-FI' = @{ Process = 'others'; Locale = 'fi_FI.UTF-8'; Zone = 'UTC' }
}
# Each process starts in the locale of its first batch.
$batchProcesses = [ordered]@{}
foreach ($name in $batches.Keys) { if (-not $batchProcesses.Contains($batches[$name].Process)) { $batchProcesses[$batches[$name].Process] = $batches[$name].Locale } }

# The culture of a locale ('fr_FR.UTF-8' is fr-FR, 'C' the invariant culture).
function Get-LocaleCulture([string]$Locale) {
    if ($Locale -eq 'C') { return [cultureinfo]::InvariantCulture }
    return [cultureinfo]::GetCultureInfo(($Locale -split '\.')[0].Replace('_', '-'))
}

# The batches of this process, each in its culture and under its time zone.
function Invoke-Batches([string]$Process) {
    foreach ($name in $batches.Keys) {
        $batch = $batches[$name]
        if ($batch.Process -ne $Process) { continue }
        $culture = Get-LocaleCulture $batch.Locale
        [cultureinfo]::CurrentCulture = [cultureinfo]::CurrentUICulture = $culture
        [cultureinfo]::DefaultThreadCurrentCulture = [cultureinfo]::DefaultThreadCurrentUICulture = $culture
        $env:LC_ALL = $env:LANG = $batch.Locale
        [Environment]::SetEnvironmentVariable('TZ', $batch.Zone)
        [System.TimeZoneInfo]::ClearCachedData()
        foreach ($run in $runs) { if ($run.Batch -eq $name) { Invoke-BatchRun $run } }
        Invoke-PlantedScripts $name
    }
}
# Windows PowerShell 5.1 reads a script file without byte-order mark in the ANSI code page (1252
# on a French Windows): the keyboard script is run as the text it reads there.
$keyboardRun = [System.IO.Path]::Combine($Out, 'keyboard-backlight.ps1')
# The report's text as the runs take it (windows-engine.ps1; the main process writes it), parsed
# once per process.
$reportRun = [System.IO.Path]::Combine($Out, 'system-report.ps1')
$reportBlock = if ($Batch) { [scriptblock]::Create([System.IO.File]::ReadAllText($reportRun, $utf8)) }

# The C# code the scripts' own runs give Add-Type (AddType.ps1 keeps each text there), and its
# texts, for the checks that read it.
$csharpFolder = [System.IO.Path]::Combine($Out, 'csharp')
function Get-ScriptCSharp {
    if (-not [System.IO.Directory]::Exists($csharpFolder)) { return }
    foreach ($file in [System.IO.Directory]::GetFiles($csharpFolder, '*.cs') | Sort-Object) { [System.IO.File]::ReadAllText($file) }
}

$runs = [System.Collections.Generic.List[hashtable]]::new()
foreach ($recording in $reportRecordings) {
    $case = [System.IO.Path]::GetFileNameWithoutExtension($recording)
    foreach ($name in $batches.Keys) {
        $runs.Add(@{ Batch = $name; Output = [System.IO.Path]::Combine($Out, "system-report/$case.$name"); Work = [System.IO.Path]::Combine($Out, "work/report/$case.$name"); Recording = $recording })
    }
}
# The keyboard script's cases take the three cultures in turn, unless a case names its own.
$index = 0
foreach ($case in $keyboardCases) {
    $culture = if ($case.Culture) { $case.Culture } else { $cultures[$index % $cultures.Count] }
    $index++
    $runs.Add(@{ Batch = $culture; Output = [System.IO.Path]::Combine($Out, "keyboard/$($case.Name)"); Work = [System.IO.Path]::Combine($Out, "work/keyboard/$($case.Name)"); Case = $case })
}
function Write-Calls([hashtable]$Run, [string[]]$FakeCalls, [string]$Devices, [string]$FrameworkDir) {
    $calls = [System.Collections.Generic.List[string]]::new()
    if ($Run.Case) {
        # The keyboard script: the devices' own logs, the tools', then the WMI methods.
        foreach ($name in 'ibmpmdrv.log', 'hid.log') {
            $path = [System.IO.Path]::Combine($Devices, $name)
            if ([System.IO.File]::Exists($path)) { foreach ($l in [System.IO.File]::ReadAllLines($path)) { $calls.Add("$($name.Split('.')[0]) $l") } }
        }
        if ($FrameworkDir -and [System.IO.File]::Exists([System.IO.Path]::Combine($FrameworkDir, 'calls.log'))) {
            foreach ($l in [System.IO.File]::ReadAllLines([System.IO.Path]::Combine($FrameworkDir, 'calls.log'))) { $calls.Add($l) }
        }
        foreach ($c in $FakeCalls) { if ($c -like 'Invoke-CimMethod*') { $calls.Add($c) } }
    } else {
        foreach ($c in $FakeCalls) { $calls.Add($c) }
    }
    Write-Text "$($Run.Output).calls" (($calls | ForEach-Object { "$_`n" }) -join '')
}

# One run in this process. The report is run as -Command runs it (its text, its exit code 1 when
# it stops on an error), the keyboard script as -File with its three parameters given as text.
# Script: another copy of the script to run (the report's as a script block, the keyboard
# script's as a file).
function Invoke-BatchRun([hashtable]$Run) {
    $work = [System.IO.Directory]::CreateDirectory($Run.Work).FullName
    $log = [System.IO.Path]::Combine($work, 'calls.log')
    [System.IO.File]::WriteAllText($log, '')
    $devices = $env:VELARIN_FAKE_DEVICES
    $frameworkDir = ''
    if ($Run.Case) {
        $frameworkDir = Set-KeyboardDevices $Run.Case $devices $work
        Use-Machine (& ([scriptblock]::Create((Get-KeyboardRecording $Run.Case)))) $log $(if (-not $Run.Script) { $csharpFolder } else { '' })
        $arguments = @{ Mode = $Run.Case.Mode; Level = [string][int]$Run.Case.Level; FrameworkDir = $frameworkDir }
    } else {
        Use-Machine (& $Run.Recording) $log ''
    }
    $refusals.Clear()
    $errors = [System.Collections.Generic.List[string]]::new()
    $status = @{ Exit = 0; Culture = '' }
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
            $status.Culture = $PSCulture  # as the script sees it
            if ($failing) { Set-Item -LiteralPath "function:local:$($failing.Name)" -Value $failing.Body }
            try {
                if ($Run.Case) {
                    $global:LASTEXITCODE = 0
                    & $(if ($Run.Script) { $Run.Script } else { $keyboardRun }) @arguments
                    $status.Exit = $global:LASTEXITCODE
                } else {
                    . $(if ($Run.Script) { $Run.Script } else { $reportBlock })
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
    Write-Text "$($Run.Output).culture" $(if ($status.Culture) { $status.Culture } else { 'invariant' })
    Write-Calls $Run (Get-FakeCalls) $devices $frameworkDir
}
