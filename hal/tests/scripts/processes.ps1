# The processes, for run-scripts.ps1 (dot-sourced in its main process, which it leaves to go on
# while they run): the member trace, the two processes of the batches (runs.ps1), and the report
# and the keyboard script started with the programs' command lines, a few at a time, each with the
# environment of a French Windows and the fakes' module.

# The fakes come in through PowerShell's module auto-loading in a run started with a program's
# command line (the folder of WindowsFakes first in PSModulePath). After them, in a folder of their
# own (windows-modules, which the test of the keyboard script's own process takes too), an empty
# module of each of 5.1's that PowerShell 7 here lacks, in 5.1's version, for a #requires -Modules
# to find as on Windows.
$modules = [System.IO.Path]::Combine($Out, 'modules')
$null = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($modules, 'WindowsFakes'))
foreach ($file in [System.IO.Directory]::GetFiles([System.IO.Path]::Combine($PSScriptRoot, 'WindowsFakes'))) {
    [System.IO.File]::Copy($file, ([System.IO.Path]::Combine($modules, "WindowsFakes/$([System.IO.Path]::GetFileName($file))")), $true)
}
$windowsModules = [System.IO.Path]::Combine($Out, 'windows-modules')
foreach ($name in $windowsCommands.Modules.Keys) {
    if ([System.IO.Directory]::Exists([System.IO.Path]::Combine($PSHOME, "Modules/$name"))) { continue }
    $null = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($windowsModules, $name))
    Write-Text ([System.IO.Path]::Combine($windowsModules, "$name/$name.psd1")) "@{ ModuleVersion = '$($windowsCommands.Modules[$name])'; GUID = '$([guid]::NewGuid())' }"
}

Write-Text $reportRun (ConvertTo-Windows51Text $reportText)
$ansi = [System.Text.Encoding]::GetEncoding(1252)
[System.IO.File]::WriteAllText($keyboardRun, (ConvertTo-Windows51Text $ansi.GetString([System.IO.File]::ReadAllBytes($keyboardPath))), [System.Text.UTF8Encoding]::new($true))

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
    # Processes of a few seconds: .NET's profile-guided optimisation costs them more than it gives.
    $environment['DOTNET_TieredPGO'] = '0'
    $environment['PSModulePath'] = $modules + [System.IO.Path]::PathSeparator + $windowsModules
    $environment['VELARIN_FAKE_CLASSES'] = $classesPath
    $environment['VELARIN_FAKE_RECORDING'] = $Run.Recording
    $environment['VELARIN_FAKE_CALLS'] = [System.IO.Path]::Combine($Run.Work, 'calls.log')
    if ($Run.Devices) { $environment['VELARIN_FAKE_DEVICES'] = $Run.Devices }
    $process = [System.Diagnostics.Process]::Start($start)
    $process.StandardInput.Close()
    $exited = $process.WaitForExitAsync()
    $stdout = [System.IO.MemoryStream]::new()
    return @{ Run = $Run; Process = $process; Stdout = $stdout; Exited = $exited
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
    $log = [System.IO.Path]::Combine($run.Work, 'calls.log')
    Write-Calls $run $(if ([System.IO.File]::Exists($log)) { [System.IO.File]::ReadAllLines($log) } else { @() }) $run.Devices $run.FrameworkDir
}

$harnessArguments = @('-NoProfile', '-NonInteractive', '-File', $harnessPath, '-Assets', $Assets, '-Fixtures', $Fixtures,
    '-Out', $Out, '-PowerShell', $PowerShell)
$processes = [System.Collections.Generic.List[hashtable]]::new()
# The member trace's own process (see ".NET Framework members"), first: the longest.
$processes.Add(@{ Name = 'the member trace'; Work = [System.IO.Path]::Combine($Out, 'work/traced'); Locale = 'C'; Zone = 'UTC'; Recording = ''
        Devices = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($Out, 'work/traced-devices')).FullName
        Arguments = $harnessArguments + '-TraceMembers' })
foreach ($name in $batchProcesses.Keys) {
    $processes.Add(@{ Name = "the $name batches"; Work = [System.IO.Path]::Combine($Out, "work/batch-$name"); Locale = $batchProcesses[$name]
            Zone = 'UTC'; Recording = ''
            Devices = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($Out, "work/devices-$name")).FullName
            Arguments = $harnessArguments + @('-Batch', $name) })
}
# The report started the way the desktop program starts it: -Command with the script's text.
$fullMachine = @($reportRecordings | Where-Object { [System.IO.Path]::GetFileNameWithoutExtension($_) -eq 'full-machine' })[0]
$processes.Add(@{ Output = [System.IO.Path]::Combine($Out, 'system-report/full-machine.process'); Work = [System.IO.Path]::Combine($Out, 'work/report/full-machine.process')
        Locale = 'fr_FR.UTF-8'; Zone = 'UTC'; Recording = $fullMachine
        Arguments = @('-NoProfile', '-NonInteractive', '-Command', $reportText) })
# The keyboard script started the way the keyboard client starts it (-File, then its three
# parameters) on a case of the Lenovo back-end, whose first command loads the fakes in a process of
# its own (before it, the script's files and devices are the machine's own here: an empty folder of
# Framework tools, no device).
$processCase = @($keyboardCases | Where-Object { $_.Name -eq 'lenovo-wmi-write' })[0]
$processWork = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($Out, 'work/keyboard/lenovo-wmi-write.process')).FullName
$processRecording = [System.IO.Path]::Combine($processWork, 'recording.ps1')
Write-Text $processRecording (Get-KeyboardRecording $processCase)
$processTools = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($processWork, 'framework')).FullName
$processes.Add(@{ Output = [System.IO.Path]::Combine($Out, 'keyboard/lenovo-wmi-write.process'); Work = $processWork; Case = $processCase
        Locale = 'fr_FR.UTF-8'; Zone = 'UTC'; Recording = $processRecording; FrameworkDir = $processTools
        Devices = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($processWork, 'devices')).FullName
        Arguments = @('-NoProfile', '-NonInteractive', '-ExecutionPolicy', 'Bypass', '-File', $keyboardPath, '-Mode', $processCase.Mode,
            '-Level', [string]$processCase.Level, '-FrameworkDir', $processTools) })

# A few at a time, each next one started as soon as one ends; the main process goes on with its
# own work meanwhile, until Wait-ScriptRuns.
$parallel = [Math]::Max(1, [Math]::Min(3, [Environment]::ProcessorCount))
$pending = [System.Collections.Generic.Queue[hashtable]]::new($processes)
$running = [System.Collections.Generic.List[hashtable]]::new()
function Start-PendingRuns {
    while ($running.Count -lt $parallel -and $pending.Count -gt 0) { $running.Add((Start-ScriptRun $pending.Dequeue())) }
}
function Wait-ScriptRuns {
    while ($running.Count -gt 0) {
        $ended = [System.Threading.Tasks.Task]::WaitAny([System.Threading.Tasks.Task[]]@($running | ForEach-Object { $_.Exited }), 600000)
        $started = $running[[Math]::Max(0, $ended)]
        $null = $running.Remove($started)
        Complete-ScriptRun $started
        Start-PendingRuns
    }
}
Start-PendingRuns
