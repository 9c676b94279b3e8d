# The stand-ins' and the runs' own test, for run-scripts.ps1 (dot-sourced in every process): small
# scripts of their own, each written as Windows wants it (its right form), with a fault planted
# that Windows PowerShell 5.1 on Windows would show, and with a variant that is correct there
# (another order, another spelling, a parameter 5.1 has). They plant into their own text, never
# into the scripts of assets/: a rewrite of those scripts, right or wrong, leaves these tests as
# they are (the scripts' own runs and checks judge it). A row's right form is a small script of
# this file, or the Win32 client (planted-client.ps1); its fault and variant replace the text Find
# there (Find, Fault and Variant may be lists of texts: each found text replaced by the same one of
# the other list). Each form runs one case in the batch of that case's culture
# (Invoke-PlantedScripts): a recording run as the report is run (Run = 'report'), or a keyboard
# case's devices, tools and WMI answers with the keyboard script's parameters (Run = 'keyboard').
# The main process then checks each copy against the right form's run, and the text of those whose
# rule is a static check's with that check (Write-PlantedScripts): the right form must run without
# a refusal, a fault must be found (by the static check, a refusal of the run, or another output),
# a variant must give the right form's output and be found by nothing. scripts-planted.txt has a
# line per row: "<rule>: caught, passes", or "<rule>: caught, not followed here: <why>" for a
# variant that uses what the runs cannot follow of Windows (limits.ps1).

$plantedClient = [System.IO.File]::ReadAllText([System.IO.Path]::Combine($PSScriptRoot, 'planted-client.ps1'))
$keyboardParameters = "param([string]`$Mode, [int]`$Level, [string]`$FrameworkDir)`n"

# The right forms the rows share.
$lenovoSet = $keyboardParameters + @'
$class = Get-CimClass -Namespace root/WMI -ClassName LENOVO_LIGHTING_METHOD
$instance = @(Get-CimInstance -Namespace root/WMI -ClassName LENOVO_LIGHTING_METHOD)[0]
$arguments = @{ Current_Brightness_Level = [uint32]($Level + 1); Current_State_Type = [uint32]0; Lighting_ID = [uint32]0 }
$null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_Current_Status -Arguments $arguments
$reply = Invoke-CimMethod -InputObject $instance -MethodName Get_Lighting_Current_Status -Arguments @{ Lighting_ID = [uint32]0 }
[int]$reply.Current_Brightness_Level
'@
$adapters = @'
$class = 'HKLM:\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'
foreach ($key in @(Get-ChildItem -LiteralPath $class -ErrorAction SilentlyContinue)) {
  try {
    $values = Get-ItemProperty -LiteralPath $key.PSPath -ErrorAction Stop
    $desc = [string]$values.DriverDesc
    "$desc / $($values.'HardwareInformation.qwMemorySize')"
  } catch {}
}
'@
$systemEvents = @'
$filter = @{ LogName = 'System'; Level = 1, 2; StartTime = (Get-Date).AddDays(-7) }
$found = @(Get-WinEvent -FilterHashtable $filter -ErrorAction Stop)
($found | ForEach-Object { $_.RecordId }) -join ','
'@
$devices = @'
$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop)
[uint32]$all.Count
'@
$frameworkTool = $keyboardParameters + @'
$path = Join-Path $FrameworkDir 'framework_tool.exe'
if (Test-Path -LiteralPath $path -PathType Leaf) {
    $ErrorActionPreference = 'Continue'
    (& $path --kblight 2>&1 | ForEach-Object { [string]$_ }) -join ' '
}
'@

# The client's import of CreateFileW and its calls, as another import of the function: the options
# beside SetLastError, and the name.
function Get-CreateFile([string]$Options, [string]$Name) {
    @("[DllImport(`"kernel32.dll`", SetLastError = true$(if ($Options) { ", $Options" }))]", "static extern SafeFileHandle $Name(", "return $Name(", "driver = $Name(")
}

$plantedScripts = @(
    # Parameters 5.1 has, and their types.
    @{ Rule = 'a parameter of 5.1''s command, with its type'; Run = 'keyboard'; Case = 'lenovo-wmi-write'; Right = $lenovoSet
        Find = '$null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_Current_Status -Arguments $arguments'
        Fault = '$null = Invoke-CimMethod -InputObject $class -MethodName Set_Lighting_Current_Status -Arguments $arguments'
        Variant = '$null = $instance | Invoke-CimMethod -Arguments $arguments -MethodName Set_Lighting_Current_Status -OperationTimeoutSec 30' }
    @{ Rule = 'a WQL filter or query'; Run = 'report'; Case = 'full-machine'
        Right = "`$plan = @(Get-CimInstance -Namespace root/cimv2/power -ClassName Win32_PowerPlan -ErrorAction Stop | Where-Object { `$_.IsActive })[0]`n[string]`$plan.ElementName"
        Find = 'Get-CimInstance -Namespace root/cimv2/power -ClassName Win32_PowerPlan -ErrorAction Stop | Where-Object { $_.IsActive }'
        Fault = 'Get-CimInstance -Namespace root/cimv2/power -ClassName Win32_PowerPlan -Filter ''IsActive == TRUE'' -ErrorAction Stop'
        Variant = 'Get-CimInstance -Query "SELECT ElementName FROM Win32_PowerPlan WHERE IsActive = ''True''" -Namespace root\cimv2\power -ErrorAction Stop' }
    # Arguments, filters and paths as Windows reads them.
    @{ Rule = 'a CIM method''s arguments converted to the types it declares'; Run = 'keyboard'; Case = 'lenovo-wmi-write'; Right = $lenovoSet
        Find = '$arguments = @{ Current_Brightness_Level = [uint32]($Level + 1); Current_State_Type = [uint32]0; Lighting_ID = [uint32]0 }'
        Fault = '$arguments = @{ CurrentBrightnessLevel = [uint32]($Level + 1); Current_State_Type = [uint32]0; Lighting_ID = [uint32]0 }'
        Variant = '$arguments = @{ Lighting_ID = ''0''; Current_Brightness_Level = $Level + 1; Current_State_Type = 0L }' }
    @{ Rule = 'a Get-WinEvent hash filter'; Run = 'report'; Case = 'full-machine'; Right = $systemEvents
        Find = '$filter = @{ LogName = ''System''; Level = 1, 2; StartTime = (Get-Date).AddDays(-7) }'
        Fault = '$filter = @{ LogName = ''System''; Level = ''1,2''; StartTime = (Get-Date).AddDays(-7) }'
        Variant = '$filter = @{ StartTime = (Get-Date).AddDays(-7); Level = [int[]](2, 1); LogName = ''Sys*'' }' }
    @{ Rule = 'a registry path'; Run = 'report'; Case = 'full-machine'; Right = $adapters
        Find = '$class = ''HKLM:\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'''
        Fault = '$class = ''HKLM\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'''
        Variant = '$class = ''Registry::HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Class/{4d36e968-e325-11ce-bfc1-08002be10318}/''' }
    @{ Rule = 'a registry key''s members'; Run = 'report'; Case = 'odd-values'; Right = $adapters
        Find = '$values = Get-ItemProperty -LiteralPath $key.PSPath -ErrorAction Stop'
        Fault = '$values = @{ DriverDesc = $key.GetValueData(''DriverDesc'') }'
        Variant = '$values = @{ DriverDesc = $key.GetValue(''DriverDesc''); ''HardwareInformation.qwMemorySize'' = $key.GetValue(''HardwareInformation.qwMemorySize'') }' }
    @{ Rule = 'an exception of the type Windows raises'; Run = 'report'; Case = 'even-blocks-fail'
        Right = "foreach (`$d in @(Get-PhysicalDisk -ErrorAction Stop)) {`n  try {`n    `$r = @(`$d | Get-StorageReliabilityCounter -ErrorAction Stop)[0]`n    [string]`$r.Wear`n  } catch {`n    'illisibles : ' + `$_.Exception.Message`n  }`n}"
        Find = "} catch {`n    'illisibles"; Fault = "} catch [System.UnauthorizedAccessException] {`n    'illisibles"
        Variant = "} catch [Microsoft.Management.Infrastructure.CimException] {`n    'illisibles" }
    @{ Rule = 'a #requires -RunAsAdministrator'; Run = 'keyboard'; Case = 'lenovo-wmi-write'; Right = $keyboardParameters + "'ready'"; Static = $true
        Find = 'param('; Fault = "#requires -RunAsAdministrator`nparam("; Variant = "#requires -Version 5.1`nparam(" }
    @{ Rule = 'a #requires -Modules'; Run = 'keyboard'; Case = 'lenovo-wmi-write'; Right = $keyboardParameters + "'ready'"; Static = $true
        Find = 'param('; Fault = "#requires -Modules @{ ModuleName = 'CimCmdlets'; ModuleVersion = '2.0' }`nparam("
        Variant = "#requires -Modules CimCmdlets, @{ ModuleName = 'Microsoft.PowerShell.Utility'; ModuleVersion = '3.1' }`nparam(" }
    # Windows PowerShell 5.1's engine.
    @{ Rule = 'the Count of one custom object'; Run = 'report'; Case = 'one-of-each'; Right = $devices
        Find = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop)'
        Fault = '$all = Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode'
        Variant = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode)' }
    @{ Rule = 'an array through New-Object in ConvertTo-Json'; Run = 'report'; Case = 'desktop-no-battery'
        Right = "function New-List { return ,(New-Object System.Collections.Generic.List[object]) }`n[Console]::Out.WriteLine((ConvertTo-Json -InputObject ([ordered]@{ week_count = [uint32]0; recent = (New-List) }) -Compress))"
        Find = 'recent = (New-List) }'; Fault = 'recent = (New-Object ''object[]'' 0) }'; Variant = 'recent = @() }' }
    @{ Rule = 'a string with note properties in ConvertTo-Json'; Run = 'report'; Case = 'full-machine'
        Right = "`$result = [ordered]@{ available = `$false; source = '' }`n`$result.source = 'lenovo-wmi'`n[Console]::Out.WriteLine((ConvertTo-Json -InputObject `$result -Compress))"
        Find = '$result.source = ''lenovo-wmi'''
        Fault = '$result.source = ''lenovo-wmi'' | Add-Member -NotePropertyName Namespace -NotePropertyValue ''root/WMI'' -PassThru'
        Variant = '$result[''source''] = ''lenovo-wmi'' | ForEach-Object { $_ }' }
    @{ Rule = 'Where() and ForEach() of one custom object'; Run = 'report'; Case = 'one-of-each'; Right = $devices
        Find = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop)'
        Fault = '$all = (Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode).ForEach({ $_ })'
        Variant = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode).Where({ $null -ne $_.Name })' }
    # HID devices as laptops describe them (fake_machines.c), each case on the machine of its shape.
    @{ Rule = 'a collection that Windows holds for itself'; Run = 'keyboard'; Case = 'hid-write'; Right = $plantedClient
        Find = @('using (SafeFileHandle device = Open(path, GenericRead | GenericWrite))', 'if (device.IsInvalid) continue;')
        Fault = @('using (SafeFileHandle device = Open(path, GenericRead | GenericWrite))', 'if (device.IsInvalid) throw new InvalidOperationException("ouverture HID impossible");')
        Variant = @('using (SafeFileHandle device = Open(path, 0))', 'if (device.IsInvalid) continue;') }
    @{ Rule = 'a report of the device''s length, its value after other fields'; Run = 'keyboard'; Case = 'hid-long-reports'; Right = $plantedClient
        Find = 'int status = HidP_SetUsageValue(type, ConsumerPage, 0, SetLevelUsage, (uint)(min + (max - min) * level / 2), data, report, report.Length);'
        Fault = 'report[1] = (byte)(min + (max - min) * level / 2); int status = HidpSuccess;'
        Variant = 'int status = HidP_SetUsageValue(type, ConsumerPage, 0, SetLevelUsage, (uint)(min + (max - min) * level / 2), data, report, length);' }
    @{ Rule = 'a value capability given as a usage range'; Run = 'keyboard'; Case = 'hid-usage-range'; Right = $plantedClient
        Find = 'if (caps[at + 12] != 0 ? (usage > SetLevelUsage || SetLevelUsage > last) : usage != SetLevelUsage) continue;'
        Fault = 'if (usage != SetLevelUsage) continue;'
        Variant = 'if (usage != SetLevelUsage && (caps[at + 12] == 0 || usage > SetLevelUsage || SetLevelUsage > last)) continue;' }
    @{ Rule = 'a Bluetooth interface path'; Run = 'keyboard'; Case = 'hid-bluetooth'; Right = $plantedClient
        Find = 'SetupDiGetDeviceInterfaceDetailW(set, ref item, IntPtr.Zero, 0, out required, IntPtr.Zero);'
        Fault = 'required = 256;'; Variant = 'required = 4 + 2 * 2048;' }
    @{ Rule = 'output and feature values of different ranges'; Run = 'keyboard'; Case = 'hid-split-ranges'; Right = $plantedClient
        Find = 'string read = feature ? Read(path, data, BitConverter.ToUInt16(caps, 8), featureId, featureMin, featureMax) : "nothing";'
        Fault = 'string read = feature ? Read(path, data, BitConverter.ToUInt16(caps, 8), featureId, outputMin, outputMax) : "nothing";'
        Variant = 'string read = !feature ? "nothing" : Read(path, data, BitConverter.ToUInt16(caps, 8), featureId, featureMin, featureMax);' }
    # Names as Windows compares them: without regard to case, except where Windows is exact (a DLL's
    # functions, the names of an event's XML); another name is another thing.
    @{ Rule = 'a file''s name in another case, in a path joined with \'; Run = 'keyboard'; Case = 'framework-write'; Right = $frameworkTool
        Find = '$path = Join-Path $FrameworkDir ''framework_tool.exe'''
        Fault = '$path = Join-Path $FrameworkDir ''framework_tool'''
        Variant = '$path = "$FrameworkDir\FRAMEWORK_TOOL.EXE"' }
    @{ Rule = 'a WMI method''s and its parameters'' names in another case'; Run = 'keyboard'; Case = 'lenovo-wmi-write'; Right = $lenovoSet
        Find = '$null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_Current_Status -Arguments $arguments'
        Fault = '$null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_CurrentStatus -Arguments $arguments'
        Variant = '$null = Invoke-CimMethod -InputObject $instance -MethodName set_lighting_current_status -Arguments @{ current_brightness_level = $arguments.Current_Brightness_Level; CURRENT_STATE_TYPE = [uint32]0; lighting_id = [uint32]0 }' }
    @{ Rule = 'a DLL''s name in another case, its functions'' names exact'; Run = 'keyboard'; Case = 'hid-write'; Right = $plantedClient
        Find = '[DllImport("hid.dll")] static extern void HidD_GetHidGuid(out Guid guid);'
        Fault = '[DllImport("hid.dll", EntryPoint = "HidD_GetHIDGuid")] static extern void HidD_GetHidGuid(out Guid guid);'
        Variant = '[DllImport("HID")] static extern void HidD_GetHidGuid(out Guid guid);' }
    # A function found by its name as .NET Framework finds it: in the character set Unicode the name
    # with W first, in Ansi the name then the name with A; with ExactSpelling, the name only.
    @{ Rule = 'a function imported by its name without W, in the character set Unicode'; Run = 'keyboard'; Case = 'hid-write'; Right = $plantedClient
        Find = (Get-CreateFile 'CharSet = CharSet.Unicode' 'CreateFileW'); Fault = (Get-CreateFile 'CharSet = CharSet.Unicode, ExactSpelling = true' 'CreateFile')
        Variant = (Get-CreateFile 'CharSet = CharSet.Unicode' 'CreateFile') }
    @{ Rule = 'a function imported by its name without A, in the character set Ansi'; Run = 'keyboard'; Case = 'hid-write'; Right = $plantedClient
        Find = (Get-CreateFile 'CharSet = CharSet.Unicode' 'CreateFileW'); Fault = (Get-CreateFile 'ExactSpelling = true' 'CreateFile')
        Variant = (Get-CreateFile '' 'CreateFile') }
    @{ Rule = 'an event''s XML names exact in a query, a log''s name in another case'; Run = 'report'; Case = 'full-machine'; Right = $systemEvents
        Find = '$found = @(Get-WinEvent -FilterHashtable $filter -ErrorAction Stop)'
        Fault = '$found = @(Get-WinEvent -LogName System -FilterXPath ''*[system[(level=1 or level=2) and TimeCreated[timediff(@SystemTime) <= 604800000]]]'' -ErrorAction Stop)'
        Variant = '$found = @(Get-WinEvent -LogName system -FilterXPath ''*[System[(Level=1 or Level=2) and TimeCreated[timediff(@SystemTime) <= 604800000]]]'' -ErrorAction Stop)' }
    # The CIM model.
    @{ Rule = 'a query of a class that its subclasses answer'; Run = 'report'; Case = 'full-machine'
        Right = "`$p = @(Get-CimInstance -ClassName Win32_Processor -ErrorAction Stop)[0]`n'{0} {1}' -f `$p.Name, `$p.NumberOfCores"
        Find = 'Get-CimInstance -ClassName Win32_Processor -ErrorAction Stop'
        Fault = 'Get-CimInstance -ClassName CIM_Processor -Shallow -ErrorAction Stop'
        Variant = 'get-ciminstance -classname CIM_Processor -erroraction Stop' }
    @{ Rule = 'a CimInstance''s own members'; Run = 'report'; Case = 'two-batteries'
        Right = "`$static = @(Get-CimInstance -Namespace root/wmi -ClassName BatteryStaticData -ErrorAction Stop)[0]`n[uint64]`$static.DesignedCapacity"
        Find = 'Get-CimInstance -Namespace root/wmi -ClassName BatteryStaticData -ErrorAction Stop'
        Fault = 'Get-CimInstance -Namespace root/wmi -ClassName MSBatteryClass -ErrorAction Stop | Where-Object { $_.CimClass -eq ''BatteryStaticData'' }'
        Variant = 'Get-CimInstance -Namespace root/wmi -ClassName MSBatteryClass -ErrorAction Stop | Where-Object { $_.CimClass.CimClassName -eq ''BatteryStaticData'' }' }
    @{ Rule = 'a computer name, which means a WS-Management session'; Run = 'report'; Case = 'full-machine'
        Right = "`$b = @(Get-CimInstance -ClassName Win32_BaseBoard -ErrorAction Stop)[0]`n[string]`$b.Product"
        Find = 'Get-CimInstance -ClassName Win32_BaseBoard -ErrorAction Stop'
        Fault = 'Get-CimInstance -ClassName Win32_BaseBoard -ComputerName localhost -ErrorAction Stop'
        Variant = 'Get-CimInstance -ClassName Win32_BaseBoard -ComputerName $null -ErrorAction Stop' }
    @{ Rule = 'a time-out shorter than the query took on the recorded machine'; Run = 'report'; Case = 'full-machine'; Right = $devices
        Find = 'Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop'
        Fault = 'Get-CimInstance -ClassName Win32_PnPEntity -OperationTimeoutSec 1 -ErrorAction Stop'
        Variant = 'Get-CimInstance -ClassName Win32_PnPEntity -OperationTimeoutSec 5 -ErrorAction Stop' }
    # Providers and paths.
    @{ Rule = 'registry keys listed by name and joined to their key''s path'; Run = 'report'; Case = 'full-machine'; Right = $adapters
        Find = "foreach (`$key in @(Get-ChildItem -LiteralPath `$class -ErrorAction SilentlyContinue)) {`n  try {`n    `$values = Get-ItemProperty -LiteralPath `$key.PSPath -ErrorAction Stop"
        Fault = "foreach (`$name in @(Get-ChildItem -LiteralPath `$class -Name -ErrorAction SilentlyContinue)) {`n  try {`n    `$values = Get-ItemProperty -LiteralPath `$name -ErrorAction Stop"
        Variant = "foreach (`$name in @(Get-ChildItem -LiteralPath `$class -Name -ErrorAction SilentlyContinue)) {`n  try {`n    `$values = Get-ItemProperty -LiteralPath (Join-Path `$class.ToLowerInvariant() `$name) -ErrorAction Stop" }
    @{ Rule = 'an expandable string of the registry'; Run = 'report'; Case = 'odd-values'; Right = $adapters
        Find = '$desc = [string]$values.DriverDesc'
        Fault = '$desc = [string]$key.GetValue(''DriverDesc'', $null, ''DoNotExpandEnvironmentNames'')'
        Variant = '$desc = [string]$key.GetValue(''DriverDesc'')' }
    @{ Rule = 'a device path of the other form, its name in another case'; Run = 'keyboard'; Case = 'thinkpad-write'; Right = $plantedClient
        Find = 'CreateFileW(@"\\.\IBMPmDrv", GenericRead'
        Fault = 'CreateFileW("\\.\\IBMPmDrv", GenericRead'
        Variant = 'CreateFileW(@"\\?\ibmpmdrv", GenericRead' }
    # A device whose descriptor gives a Usage Page after its usage, which applies at the main item: a
    # value of the same usage number on the vendor's page comes first.
    @{ Rule = 'a usage page that applies at the main item'; Run = 'keyboard'; Case = 'hid-late-page'; Right = $plantedClient
        Find = @('[DllImport("hid.dll")] static extern int HidP_GetValueCaps(int type, byte[] caps, ref ushort length, IntPtr data);'
            'if (HidP_GetValueCaps(type, caps, ref length, data) != HidpSuccess) return false;'
            'if (BitConverter.ToUInt16(caps, at) != ConsumerPage) continue;')
        Fault = @('[DllImport("hid.dll")] static extern int HidP_GetValueCaps(int type, byte[] caps, ref ushort length, IntPtr data);'
            'if (HidP_GetValueCaps(type, caps, ref length, data) != HidpSuccess) return false;'
            'if (BitConverter.ToUInt16(caps, at) == 0) continue;')
        Variant = @('[DllImport("hid.dll")] static extern int HidP_GetSpecificValueCaps(int type, ushort page, ushort collection, ushort usage, byte[] caps, ref ushort length, IntPtr data);'
            'if (HidP_GetSpecificValueCaps(type, ConsumerPage, 0, SetLevelUsage, caps, ref length, data) != HidpSuccess) return false;'
            'if (BitConverter.ToUInt16(caps, at) != ConsumerPage) continue;') }
    # What the runs cannot follow: the copy that uses it has it named.
    @{ Rule = 'a device path read in the character set Auto'; Run = 'keyboard'; Case = 'hid-write'; Right = $plantedClient
        Find = 'paths.Add(Marshal.PtrToStringUni(new IntPtr(detail.ToInt64() + 4)));'
        Fault = 'paths.Add(Marshal.PtrToStringAnsi(new IntPtr(detail.ToInt64() + 4)));'
        Variant = 'paths.Add(Marshal.PtrToStringAuto(new IntPtr(detail.ToInt64() + 4)));' }
)

# A copy of the client whose C# code differs from its right form compiles its class under a name
# of its own: one process holds one type of a name.
function Rename-PlantedClient([string]$Text, [string]$Name) {
    if ($Text.Contains('public static class PlantedClient') -and $Text -cne $plantedClient) { return $Text -creplace '\bPlantedClient\b', "PlantedClient$Name" }
    return $Text
}

# The runs of a row's three forms, in the batch of its case's culture (a recording's, that of the
# report's runs under the Paris time zone).
function Get-PlantedRun([hashtable]$Row, [int]$Index, [string]$Kind) {
    if ($Row.Run -eq 'report') {
        $own = @($runs | Where-Object { -not $_.Case -and $_.Output -like "*system-report/$($Row.Case).fr-FR.Paris" })[0]
        $run = @{ Batch = $own.Batch; Recording = $own.Recording }
    } else {
        $own = @($runs | Where-Object { $_.Case.Name -eq $Row.Case })[0]
        $run = @{ Batch = $own.Batch; Case = $own.Case }
    }
    $name = "$Index.$Kind"
    $run.Output = [System.IO.Path]::Combine($Out, "planted/$name")
    $run.Work = [System.IO.Path]::Combine($Out, "work/planted/$name")
    $run.Copy = [System.IO.Path]::Combine($Out, "work/planted/$name.ps1")
    return $run
}

# A row's text of a form: its right form, or that with its fault or variant planted.
function Get-PlantedText([hashtable]$Row, [string]$Kind) {
    $text = $Row.Right
    if ($Kind -eq 'Right') { return $text }
    $finds = @($Row.Find)
    for ($i = 0; $i -lt $finds.Count; $i++) {
        if (-not $text.Contains($finds[$i])) { throw "planted copies: the row '$($Row.Rule)' plants into a text its right form lacks: $($finds[$i])" }
        $text = $text.Replace($finds[$i], @($Row[$Kind])[$i])
    }
    return $text
}

# In a batch: the three forms of the rows whose case runs there.
function Invoke-PlantedScripts([string]$Batch) {
    $null = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($Out, 'planted'))
    for ($i = 0; $i -lt $plantedScripts.Count; $i++) {
        $row = $plantedScripts[$i]
        foreach ($kind in 'Right', 'Fault', 'Variant') {
            $run = Get-PlantedRun $row $i $kind
            if ($run.Batch -ne $Batch) { continue }
            $text = ConvertTo-Windows51Text (Rename-PlantedClient (Get-PlantedText $row $kind) "$i$kind")
            $null = [System.IO.Directory]::CreateDirectory($run.Work)
            Write-Text $run.Copy $text
            $run.Script = if ($row.Run -eq 'report') { [scriptblock]::Create($text) } else { $run.Copy }
            Invoke-BatchRun $run
        }
    }
}

# In the main process, once the batches have run: a line per row.
function Write-PlantedScripts {
    $lines = for ($i = 0; $i -lt $plantedScripts.Count; $i++) {
        $row = $plantedScripts[$i]
        $right = Get-PlantedRun $row $i 'Right'
        $rightText = Get-PlantedText $row 'Right'
        $verdicts = foreach ($kind in 'Right', 'Fault', 'Variant') {
            $text = Get-PlantedText $row $kind
            $run = Get-PlantedRun $row $i $kind
            # The static checks where the rule is theirs (they take seconds on a whole script).
            $found = @()
            if ($row.Static) {
                $tokens = $null; $errors = $null
                $ast = [System.Management.Automation.Language.Parser]::ParseInput($text, [ref]$tokens, [ref]$errors)
                $found = @(Find-NewSyntax $ast $tokens) + @(Find-NewCommands $ast) + @(Find-NewTypes $ast)
            }
            $refused = [System.IO.File]::ReadAllText("$($run.Output).refused").Trim()
            if ($kind -eq 'Right') {
                $exit = [System.IO.File]::ReadAllText("$($run.Output).exit")
                if ($found.Count -gt 0 -or $refused -or $exit -ne '0') { "the right form fails: $(@($found) + @($refused) + @("exit $exit"))" }
                continue
            }
            $same = $true
            # The keyboard runs' calls show the arguments' types; the report's show its queries.
            foreach ($suffix in @('.json', '.exit', '.refused') + @(if ($row.Run -eq 'keyboard') { '.calls' })) {
                if (-not $same) { break }
                $same = [System.IO.File]::ReadAllText("$($run.Output)$suffix") -ceq [System.IO.File]::ReadAllText("$($right.Output)$suffix")
            }
            # What the runs cannot follow, which the variant uses and the right form does not:
            # named, for the run says nothing of it.
            $own = @(Find-Unfollowed $rightText | ForEach-Object { $_ -replace '^line \d+: ' })
            $unfollowedHere = @(Find-Unfollowed $text | ForEach-Object { $_ -replace '^line \d+: ' } | Where-Object { $own -notcontains $_ })
            if ($kind -eq 'Variant' -and $unfollowedHere.Count -gt 0) { "not followed here: $($unfollowedHere[0])"; continue }
            if ($kind -eq 'Fault') { if ($found.Count -gt 0 -or $refused -or -not $same) { 'caught' } else { 'not caught' } }
            elseif ($found.Count -gt 0) { "fails: $($found[0])" }
            elseif ($refused) { "fails: $refused" }
            elseif (-not $same) { 'fails: another output than the right form''s' }
            else { 'passes' }
        }
        "$($row.Rule): $($verdicts -join ', ')`n"
    }
    Write-Text ([System.IO.Path]::Combine($Out, 'scripts-planted.txt')) (@($lines) -join '')
}
