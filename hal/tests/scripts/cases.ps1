# The cases the runs go through, for run-scripts.ps1 (dot-sourced in every process): the report's
# recordings (testdata/scripts/system-report/*.ps1) and the keyboard script's cases (the table
# below), with what lays out a case's fake devices, Framework tools and WMI answers.

$reportRecordings = [System.IO.Directory]::GetFiles([System.IO.Path]::Combine($Fixtures, 'system-report'), '*.ps1') | Sort-Object

# A Framework tool: prints its template with {} replaced by the current percent (on its error
# stream when ErrorStream is set); called with one more argument than a read takes, it sets that
# percent first (unless stuck). Every call is logged.
# NotExecutable leaves the file without its execute permission, so that starting it fails.
function New-FrameworkTool([string]$Folder, [string]$Name, [hashtable]$Tool) {
    $readArguments = if ($Name -eq 'framework_tool.exe') { 1 } else { 2 }
    $path = [System.IO.Path]::Combine($Folder, $Name)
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

# The keyboard script's cases, and what the client must read from each run: one list,
# testdata/scripts/keyboard-cases.json, which keyboard_script_test.cpp reads too. Each case: Name; Mode
# and Level as the client passes them; Framework: the tools in the -FrameworkDir folder (an empty
# table for an empty folder, absent for no folder); ThinkPad: the driver's state word in
# hexadecimal, or 'unreadable' (Stuck: set calls change nothing); Hid: the recorded machine of the
# HID devices (fake_machines.c; without Hid, one whose devices have no backlight) and the starting
# state of its backlights (value, stuck, refuse, refuse-output: see fake_devices.h); Lenovo: the WMI
# class with one instance at that Level (Instances 0: the class without instance; Stuck: set calls
# change nothing; AfterSet: the level a set call leaves whatever it asked; Fail: the message with
# which every method call fails); Fails: a command that fails (below); Culture: the run's culture
# (else the three take turns); Expect: what the client reads (keyboard_script_test.cpp).
$keyboardCases = @(Get-Content -Raw -LiteralPath ([System.IO.Path]::Combine($Fixtures, 'keyboard-cases.json')) | ConvertFrom-Json -AsHashtable)

# A case's failing command (Fails: the command, a text its arguments hold for it to fail, its
# message), defined in the scope the script runs in: it throws, else runs the command itself.
function Get-FailingCommand([hashtable]$Case) {
    if ($null -eq $Case.Fails) { return $null }
    # The command the name calls: a fake's function before the cmdlet it stands in for.
    $real = @(@(Get-Command -Name $Case.Fails.Command -CommandType Function -ErrorAction Ignore) +
        @(Get-Command -Name $Case.Fails.Command -CommandType Cmdlet -ErrorAction Ignore))[0]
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
        Write-Text ([System.IO.Path]::Combine($Devices, 'ibmpmdrv')) ($Case.ThinkPad -replace '^0x', '')
        if ($Case.Stuck) { Write-Text ([System.IO.Path]::Combine($Devices, 'ibmpmdrv.stuck')) '' }
    }
    $hid = $Case.Hid
    if ($null -ne $hid) { Write-Text ([System.IO.Path]::Combine($Devices, 'machine')) (($hid.Keys | Sort-Object | ForEach-Object { "$_ $($hid[$_])`n" }) -join '') }
    if ($null -eq $Case.Framework) { return '' }
    $folder = [System.IO.Path]::Combine($Work, 'framework')
    if ([System.IO.Directory]::Exists($folder)) { [System.IO.Directory]::Delete($folder, $true) }
    $folder = [System.IO.Directory]::CreateDirectory($folder).FullName
    foreach ($tool in $Case.Framework.Keys) { New-FrameworkTool $folder $tool $Case.Framework[$tool] }
    return $folder
}
