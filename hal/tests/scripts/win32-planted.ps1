# The Win32 stand-ins' own test, for run-scripts.ps1 (dot-sourced in every process; run in the
# invariant batch): copies of the keyboard script, each with a call planted that Windows refuses,
# written to win32-planted.txt.

# Calls of the keyboard script's C# code that Windows refuses, each planted into a copy of the
# script and run on a HID backlight in write mode (on the recorded machine of Hid, else on the
# laptop with a USB keyboard): the stand-ins of fake_*.c must refuse it as Windows does, so that
# the copy prints or sends something else than the same copy without the fault on that machine.
# Each copy's HID class gets a name of its own (one process holds one type of a name).
$win32Planted = @(
    @{ Rule = 'a function imported from another DLL than its own'
        Find = '[DllImport("hid.dll")] static extern void HidD_GetHidGuid'; Planted = '[DllImport("setupapi.dll")] static extern void HidD_GetHidGuid' }
    @{ Rule = 'interfaces enumerated from a device set made without DIGCF_DEVICEINTERFACE'
        Find = 'DigcfPresent | DigcfDeviceInterface)'; Planted = 'DigcfPresent)' }
    @{ Rule = 'an interface class that is not the one HidD_GetHidGuid gives'
        Find = 'HidD_GetHidGuid(out guid);'; Planted = 'guid = new Guid("884b96c3-56ef-11d1-bc8c-00a0c91405dd");' }
    @{ Rule = 'a HID collection opened without sharing reading and writing'
        Find = 'FileShareRead | FileShareWrite, IntPtr.Zero,'; Planted = 'FileShareRead, IntPtr.Zero,' }
    @{ Rule = 'a report written through a handle opened without write access'
        Find = 'GenericRead | GenericWrite, FileShareRead'; Planted = 'GenericRead, FileShareRead' }
    @{ Rule = 'an SP_DEVICE_INTERFACE_DATA whose cbSize is not its size'
        Find = 'item.Size = Marshal.SizeOf(typeof(DeviceInterfaceData));'; Planted = 'item.Size = 28;' }
    @{ Rule = 'an SP_DEVICE_INTERFACE_DETAIL_DATA_W whose cbSize is the 32-bit one'
        Find = 'Marshal.WriteInt32(detail, IntPtr.Size == 8 ? 8 : 6);'; Planted = 'Marshal.WriteInt32(detail, 6);' }
    @{ Rule = 'a report buffer that is not there'
        Find = 'if (!HidD_GetFeature(device, report, report.Length))'; Planted = 'if (!HidD_GetFeature(device, null, report.Length))' }
    @{ Rule = 'a report longer than its type''s'
        Find = 'byte[] report = new byte[length];'; Planted = 'byte[] report = new byte[length + 1];' }
    @{ Rule = 'preparsed data used once freed'
        Find = 'try { return action(device, data); }'; Planted = 'HidD_FreePreparsedData(data); try { return action(device, data); }' }
    @{ Rule = 'a collection that Windows holds for itself, whose refused opening ends the enumeration'
        Find = 'if (device.IsInvalid) return null;'; Planted = 'if (device.IsInvalid) throw new InvalidOperationException("ouverture HID impossible");' }
    @{ Rule = 'a value written at a byte of its own choosing rather than in its field'; Hid = @{ machine = 'long-report-keyboard'; value = 10 }
        Find = 'int status = HidP_SetUsageValue(HidpOutput, ConsumerPage, 0, SetLevelUsage, (uint)raw, data, report, report.Length);'
        Planted = 'report[1] = (byte)raw; int status = HidpSuccess;' }
    @{ Rule = 'a usage range taken for its first usage'; Hid = @{ machine = 'usage-range-keyboard'; value = 255 }
        Find = 'bool holds = isRange ? (usage <= SetLevelUsage && SetLevelUsage <= usageMax) : usage == SetLevelUsage;'
        Planted = 'bool holds = usage == SetLevelUsage;' }
    @{ Rule = 'an interface path read into a buffer of a fixed size'; Hid = @{ machine = 'bluetooth-keyboard'; value = 2 }
        Find = 'SetupDiGetDeviceInterfaceDetailW(set, ref item, IntPtr.Zero, 0, out required, IntPtr.Zero);'; Planted = 'required = 256;' }
    @{ Rule = 'the feature value read in the output value''s range'; Hid = @{ machine = 'split-range-keyboard'; value = 100 }
        Find = 'level = Normalize(raw, FeatureMin, FeatureMax, MaxLevel);'; Planted = 'level = Normalize(raw, LogicalMin, LogicalMax, MaxLevel);' }
)

# Runs a copy of the keyboard script on a machine: what it printed and what reached the devices.
function Invoke-Win32Copy([string]$Text, [int]$Index, [hashtable]$Hid, [string]$Work) {
    $copy = Join-Path $Work "planted-$Index.ps1"
    Write-Text $copy ($Text -creplace '\bHidKbBacklight\b', "HidKbBacklight$Index")
    $null = Set-KeyboardDevices @{ Mode = 'write'; Level = 1; Hid = $Hid } $env:VELARIN_FAKE_DEVICES $Work
    Use-Machine @{ Cim = @{} } (Join-Path $Work 'calls.log')
    $reply = Invoke-Captured { & { & $copy -Mode write -Level 1 } }
    $log = Join-Path $env:VELARIN_FAKE_DEVICES 'hid.log'
    return @{ Reply = $reply; Outcome = $reply.Trim() + ' ' + $(if ([System.IO.File]::Exists($log)) { [System.IO.File]::ReadAllText($log).Trim() }) }
}

# Runs the copy without fault on each machine (one compiled class for them all), then each planted
# copy; a line per rule.
function Test-Win32Planted {
    $work = [System.IO.Directory]::CreateDirectory((Join-Path $Out 'work/win32-planted')).FullName
    $text = [System.IO.File]::ReadAllText($keyboardPath, $utf8)
    $controls = @{}
    for ($i = 0; $i -lt $win32Planted.Count; $i++) {
        $row = $win32Planted[$i]
        $hid = if ($row.Hid) { $row.Hid } else { @{ machine = 'usb-keyboard-laptop'; value = 100 } }
        $key = "$($hid.machine) $($hid.value)"
        if (-not $controls.ContainsKey($key)) {
            $controls[$key] = (Invoke-Win32Copy $text 0 $hid $work).Outcome
            if ($controls[$key] -notlike '*"applied":true,"verified":true*') { "the copy without fault fails on $key`: $($controls[$key])`n" }
        }
        if (-not $text.Contains($row.Find)) { "$($row.Rule): the text to plant is not in the script`n"; continue }
        $planted = Invoke-Win32Copy $text.Replace($row.Find, $row.Planted) ($i + 1) $hid $work
        if ($planted.Reply -like '*Cannot add type*') { "$($row.Rule): the planted copy does not compile: $($planted.Reply.Trim())`n" }
        elseif ($planted.Outcome -ceq $controls[$key]) { "$($row.Rule): not caught`n" }
        else { "$($row.Rule): caught`n" }
    }
}
