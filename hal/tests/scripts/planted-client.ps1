# The planted copies' own client of the Win32 stand-ins (planted-scripts.ps1, win32-planted.ps1): a
# small C# program written the way Windows wants it, which finds the first HID keyboard backlight
# collection, sends it a level (an output report, else a feature report) and reads it back from its
# feature report, and reads the state word of the ThinkPad power-management driver. It prints one
# line of what it found, sent and read. The rows of those files plant their faults and variants
# into copies of this text (each one's class under a name of its own), never into the scripts of
# assets/, so that a rewrite of those scripts leaves the stand-ins' own tests as they are. Run as
# the keyboard script is, with its three parameters.
param([string]$Mode = 'read', [int]$Level = 0, [string]$FrameworkDir = '')

$source = @'
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Microsoft.Win32.SafeHandles;

public static class PlantedClient
{
    const uint GenericRead = 0x80000000, GenericWrite = 0x40000000, FileShareRead = 1, FileShareWrite = 2, OpenExisting = 3;
    const int DigcfPresent = 0x02, DigcfDeviceInterface = 0x10;
    const int HidpSuccess = 0x00110000, HidpOutput = 1, HidpFeature = 2;
    const ushort ConsumerPage = 0x0C, BacklightUsage = 0x07, SetLevelUsage = 0x7B;

    [StructLayout(LayoutKind.Sequential)]
    struct InterfaceData { public int Size; public Guid ClassGuid; public int Flags; public IntPtr Reserved; }

    [DllImport("kernel32.dll", SetLastError = true, CharSet = CharSet.Unicode)]
    static extern SafeFileHandle CreateFileW(string name, uint access, uint share, IntPtr security, uint disposition, uint flags, IntPtr template);
    [DllImport("kernel32.dll", SetLastError = true)]
    static extern bool WriteFile(SafeFileHandle file, byte[] buffer, int length, out int written, IntPtr overlapped);
    [DllImport("kernel32.dll", SetLastError = true)]
    static extern bool DeviceIoControl(SafeFileHandle device, uint code, byte[] input, uint inputSize, byte[] output, uint outputSize, out uint returned, IntPtr overlapped);
    [DllImport("setupapi.dll", SetLastError = true)]
    static extern IntPtr SetupDiGetClassDevsW(ref Guid guid, IntPtr enumerator, IntPtr parent, int flags);
    [DllImport("setupapi.dll", SetLastError = true)]
    static extern bool SetupDiEnumDeviceInterfaces(IntPtr set, IntPtr info, ref Guid guid, int index, ref InterfaceData data);
    [DllImport("setupapi.dll", SetLastError = true)]
    static extern bool SetupDiGetDeviceInterfaceDetailW(IntPtr set, ref InterfaceData data, IntPtr detail, int size, out int required, IntPtr info);
    [DllImport("setupapi.dll")] static extern bool SetupDiDestroyDeviceInfoList(IntPtr set);
    [DllImport("hid.dll")] static extern void HidD_GetHidGuid(out Guid guid);
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_GetPreparsedData(SafeFileHandle device, out IntPtr data);
    [DllImport("hid.dll")] [return: MarshalAs(UnmanagedType.U1)] static extern bool HidD_FreePreparsedData(IntPtr data);
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_GetFeature(SafeFileHandle device, byte[] report, int length);
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_SetFeature(SafeFileHandle device, byte[] report, int length);
    [DllImport("hid.dll", SetLastError = true)] [return: MarshalAs(UnmanagedType.U1)]
    static extern bool HidD_SetOutputReport(SafeFileHandle device, byte[] report, int length);
    [DllImport("hid.dll")] static extern int HidP_GetCaps(IntPtr data, byte[] caps);
    [DllImport("hid.dll")] static extern int HidP_GetValueCaps(int type, byte[] caps, ref ushort length, IntPtr data);
    [DllImport("hid.dll")] static extern int HidP_GetUsageValue(int type, ushort page, ushort collection, ushort usage, out uint value, IntPtr data, byte[] report, int length);
    [DllImport("hid.dll")] static extern int HidP_SetUsageValue(int type, ushort page, ushort collection, ushort usage, uint value, IntPtr data, byte[] report, int length);

    static SafeFileHandle Open(string path, uint access)
    {
        return CreateFileW(path, access, FileShareRead | FileShareWrite, IntPtr.Zero, OpenExisting, 0, IntPtr.Zero);
    }

    // The HID device interfaces, in enumeration order.
    static List<string> Paths()
    {
        List<string> paths = new List<string>();
        Guid guid;
        HidD_GetHidGuid(out guid);
        IntPtr set = SetupDiGetClassDevsW(ref guid, IntPtr.Zero, IntPtr.Zero, DigcfPresent | DigcfDeviceInterface);
        if (set == new IntPtr(-1)) return paths;
        for (int index = 0; ; index++)
        {
            InterfaceData item = new InterfaceData();
            item.Size = Marshal.SizeOf(typeof(InterfaceData));
            if (!SetupDiEnumDeviceInterfaces(set, IntPtr.Zero, ref guid, index, ref item)) break;
            int required;
            SetupDiGetDeviceInterfaceDetailW(set, ref item, IntPtr.Zero, 0, out required, IntPtr.Zero);
            IntPtr detail = Marshal.AllocHGlobal(Math.Max(required, 8));
            Marshal.WriteInt32(detail, IntPtr.Size == 8 ? 8 : 6);
            if (SetupDiGetDeviceInterfaceDetailW(set, ref item, detail, required, out required, IntPtr.Zero))
                paths.Add(Marshal.PtrToStringUni(new IntPtr(detail.ToInt64() + 4)));
            Marshal.FreeHGlobal(detail);
        }
        SetupDiDestroyDeviceInfoList(set);
        return paths;
    }

    // The Set Level value among a report type's value capabilities (72 bytes each): its report
    // id and logical range.
    static bool FindSetLevel(IntPtr data, int type, int count, out byte id, out int min, out int max)
    {
        id = 0; min = 0; max = 0;
        if (count == 0) return false;
        byte[] caps = new byte[72 * count];
        ushort length = (ushort)count;
        if (HidP_GetValueCaps(type, caps, ref length, data) != HidpSuccess) return false;
        for (int i = 0; i < length; i++)
        {
            int at = 72 * i;
            if (BitConverter.ToUInt16(caps, at) != ConsumerPage) continue;
            ushort usage = BitConverter.ToUInt16(caps, at + 56), last = BitConverter.ToUInt16(caps, at + 58);
            if (caps[at + 12] != 0 ? (usage > SetLevelUsage || SetLevelUsage > last) : usage != SetLevelUsage) continue;
            id = caps[at + 2];
            min = BitConverter.ToInt32(caps, at + 40);
            max = BitConverter.ToInt32(caps, at + 44);
            return true;
        }
        return false;
    }

    static byte[] NewReport(int length, byte id)
    {
        byte[] report = new byte[length];
        report[0] = id;
        return report;
    }

    // Sends a level as the raw value of the range: a report of the type's length.
    static string Send(string path, IntPtr data, int type, int length, byte id, int min, int max, int level)
    {
        byte[] report = NewReport(length, id);
        int status = HidP_SetUsageValue(type, ConsumerPage, 0, SetLevelUsage, (uint)(min + (max - min) * level / 2), data, report, report.Length);
        if (status != HidpSuccess) return "refused " + status.ToString("X");
        using (SafeFileHandle sender = Open(path, GenericRead | GenericWrite))
        {
            int written;
            bool sent = type == HidpOutput
                ? WriteFile(sender, report, report.Length, out written, IntPtr.Zero) || HidD_SetOutputReport(sender, report, report.Length)
                : HidD_SetFeature(sender, report, report.Length);
            return sent ? BitConverter.ToString(report) : "error " + Marshal.GetLastWin32Error();
        }
    }

    // Reads the level back from the feature report, in the feature value's range.
    static string Read(string path, IntPtr data, int length, byte id, int min, int max)
    {
        byte[] report = NewReport(length, id);
        using (SafeFileHandle reader = Open(path, GenericRead | GenericWrite))
        {
            if (!HidD_GetFeature(reader, report, report.Length)) return "error " + Marshal.GetLastWin32Error();
        }
        uint raw;
        if (HidP_GetUsageValue(HidpFeature, ConsumerPage, 0, SetLevelUsage, out raw, data, report, report.Length) != HidpSuccess) return "unreadable";
        return "level " + Math.Round(((int)raw - min) * 2.0 / (max - min));
    }

    // The first keyboard backlight collection: the level sent to it and read back.
    public static string Backlight(int level)
    {
        foreach (string path in Paths())
        {
            using (SafeFileHandle device = Open(path, GenericRead | GenericWrite))
            {
                if (device.IsInvalid) continue;
                IntPtr data;
                if (!HidD_GetPreparsedData(device, out data)) continue;
                try
                {
                    byte[] caps = new byte[64];
                    if (HidP_GetCaps(data, caps) != HidpSuccess || BitConverter.ToUInt16(caps, 2) != ConsumerPage || BitConverter.ToUInt16(caps, 0) != BacklightUsage) continue;
                    byte outputId, featureId;
                    int outputMin, outputMax, featureMin, featureMax;
                    bool output = FindSetLevel(data, HidpOutput, BitConverter.ToUInt16(caps, 54), out outputId, out outputMin, out outputMax);
                    bool feature = FindSetLevel(data, HidpFeature, BitConverter.ToUInt16(caps, 60), out featureId, out featureMin, out featureMax);
                    string sent = output ? Send(path, data, HidpOutput, BitConverter.ToUInt16(caps, 6), outputId, outputMin, outputMax, level)
                                : feature ? Send(path, data, HidpFeature, BitConverter.ToUInt16(caps, 8), featureId, featureMin, featureMax, level) : "nothing";
                    string read = feature ? Read(path, data, BitConverter.ToUInt16(caps, 8), featureId, featureMin, featureMax) : "nothing";
                    return path + " sent " + sent + " read " + read;
                }
                finally { HidD_FreePreparsedData(data); }
            }
        }
        return "no backlight";
    }

    // The ThinkPad driver's state word.
    public static string ThinkPad()
    {
        using (SafeFileHandle driver = CreateFileW(@"\\.\IBMPmDrv", GenericRead, FileShareRead, IntPtr.Zero, OpenExisting, 0, IntPtr.Zero))
        {
            if (driver.IsInvalid) return "no driver (" + Marshal.GetLastWin32Error() + ")";
            byte[] state = new byte[4];
            uint returned;
            if (!DeviceIoControl(driver, 0x222680, new byte[4], 4, state, 4, out returned, IntPtr.Zero)) return "error " + Marshal.GetLastWin32Error();
            return "state " + BitConverter.ToUInt32(state, 0).ToString("X");
        }
    }
}
'@

# Each part's failure in its own words, as a part of the line.
function Invoke-Part([scriptblock]$Part) {
    try { & $Part } catch { 'failed: ' + $_.Exception.GetBaseException().Message }
}
try { Add-Type -TypeDefinition $source -Language CSharp } catch { [Console]::Out.WriteLine('Cannot add type: ' + $_.Exception.Message); return }
[Console]::Out.WriteLine((Invoke-Part { [PlantedClient]::Backlight($Level) }) + '; ThinkPad ' + (Invoke-Part { [PlantedClient]::ThinkPad() }))
