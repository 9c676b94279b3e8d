# The Win32 stand-ins' own test, for run-scripts.ps1 (dot-sourced in every process; run in the
# invariant batch): copies of the planted copies' client (planted-client.ps1), each with a call
# planted that Windows refuses, written to win32-planted.txt.

# Calls that Windows refuses, each planted into a copy of the client and run on a HID backlight
# in write mode: the stand-ins of fake_*.c must refuse it as Windows does, so that the copy prints
# or sends something else than the client itself. Each planted copy's class gets a name of its own
# (one process holds one type of a name).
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
        Find = 'using (SafeFileHandle sender = Open(path, GenericRead | GenericWrite))'; Planted = 'using (SafeFileHandle sender = Open(path, GenericRead))' }
    @{ Rule = 'an SP_DEVICE_INTERFACE_DATA whose cbSize is not its size'
        Find = 'item.Size = Marshal.SizeOf(typeof(InterfaceData));'; Planted = 'item.Size = 28;' }
    @{ Rule = 'an SP_DEVICE_INTERFACE_DETAIL_DATA_W whose cbSize is the 32-bit one'
        Find = 'Marshal.WriteInt32(detail, IntPtr.Size == 8 ? 8 : 6);'; Planted = 'Marshal.WriteInt32(detail, 6);' }
    @{ Rule = 'a report buffer that is not there'
        Find = 'if (!HidD_GetFeature(reader, report, report.Length))'; Planted = 'if (!HidD_GetFeature(reader, null, report.Length))' }
    @{ Rule = 'a report longer than its type''s'
        Find = 'byte[] report = new byte[length];'; Planted = 'byte[] report = new byte[length + 1];' }
    @{ Rule = 'preparsed data used once freed'
        Find = 'if (!HidD_GetPreparsedData(device, out data)) continue;'; Planted = 'if (!HidD_GetPreparsedData(device, out data)) continue; HidD_FreePreparsedData(data);' }
    @{ Rule = 'a collection opened for overlapped I/O, written without an OVERLAPPED'
        Find = 'OpenExisting, 0, IntPtr.Zero);'; Planted = 'OpenExisting, 0x40000000, IntPtr.Zero);' }
)

# Runs the client, then each planted copy; a line per rule.
function Test-Win32Planted {
    $case = @{ Mode = 'write'; Level = 1; Hid = @{ machine = 'usb-keyboard-laptop'; value = 100 } }
    $work = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($Out, 'work/win32-planted')).FullName
    $control = $null
    $rows = @(@{ Rule = ''; Find = ''; Planted = '' }) + $win32Planted
    for ($i = 0; $i -lt $rows.Count; $i++) {
        $row = $rows[$i]
        if ($row.Rule -and -not $plantedClient.Contains($row.Find)) { throw "win32 planted copies: the client lacks the text to plant of '$($row.Rule)'" }
        $copy = [System.IO.Path]::Combine($work, "planted-$i.ps1")
        Write-Text $copy $(if ($row.Rule) { Rename-PlantedClient $plantedClient.Replace($row.Find, $row.Planted) "W$i" } else { $plantedClient })
        $null = Set-KeyboardDevices $case $env:VELARIN_FAKE_DEVICES $work
        Use-Machine @{ Cim = @{} } ([System.IO.Path]::Combine($work, 'calls.log'))
        $reply = Invoke-Captured { & { & $copy -Mode write -Level 1 } }
        $log = [System.IO.Path]::Combine($env:VELARIN_FAKE_DEVICES, 'hid.log')
        $outcome = $reply.Trim() + ' ' + $(if ([System.IO.File]::Exists($log)) { [System.IO.File]::ReadAllText($log).Trim() })
        if (-not $row.Rule) { $control = $outcome; if ($outcome -notlike '* read level 1;*') { "the client fails: $outcome`n" }; continue }
        if ($reply -like '*Cannot add type*') { "$($row.Rule): the planted copy does not compile: $($reply.Trim())`n" }
        elseif ($outcome -ceq $control) { "$($row.Rule): not caught`n" }
        else { "$($row.Rule): caught`n" }
    }
}
