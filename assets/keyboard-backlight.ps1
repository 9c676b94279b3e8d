# Velarin keyboard backlight control.
#
# Finds the first keyboard backlight interface that answers among four back-ends (Framework tools,
# ThinkPad power-management driver, standard HID keyboard backlight, Lenovo WMI), reads its level,
# sets a new level in write mode, reads the level back and prints one line of compact JSON:
#   {"available":..,"known":..,"level":..,"max_level":..,"source":..,"applied":..,"verified":..,"reason":..}
# then exits with code 0. Every failure ends up in that record, never in the exit code.
# Levels: 0 off, 1 low, 2 high (max_level 1 when the hardware has a single step).
# This file is read by Windows PowerShell 5.1 without a byte-order mark: keep it plain ASCII.
param(
    [ValidateSet('read', 'write')][string]$Mode = 'read',
    [int]$Level = 0,
    [string]$FrameworkDir = ''
)

$ErrorActionPreference = 'Stop'
[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding($false)

$WriteMode = $Mode -eq 'write'
$result = [ordered]@{
    available = $false; known = $false; level = 0; max_level = 2
    source = ''; applied = $false; verified = $false; reason = ''
}
$probeErrors = New-Object System.Collections.Generic.List[string]

# Reason rule: the first failure message wins; later ones are dropped.
function Add-Error([string]$Message) {
    if ([string]::IsNullOrWhiteSpace($result.reason)) { $result.reason = $Message }
}

# Forgets what a back-end that failed half-way had already set, so that a later back-end (or the
# final "no interface" record) does not report its source or level. The reason is kept.
function Reset-Result {
    $result.available = $false; $result.known = $false; $result.level = 0; $result.max_level = 2
    $result.source = ''; $result.applied = $false; $result.verified = $false
}

function Emit-Result {
    [Console]::Out.WriteLine((ConvertTo-Json -InputObject $result -Compress))
    exit 0
}

# The message of a failure, without the wrapper PowerShell puts around exceptions from .NET calls.
function Get-Message($Record) {
    $e = $Record.Exception
    while ($e -is [System.Management.Automation.MethodInvocationException] -and $null -ne $e.InnerException) {
        $e = $e.InnerException
    }
    return $e.Message
}

# ---------------------------------------------------------------------------------------------
# 1. Framework tools (framework_tool.exe on the Laptop 13, qmk_hid.exe on the Laptop 16)
# ---------------------------------------------------------------------------------------------

# The percent in a tool's output: the first group of one to three digits followed by optional
# white space and a percent sign ("60%", "80 %"), or $null.
function Get-Percent([string]$Text) {
    $m = [regex]::Match($Text, '([0-9]{1,3})\s*%')
    if ($m.Success) { return [int]$m.Groups[1].Value }
    return $null
}

# Percent to level: 75 and above is high, 25 and above low, else off.
function Get-FrameworkLevel([int]$Percent) {
    if ($Percent -ge 75) { return 2 }
    if ($Percent -ge 25) { return 1 }
    return 0
}

# Level to the percent written: 0, 50 or 100.
function Get-FrameworkPercent([int]$Value) { return @(0, 50, 100)[$Value] }

# Runs a tool of the Framework folder when the file exists; its standard output and error
# together as text, or $null when the tool is not there.
function Invoke-FrameworkTool([string]$Tool, [string[]]$Arguments) {
    $path = Join-Path $FrameworkDir $Tool
    if (-not (Test-Path -LiteralPath $path -PathType Leaf)) { return $null }
    # A native program writing on standard error must not stop the script.
    $ErrorActionPreference = 'Continue'
    $lines = & $path @Arguments 2>&1 | ForEach-Object { [string]$_ }
    return ($lines -join [Environment]::NewLine)
}

if (-not [string]::IsNullOrEmpty($FrameworkDir)) {
    try {
        $tool = $null
        $toolArgs = @()
        $percent = $null
        foreach ($candidate in @(@('framework_tool.exe', @('--kblight')), @('qmk_hid.exe', @('via', '--backlight')))) {
            $output = Invoke-FrameworkTool $candidate[0] $candidate[1]
            if ($null -eq $output) { continue }
            $percent = Get-Percent $output
            if ($null -ne $percent) { $tool = $candidate[0]; $toolArgs = $candidate[1]; break }
        }
        if ($null -ne $tool) {
            $result.available = $true
            $result.source = 'framework'
            $result.max_level = 2
            $result.known = $true
            $result.level = Get-FrameworkLevel $percent
            if ($WriteMode) {
                if ($Level -lt 0 -or $Level -gt 2) {
                    Add-Error 'niveau hors limites'
                } else {
                    $null = Invoke-FrameworkTool $tool ($toolArgs + @([string](Get-FrameworkPercent $Level)))
                    $result.applied = $true
                    $back = Get-Percent (Invoke-FrameworkTool $tool $toolArgs)
                    if ($null -ne $back) {
                        $result.level = Get-FrameworkLevel $back
                        $result.verified = ($result.level -eq $Level)
                    } else {
                        # Not read back: the level is the one asked for, and not known.
                        $result.known = $false
                        $result.level = $Level
                        Add-Error 'commande Framework envoyee ; confirmation indisponible'
                    }
                }
            }
            Emit-Result
        }
    } catch {
        Reset-Result
        Add-Error ('Framework : ' + (Get-Message $_))
    }
}

# ---------------------------------------------------------------------------------------------
# 2. ThinkPad power-management driver (\\.\IBMPmDrv)
# ---------------------------------------------------------------------------------------------

$thinkPadSource = @'
using System;
using System.Runtime.InteropServices;
using Microsoft.Win32.SafeHandles;

public static class TpKbBacklight
{
    const uint GenericRead = 0x80000000;
    const uint FileShareRead = 1;
    const uint OpenExisting = 3;
    public const uint GetStateCode = 2238080;   // 0x222680
    public const uint SetLevelCode = 2238084;   // 0x222684

    [DllImport("kernel32.dll", SetLastError = true, CharSet = CharSet.Unicode)]
    static extern SafeFileHandle CreateFileW(string name, uint access, uint share, IntPtr security,
                                             uint disposition, uint flags, IntPtr template);

    [DllImport("kernel32.dll", SetLastError = true)]
    static extern bool DeviceIoControl(SafeFileHandle device, uint code, byte[] input, uint inputSize,
                                       byte[] output, uint outputSize, out uint returned, IntPtr overlapped);

    // One control call: 4-byte little-endian input, 4-byte little-endian output.
    static uint Call(uint code, uint input)
    {
        using (SafeFileHandle device = CreateFileW(@"\\.\IBMPmDrv", GenericRead, FileShareRead, IntPtr.Zero,
                                                   OpenExisting, 0, IntPtr.Zero))
        {
            if (device.IsInvalid)
                throw new InvalidOperationException("IBMPmDrv absent (erreur " + Marshal.GetLastWin32Error() + ")");
            byte[] output = new byte[4];
            uint returned;
            if (!DeviceIoControl(device, code, BitConverter.GetBytes(input), 4, output, 4, out returned, IntPtr.Zero))
                throw new InvalidOperationException("DeviceIoControl " + code + " (erreur " + Marshal.GetLastWin32Error() + ")");
            return BitConverter.ToUInt32(output, 0);
        }
    }

    public static uint GetState() { return Call(GetStateCode, 0); }

    // Fields of the state word: level = bits 3:0, maximum = bits 11:8, ready when bits 19:16
    // equal 5, flag = bit 21.
    public static int LevelField(uint state) { return (int)(state & 0xF); }
    public static int MaxField(uint state) { return (int)((state >> 8) & 0xF); }
    public static bool IsReady(uint state) { return ((state >> 16) & 0xF) == 5; }

    // The maximum level: the maximum field clamped to 1..2.
    public static int MaxLevel(uint state) { return Math.Min(Math.Max(MaxField(state), 1), 2); }
    // The level: the level field clamped to 0..maximum.
    public static int Level(uint state) { return Math.Min(LevelField(state), MaxLevel(state)); }

    // Input of the set call: 0x100 when bit 21 is set, ORed with bits 7:4 of the state and the
    // level. Level 2 on a state with bit 21, bits 7:4 = 3 and level 0 gives 0x132.
    public static uint SetInput(uint state, int level)
    {
        uint flag = (state & (1u << 21)) != 0 ? 0x100u : 0u;
        return flag | (state & 0xF0u) | (uint)level;
    }

    public static void SetLevel(int level)
    {
        uint state = GetState();
        if (!IsReady(state))
            throw new InvalidOperationException("retroeclairage non pret (0x" + state.ToString("X") + ")");
        Call(SetLevelCode, SetInput(state, level));
    }
}
'@

try {
    Add-Type -TypeDefinition $thinkPadSource -Language CSharp
    $state = [TpKbBacklight]::GetState()
    if ([TpKbBacklight]::IsReady($state)) {
        $max = [TpKbBacklight]::MaxLevel($state)
        $result.available = $true
        $result.known = $true
        $result.max_level = $max
        $result.level = [TpKbBacklight]::Level($state)
        $result.source = 'thinkpad-pm'
        if ($WriteMode) {
            if ($Level -lt 0 -or $Level -gt $max) {
                Add-Error 'niveau hors limites'
            } else {
                try {
                    [TpKbBacklight]::SetLevel($Level)
                    $result.applied = $true
                    $result.level = [Math]::Min([TpKbBacklight]::LevelField([TpKbBacklight]::GetState()), $max)
                    $result.verified = ($result.level -eq $Level)
                    if (-not $result.verified) { Add-Error 'lecture de confirmation differente' }
                } catch {
                    $result.known = $false
                    Add-Error (Get-Message $_)
                }
            }
        }
        Emit-Result
    }
    $probeErrors.Add('ThinkPad PM : retroeclairage non pret')
} catch {
    $message = Get-Message $_
    # A machine without the driver is not a fault worth reporting.
    if ($message -notlike '*IBMPmDrv absent*') { $probeErrors.Add('ThinkPad PM : ' + $message) }
}

# ---------------------------------------------------------------------------------------------
# 3. Standard HID keyboard backlight: Consumer page 0x0C, collection Keyboard Backlight 0x07,
#    value Set Level 0x7B
# ---------------------------------------------------------------------------------------------

$hidSource = @'
using System;
using System.Runtime.InteropServices;
using Microsoft.Win32.SafeHandles;

public class HidKbBacklight
{
    const int HidpSuccess = 0x00110000;
    const int HidpOutput = 1;
    const int HidpFeature = 2;
    const ushort ConsumerPage = 0x0C;
    const ushort KeyboardBacklightUsage = 0x07;
    const ushort SetLevelUsage = 0x7B;
    const uint GenericRead = 0x80000000, GenericWrite = 0x40000000;
    const uint FileShareRead = 1, FileShareWrite = 2, OpenExisting = 3;
    const int DigcfPresent = 0x02, DigcfDeviceInterface = 0x10;

    [StructLayout(LayoutKind.Sequential)]
    struct DeviceInterfaceData { public int Size; public Guid ClassGuid; public int Flags; public IntPtr Reserved; }

    [DllImport("hid.dll")] static extern void HidD_GetHidGuid(out Guid guid);
    // The HidD_ calls return a one-byte BOOLEAN, not a four-byte BOOL: read only that byte.
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_GetPreparsedData(SafeFileHandle device, out IntPtr data);
    [DllImport("hid.dll")] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_FreePreparsedData(IntPtr data);
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_GetFeature(SafeFileHandle device, byte[] report, int length);
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_SetFeature(SafeFileHandle device, byte[] report, int length);
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_SetOutputReport(SafeFileHandle device, byte[] report, int length);
    [DllImport("hid.dll")] static extern int HidP_GetCaps(IntPtr data, byte[] caps);
    [DllImport("hid.dll")] static extern int HidP_GetValueCaps(int type, byte[] caps, ref ushort length, IntPtr data);
    [DllImport("hid.dll")] static extern int HidP_GetUsageValue(int type, ushort page, ushort collection, ushort usage,
                                                                out uint value, IntPtr data, byte[] report, int length);
    [DllImport("hid.dll")] static extern int HidP_SetUsageValue(int type, ushort page, ushort collection, ushort usage,
                                                                uint value, IntPtr data, byte[] report, int length);
    [DllImport("setupapi.dll", SetLastError = true)]
    static extern IntPtr SetupDiGetClassDevsW(ref Guid guid, IntPtr enumerator, IntPtr parent, int flags);
    [DllImport("setupapi.dll", SetLastError = true)]
    static extern bool SetupDiEnumDeviceInterfaces(IntPtr set, IntPtr info, ref Guid guid, int index, ref DeviceInterfaceData data);
    [DllImport("setupapi.dll", SetLastError = true)]
    static extern bool SetupDiGetDeviceInterfaceDetailW(IntPtr set, ref DeviceInterfaceData data, IntPtr detail, int size,
                                                        out int required, IntPtr info);
    [DllImport("setupapi.dll")] static extern bool SetupDiDestroyDeviceInfoList(IntPtr set);
    [DllImport("kernel32.dll", SetLastError = true, CharSet = CharSet.Unicode)]
    static extern SafeFileHandle CreateFileW(string name, uint access, uint share, IntPtr security,
                                             uint disposition, uint flags, IntPtr template);
    [DllImport("kernel32.dll", SetLastError = true)]
    static extern bool WriteFile(SafeFileHandle file, byte[] buffer, int length, out int written, IntPtr overlapped);

    // The device record.
    public string Path;
    public int OutputLength, FeatureLength;
    public byte OutputReportId, FeatureReportId;
    public bool HasOutput, HasFeature;
    public int LogicalMin, LogicalMax;   // of the output value, else of the feature value
    public int FeatureMin, FeatureMax;   // of the feature value

    // ---- Pure level rules ----

    // Two steps when the logical range holds more than two values, else one.
    public static int MaxLevelFor(int min, int max) { return max - min > 1 ? 2 : 1; }
    public int MaxLevel { get { return MaxLevelFor(LogicalMin, LogicalMax); } }

    // A raw value read from the feature report to a level. Range 0..100: 67 reads as 2, 66 as 1.
    public static int Normalize(int raw, int min, int max, int maxLevel)
    {
        if (raw <= 0) return 0;
        if (raw <= min && min <= 0) return 0;
        if (maxLevel == 1) return 1;
        return raw >= min + (max - min) * 2.0 / 3.0 ? 2 : 1;
    }

    // A level to the raw value written. Range 0..100: level 1 is 40, level 2 is 100; range 0..1:
    // level 1 is 1.
    public static int RawFor(int level, int min, int max, int maxLevel)
    {
        if (level <= 0) return (min <= 0 && 0 <= max) ? 0 : min;
        if (maxLevel == 1) return max;
        if (level == 1) return Math.Max(min + 1, min + (int)((max - min) * 0.4));
        return max;
    }

    // ---- Device discovery ----

    static SafeFileHandle Open(string path)
    {
        return CreateFileW(path, GenericRead | GenericWrite, FileShareRead | FileShareWrite, IntPtr.Zero,
                           OpenExisting, 0, IntPtr.Zero);
    }

    static ushort U16(byte[] b, int at) { return BitConverter.ToUInt16(b, at); }

    // Looks for the Set Level value among the value capabilities of one report type. Each
    // capability is 72 bytes: usage page at 0, report id at 2, is-range at 12, logical minimum and
    // maximum at 40 and 44, usage (or usage minimum) at 56 and usage maximum at 58.
    static bool FindSetLevel(IntPtr data, int type, int count, out byte reportId, out int min, out int max)
    {
        reportId = 0; min = 0; max = 0;
        if (count <= 0) return false;
        byte[] caps = new byte[72 * count];
        ushort length = (ushort)count;
        if (HidP_GetValueCaps(type, caps, ref length, data) != HidpSuccess) return false;
        for (int i = 0; i < length; i++)
        {
            int at = 72 * i;
            if (U16(caps, at) != ConsumerPage) continue;
            bool isRange = caps[at + 12] != 0;
            ushort usage = U16(caps, at + 56);
            ushort usageMax = U16(caps, at + 58);
            bool holds = isRange ? (usage <= SetLevelUsage && SetLevelUsage <= usageMax) : usage == SetLevelUsage;
            if (!holds) continue;
            reportId = caps[at + 2];
            min = BitConverter.ToInt32(caps, at + 40);
            max = BitConverter.ToInt32(caps, at + 44);
            return true;
        }
        return false;
    }

    // Describes one device, or returns null when it is not a keyboard backlight collection with a
    // Set Level value. Devices that cannot be opened or described are skipped the same way.
    static HidKbBacklight Describe(string path)
    {
        using (SafeFileHandle device = Open(path))
        {
            if (device.IsInvalid) return null;
            IntPtr data;
            if (!HidD_GetPreparsedData(device, out data)) return null;
            try
            {
                byte[] caps = new byte[64];
                if (HidP_GetCaps(data, caps) != HidpSuccess) return null;
                if (U16(caps, 2) != ConsumerPage || U16(caps, 0) != KeyboardBacklightUsage) return null;
                HidKbBacklight k = new HidKbBacklight();
                k.Path = path;
                k.OutputLength = U16(caps, 6);
                k.FeatureLength = U16(caps, 8);
                int min, max;
                k.HasOutput = FindSetLevel(data, HidpOutput, U16(caps, 54), out k.OutputReportId, out min, out max);
                if (k.HasOutput) { k.LogicalMin = min; k.LogicalMax = max; }
                k.HasFeature = FindSetLevel(data, HidpFeature, U16(caps, 60), out k.FeatureReportId, out k.FeatureMin, out k.FeatureMax);
                if (!k.HasOutput && k.HasFeature) { k.LogicalMin = k.FeatureMin; k.LogicalMax = k.FeatureMax; }
                return (k.HasOutput || k.HasFeature) ? k : null;
            }
            finally { HidD_FreePreparsedData(data); }
        }
    }

    // The first present HID device interface, in enumeration order, that is a keyboard backlight.
    public static HidKbBacklight Find()
    {
        Guid guid;
        HidD_GetHidGuid(out guid);
        IntPtr set = SetupDiGetClassDevsW(ref guid, IntPtr.Zero, IntPtr.Zero, DigcfPresent | DigcfDeviceInterface);
        if (set == new IntPtr(-1)) return null;
        try
        {
            for (int index = 0; ; index++)
            {
                DeviceInterfaceData item = new DeviceInterfaceData();
                item.Size = Marshal.SizeOf(typeof(DeviceInterfaceData));
                if (!SetupDiEnumDeviceInterfaces(set, IntPtr.Zero, ref guid, index, ref item)) return null;
                int required;
                SetupDiGetDeviceInterfaceDetailW(set, ref item, IntPtr.Zero, 0, out required, IntPtr.Zero);
                if (required <= 0) continue;
                IntPtr detail = Marshal.AllocHGlobal(required);
                try
                {
                    // cbSize of SP_DEVICE_INTERFACE_DETAIL_DATA_W: 8 on 64-bit, 6 on 32-bit.
                    Marshal.WriteInt32(detail, IntPtr.Size == 8 ? 8 : 6);
                    if (!SetupDiGetDeviceInterfaceDetailW(set, ref item, detail, required, out required, IntPtr.Zero)) continue;
                    string path = Marshal.PtrToStringUni(new IntPtr(detail.ToInt64() + 4));
                    HidKbBacklight found = Describe(path);
                    if (found != null) return found;
                }
                finally { Marshal.FreeHGlobal(detail); }
            }
        }
        finally { SetupDiDestroyDeviceInfoList(set); }
    }

    // ---- Reports ----

    delegate T WithDevice<T>(SafeFileHandle device, IntPtr data);

    T Use<T>(WithDevice<T> action)
    {
        if (Path == null) throw new InvalidOperationException("peripherique HID absent");
        using (SafeFileHandle device = Open(Path))
        {
            if (device.IsInvalid)
                throw new InvalidOperationException("ouverture HID impossible (erreur " + Marshal.GetLastWin32Error() + ")");
            IntPtr data;
            if (!HidD_GetPreparsedData(device, out data)) throw new InvalidOperationException("descripteur HID illisible");
            try { return action(device, data); }
            finally { HidD_FreePreparsedData(data); }
        }
    }

    static byte[] NewReport(int length, byte reportId)
    {
        byte[] report = new byte[length];
        if (reportId != 0) report[0] = reportId;
        return report;
    }

    // Reads the Set Level value from the feature report; false when it cannot be read.
    public bool TryReadRaw(out int raw)
    {
        int value = -1;
        bool ok = false;
        if (HasFeature && FeatureLength > 0)
        {
            try
            {
                ok = Use<bool>(delegate(SafeFileHandle device, IntPtr data)
                {
                    byte[] report = NewReport(FeatureLength, FeatureReportId);
                    if (!HidD_GetFeature(device, report, report.Length)) return false;
                    uint got;
                    if (HidP_GetUsageValue(HidpFeature, ConsumerPage, 0, SetLevelUsage, out got, data, report, report.Length) != HidpSuccess)
                        return false;
                    value = (int)got;
                    return true;
                });
            }
            catch (Exception) { ok = false; }
        }
        raw = value;
        return ok;
    }

    public bool TryReadLevel(out int level)
    {
        int raw;
        level = 0;
        if (!TryReadRaw(out raw)) return false;
        level = Normalize(raw, FeatureMin, FeatureMax, MaxLevel);
        return true;
    }

    // Sends a level: the raw Set Level value of the output value's range in an output report
    // (written to the device, else with the set-output-report call), else that of the feature
    // value's range in a feature report. The two values of a collection can have different ranges.
    public void WriteLevel(int level)
    {
        Use<bool>(delegate(SafeFileHandle device, IntPtr data)
        {
            bool sent = false;
            if (HasOutput && OutputLength > 0)
            {
                int raw = RawFor(level, LogicalMin, LogicalMax, MaxLevel);
                byte[] report = NewReport(OutputLength, OutputReportId);
                int status = HidP_SetUsageValue(HidpOutput, ConsumerPage, 0, SetLevelUsage, (uint)raw, data, report, report.Length);
                if (status != HidpSuccess) throw new InvalidOperationException("rapport Set Level refuse (0x" + status.ToString("X") + ")");
                int written;
                sent = WriteFile(device, report, report.Length, out written, IntPtr.Zero)
                       || HidD_SetOutputReport(device, report, report.Length);
            }
            if (!sent && HasFeature && FeatureLength > 0)
            {
                int raw = RawFor(level, FeatureMin, FeatureMax, MaxLevel);
                byte[] report = NewReport(FeatureLength, FeatureReportId);
                int status = HidP_SetUsageValue(HidpFeature, ConsumerPage, 0, SetLevelUsage, (uint)raw, data, report, report.Length);
                if (status != HidpSuccess) throw new InvalidOperationException("rapport Set Level refuse (0x" + status.ToString("X") + ")");
                sent = HidD_SetFeature(device, report, report.Length);
            }
            if (!sent) throw new InvalidOperationException("aucun rapport HID accepte (erreur " + Marshal.GetLastWin32Error() + ")");
            return true;
        });
    }
}
'@

try {
    Add-Type -TypeDefinition $hidSource -Language CSharp
    $hid = [HidKbBacklight]::Find()
    if ($null -ne $hid) {
        $result.available = $true
        $result.source = 'hid'
        $result.max_level = $hid.MaxLevel
        $current = 0
        if ($hid.TryReadLevel([ref]$current)) {
            $result.known = $true
            $result.level = $current
        } else {
            Add-Error 'etat HID non lisible (rapport de confirmation absent)'
        }
        if ($WriteMode) {
            if ($Level -lt 0 -or $Level -gt $result.max_level) {
                Add-Error 'niveau hors limites'
            } else {
                try {
                    $hid.WriteLevel($Level)
                    $result.applied = $true
                    $back = 0
                    if ($hid.TryReadLevel([ref]$back)) {
                        $result.known = $true
                        $result.level = $back
                        $result.verified = ($back -eq $Level)
                        if (-not $result.verified) { Add-Error 'lecture de confirmation differente' }
                    } else {
                        $result.known = $false
                        $result.level = $Level
                        Add-Error 'commande HID envoyee ; confirmation indisponible'
                    }
                } catch {
                    $result.known = $false
                    Add-Error (Get-Message $_)
                }
            }
        }
        Emit-Result
    }
} catch {
    Reset-Result
    $probeErrors.Add('HID : ' + (Get-Message $_))
}

# ---------------------------------------------------------------------------------------------
# 4. Lenovo WMI (LENOVO_LIGHTING_METHOD in root/WMI): Current_Brightness_Level 1 off, 2 low, 3 high
# ---------------------------------------------------------------------------------------------

function Get-LenovoLevel($Instance) {
    $reply = Invoke-CimMethod -InputObject $Instance -MethodName Get_Lighting_Current_Status -Arguments @{ Lighting_ID = [uint32]0 }
    return [int]$reply.Current_Brightness_Level
}

try {
    $class = Get-CimClass -Namespace root/WMI -ClassName LENOVO_LIGHTING_METHOD -ErrorAction SilentlyContinue
    if ($null -ne $class) {
        $result.available = $true
        $result.source = 'lenovo-wmi'
        try {
            $instance = @(Get-CimInstance -Namespace root/WMI -ClassName LENOVO_LIGHTING_METHOD | Select-Object -First 1)[0]
            if ($null -eq $instance) { throw 'instance WMI absente' }
            $value = Get-LenovoLevel $instance
            if ($value -ge 1 -and $value -le 3) {
                $result.known = $true
                $result.level = $value - 1
                $result.max_level = 2
            } else {
                Add-Error 'niveau WMI hors plage'
            }
            if ($WriteMode) {
                if ($Level -lt 0 -or $Level -gt 2) {
                    Add-Error 'niveau hors limites'
                } else {
                    $arguments = @{ Current_Brightness_Level = [uint32]($Level + 1); Current_State_Type = [uint32]0; Lighting_ID = [uint32]0 }
                    $null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_Current_Status -Arguments $arguments
                    $result.applied = $true
                    $value = Get-LenovoLevel $instance
                    if ($value -ge 1 -and $value -le 3) {
                        $result.known = $true
                        $result.level = $value - 1
                        $result.verified = ($result.level -eq $Level)
                    } else {
                        $result.known = $false
                        $result.level = $Level
                        Add-Error 'commande WMI envoyee ; confirmation indisponible'
                    }
                }
            }
        } catch {
            Add-Error (Get-Message $_)
        }
        Emit-Result
    }
} catch {
    $probeErrors.Add('Lenovo WMI : ' + (Get-Message $_))
}

# ---------------------------------------------------------------------------------------------
# 5. No usable back-end
# ---------------------------------------------------------------------------------------------

$text = 'aucune interface de retroeclairage clavier detectee'
if ($probeErrors.Count -gt 0) { $text += ' (' + ($probeErrors -join '; ') + ')' }
$result.reason = $text
Emit-Result
