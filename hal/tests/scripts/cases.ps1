# The cases the runs go through, for run-scripts.ps1 (dot-sourced in every process): the report's
# recordings (testdata/scripts/system-report/*.ps1) and the keyboard script's cases (the table
# below), with what lays out a case's fake devices, Framework tools and WMI answers.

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
# word (Stuck: set calls change nothing); Hid: the recorded machine of the HID devices
# (fake_machines.c; without Hid, one whose devices have no backlight) and the starting state of
# its backlights (value, stuck, refuse, refuse-output: see fake_devices.h); Lenovo: the WMI class
# with one instance at that level (Instances 0: the class without instance; Stuck: set calls change
# nothing; AfterSet: the level a set call leaves whatever it asked; Fail: the message with which
# every method call fails).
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
    @{ Name = 'hid-read'; Mode = 'read'; Hid = @{ machine = 'usb-keyboard-laptop'; value = 67 } }
    @{ Name = 'hid-write'; Mode = 'write'; Level = 1; Hid = @{ machine = 'usb-keyboard-laptop'; value = 100 } }
    @{ Name = 'hid-write-feature-only'; Mode = 'write'; Level = 1; Hid = @{ machine = 'feature-only-keyboard'; value = 0 } }
    @{ Name = 'hid-write-unconfirmed'; Mode = 'write'; Level = 2; Hid = @{ machine = 'output-only-keyboard' } }
    @{ Name = 'hid-write-not-taken'; Mode = 'write'; Level = 2; Hid = @{ machine = 'usb-keyboard-laptop'; value = 50; stuck = 1 } }
    @{ Name = 'hid-write-refused'; Mode = 'write'; Level = 1; Hid = @{ machine = 'usb-keyboard-laptop'; value = 100; refuse = 1 } }
    # Two backlight collections (another keyboard's after the laptop's): the first one enumerated.
    @{ Name = 'hid-two-collections'; Mode = 'write'; Level = 2; Hid = @{ machine = 'two-keyboards'; value = 0 } }
    # Devices as laptops describe them: reports of their own lengths with the level after other
    # fields, the values as a usage range, a Bluetooth keyboard's long interface path, output and
    # feature values of different ranges (with the output report refused, the feature report
    # carries the level in its own range).
    @{ Name = 'hid-long-reports'; Mode = 'write'; Level = 2; Hid = @{ machine = 'long-report-keyboard'; value = 3 } }
    @{ Name = 'hid-usage-range'; Mode = 'write'; Level = 1; Hid = @{ machine = 'usage-range-keyboard'; value = 200 } }
    @{ Name = 'hid-bluetooth'; Mode = 'write'; Level = 2; Hid = @{ machine = 'bluetooth-keyboard'; value = 1 } }
    @{ Name = 'hid-split-ranges'; Mode = 'write'; Level = 1; Hid = @{ machine = 'split-range-keyboard'; value = 100 } }
    @{ Name = 'hid-split-ranges-output-refused'; Mode = 'write'; Level = 2
        Hid = @{ machine = 'split-range-keyboard'; value = 0; 'refuse-output' = 1 } }
    # The back-ends' failures beyond their own steps: a driver that fails its control calls, a C#
    # compilation that Add-Type refuses, the CIM commands' module that cannot load.
    @{ Name = 'thinkpad-control-fails'; Mode = 'read'; ThinkPad = 'unreadable' }
    @{ Name = 'hid-compilation-refused'; Mode = 'read'; Hid = @{ machine = 'usb-keyboard-laptop'; value = 67 }
        Fails = @{ Command = 'Add-Type'; When = 'HidKbBacklight'; Message = 'Cannot add type. Compilation errors occurred.' } }
    @{ Name = 'lenovo-wmi-commands-missing'; Mode = 'read'; Lenovo = @{ Level = 2 }
        Fails = @{ Command = 'Get-CimClass'; When = ''; Message = "The 'Get-CimClass' command was found in the module 'CimCmdlets', but the module could not be loaded." } }
    @{ Name = 'hid-write-above-max'; Mode = 'write'; Level = 2; Hid = @{ machine = 'feature-only-keyboard'; value = 1 } }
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
    $hid = $Case.Hid
    if ($null -ne $hid) { Write-Text (Join-Path $Devices 'machine') (($hid.Keys | Sort-Object | ForEach-Object { "$_ $($hid[$_])`n" }) -join '') }
    if ($null -eq $Case.Framework) { return '' }
    $folder = Join-Path $Work 'framework'
    if ([System.IO.Directory]::Exists($folder)) { [System.IO.Directory]::Delete($folder, $true) }
    $folder = [System.IO.Directory]::CreateDirectory($folder).FullName
    foreach ($tool in $Case.Framework.Keys) { New-FrameworkTool $folder $tool $Case.Framework[$tool] }
    return $folder
}
