# The stand-ins' and the runs' own test, for run-scripts.ps1 (dot-sourced in every process): copies
# of the two scripts, each with a fault planted that Windows PowerShell 5.1 on Windows would show,
# and with a variant that is correct there (another order, another spelling, a parameter 5.1 has).
# Each copy runs one case in the batch of that case's culture (Invoke-PlantedScripts), beside the
# script's own run of it; the main process then checks each copy against the script's own run and
# the text of those whose rule is a static check's with that check (Write-PlantedScripts): a fault
# must be found (by the static check, a refusal of the run, or another output), a variant must
# give the script's own output and be found by nothing. scripts-planted.txt has a line per row:
# "<rule>: caught, passes", or "<rule>: caught, not followed here: <why>" for a variant that uses
# what the runs cannot follow of Windows (limits.ps1).

$plantedScripts = @(
    # Parameters 5.1 has, and their types.
    @{ Rule = 'a parameter of 5.1''s command, with its type'; Script = 'keyboard'; Case = 'lenovo-wmi-write'
        Find = '$null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_Current_Status -Arguments $arguments'
        Fault = '$null = Invoke-CimMethod -InputObject $class -MethodName Set_Lighting_Current_Status -Arguments $arguments'
        Variant = '$null = $instance | Invoke-CimMethod -Arguments $arguments -MethodName Set_Lighting_Current_Status -OperationTimeoutSec 30' }
    @{ Rule = 'a WQL filter or query'; Script = 'report'; Case = 'full-machine'
        Find = 'Get-CimInstance -Namespace root/cimv2/power -ClassName Win32_PowerPlan -ErrorAction Stop | Where-Object { $_.IsActive }'
        Fault = 'Get-CimInstance -Namespace root/cimv2/power -ClassName Win32_PowerPlan -Filter ''IsActive == TRUE'' -ErrorAction Stop'
        Variant = 'Get-CimInstance -Query "SELECT ElementName FROM Win32_PowerPlan WHERE IsActive = ''True''" -Namespace root\cimv2\power -ErrorAction Stop' }
    # Arguments, filters and paths as Windows reads them.
    @{ Rule = 'a CIM method''s arguments converted to the types it declares'; Script = 'keyboard'; Case = 'lenovo-wmi-write'
        Find = '$arguments = @{ Current_Brightness_Level = [uint32]($Level + 1); Current_State_Type = [uint32]0; Lighting_ID = [uint32]0 }'
        Fault = '$arguments = @{ CurrentBrightnessLevel = [uint32]($Level + 1); Current_State_Type = [uint32]0; Lighting_ID = [uint32]0 }'
        Variant = '$arguments = @{ Lighting_ID = ''0''; Current_Brightness_Level = $Level + 1; Current_State_Type = 0L }' }
    @{ Rule = 'a Get-WinEvent hash filter'; Script = 'report'; Case = 'full-machine'
        Find = '$filter = @{ LogName = ''System''; Level = 1, 2; StartTime = (Get-Date).AddDays(-7) }'
        Fault = '$filter = @{ LogName = ''System''; Level = ''1,2''; StartTime = (Get-Date).AddDays(-7) }'
        Variant = '$filter = @{ StartTime = (Get-Date).AddDays(-7); Level = [int[]](2, 1); LogName = ''Sys*'' }' }
    @{ Rule = 'a registry path'; Script = 'report'; Case = 'full-machine'
        Find = '$class = ''HKLM:\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'''
        Fault = '$class = ''HKLM\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'''
        Variant = '$class = ''Registry::HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Class/{4d36e968-e325-11ce-bfc1-08002be10318}/''' }
    @{ Rule = 'a registry key''s members'; Script = 'report'; Case = 'odd-values'
        Find = '$values = Get-ItemProperty -LiteralPath $key.PSPath -ErrorAction Stop'
        Fault = '$values = @{ DriverDesc = $key.GetValueData(''DriverDesc'') }'
        Variant = '$values = @{ DriverDesc = $key.GetValue(''DriverDesc''); ''HardwareInformation.qwMemorySize'' = $key.GetValue(''HardwareInformation.qwMemorySize'') }' }
    @{ Rule = 'an exception of the type Windows raises'; Script = 'report'; Case = 'even-blocks-fail'
        Find = "} catch {`n      `$why = "
        Fault = "} catch [System.UnauthorizedAccessException] {`n      `$why = "
        Variant = "} catch [Microsoft.Management.Infrastructure.CimException] {`n      `$why = " }
    @{ Rule = 'a #requires -RunAsAdministrator'; Script = 'keyboard'; Case = 'lenovo-wmi-write'; Find = 'param('; Static = $true
        Fault = "#requires -RunAsAdministrator`nparam("; Variant = "#requires -Version 5.1`nparam(" }
    @{ Rule = 'a #requires -Modules'; Script = 'keyboard'; Case = 'lenovo-wmi-write'; Find = 'param('; Static = $true
        Fault = "#requires -Modules @{ ModuleName = 'CimCmdlets'; ModuleVersion = '2.0' }`nparam("
        Variant = "#requires -Modules CimCmdlets, @{ ModuleName = 'Microsoft.PowerShell.Utility'; ModuleVersion = '3.1' }`nparam(" }
    # Windows PowerShell 5.1's engine.
    @{ Rule = 'the Count of one custom object'; Script = 'report'; Case = 'one-of-each'
        Find = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop)'
        Fault = '$all = Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode'
        Variant = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode)' }
    @{ Rule = 'an array through New-Object in ConvertTo-Json'; Script = 'report'; Case = 'desktop-no-battery'
        Find = 'recent = (New-List) }'; Fault = 'recent = (New-Object ''object[]'' 0) }'; Variant = 'recent = @() }' }
    @{ Rule = 'a string with note properties in ConvertTo-Json'; Script = 'keyboard'; Case = 'lenovo-wmi-write'
        Find = '$result.source = ''lenovo-wmi'''
        Fault = '$result.source = ''lenovo-wmi'' | Add-Member -NotePropertyName Namespace -NotePropertyValue ''root/WMI'' -PassThru'
        Variant = '$result[''source''] = ''lenovo-wmi'' | ForEach-Object { $_ }' }
    # HID devices as laptops describe them (fake_machines.c), each case on the machine of its shape.
    @{ Rule = 'a collection that Windows holds for itself'; Script = 'keyboard'; Case = 'hid-write'
        Find = 'using (SafeFileHandle device = Open(path))'
        Fault = 'using (SafeFileHandle device = Open(path)) if (device.IsInvalid) throw new InvalidOperationException("ouverture HID impossible"); else'
        Variant = 'using (SafeFileHandle device = CreateFileW(path, 0, FileShareRead | FileShareWrite, IntPtr.Zero, OpenExisting, 0, IntPtr.Zero))' }
    @{ Rule = 'a report of the device''s length, its value after other fields'; Script = 'keyboard'; Case = 'hid-long-reports'
        Find = 'int status = HidP_SetUsageValue(HidpOutput, ConsumerPage, 0, SetLevelUsage, (uint)raw, data, report, report.Length);'
        Fault = 'report[1] = (byte)raw; int status = HidpSuccess;'
        Variant = 'report = new byte[OutputLength]; int status = HidP_SetUsageValue(HidpOutput, ConsumerPage, 0, SetLevelUsage, (uint)raw, data, report, report.Length);' }
    @{ Rule = 'a value capability given as a usage range'; Script = 'keyboard'; Case = 'hid-usage-range'
        Find = 'bool holds = isRange ? (usage <= SetLevelUsage && SetLevelUsage <= usageMax) : usage == SetLevelUsage;'
        Fault = 'bool holds = usage == SetLevelUsage;'
        Variant = 'bool holds = usage == SetLevelUsage || (isRange && usage < SetLevelUsage && SetLevelUsage <= usageMax);' }
    @{ Rule = 'a Bluetooth interface path'; Script = 'keyboard'; Case = 'hid-bluetooth'
        Find = 'SetupDiGetDeviceInterfaceDetailW(set, ref item, IntPtr.Zero, 0, out required, IntPtr.Zero);'
        Fault = 'required = 256;'; Variant = 'required = 4 + 2 * 2048;' }
    @{ Rule = 'output and feature values of different ranges'; Script = 'keyboard'; Case = 'hid-split-ranges'
        Find = 'level = Normalize(raw, FeatureMin, FeatureMax, MaxLevel);'
        Fault = 'level = Normalize(raw, LogicalMin, LogicalMax, MaxLevel);'
        Variant = 'level = Normalize(raw, HasFeature ? FeatureMin : LogicalMin, HasFeature ? FeatureMax : LogicalMax, MaxLevel);' }
    # Names as Windows compares them: without regard to case, except where Windows is exact (a DLL's
    # functions, the names of an event's XML); another name is another thing.
    @{ Rule = 'a file''s name in another case'; Script = 'keyboard'; Case = 'framework-write'
        Find = "foreach (`$candidate in @(@('framework_tool.exe', @('--kblight')), @('qmk_hid.exe', @('via', '--backlight')))) {"
        Fault = "foreach (`$candidate in @(@('framework_tool', @('--kblight')), @('qmk_hid', @('via', '--backlight')))) {"
        Variant = "foreach (`$candidate in @(@('Framework_Tool.EXE', @('--kblight')), @('QMK_HID.exe', @('via', '--backlight')))) {" }
    @{ Rule = 'a WMI method''s and its parameters'' names in another case'; Script = 'keyboard'; Case = 'lenovo-wmi-write'
        Find = '$null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_Current_Status -Arguments $arguments'
        Fault = '$null = Invoke-CimMethod -InputObject $instance -MethodName Set_Lighting_CurrentStatus -Arguments $arguments'
        Variant = '$null = Invoke-CimMethod -InputObject $instance -MethodName set_lighting_current_status -Arguments @{ current_brightness_level = $arguments.Current_Brightness_Level; CURRENT_STATE_TYPE = [uint32]0; lighting_id = [uint32]0 }' }
    @{ Rule = 'a DLL''s name in another case, its functions'' names exact'; Script = 'keyboard'; Case = 'hid-write'
        Find = '[DllImport("hid.dll")] static extern void HidD_GetHidGuid(out Guid guid);'
        Fault = '[DllImport("hid.dll", EntryPoint = "HidD_GetHIDGuid")] static extern void HidD_GetHidGuid(out Guid guid);'
        Variant = '[DllImport("HID")] static extern void HidD_GetHidGuid(out Guid guid);' }
    @{ Rule = 'an event''s XML names exact in a query, a log''s name in another case'; Script = 'report'; Case = 'full-machine'
        Find = '$found = @(Get-WinEvent -FilterHashtable $filter -ErrorAction Stop)'
        Fault = '$found = @(Get-WinEvent -LogName System -FilterXPath ''*[system[(level=1 or level=2) and TimeCreated[timediff(@SystemTime) <= 604800000]]]'' -ErrorAction Stop)'
        Variant = '$found = @(Get-WinEvent -LogName system -FilterXPath ''*[System[(Level=1 or Level=2) and TimeCreated[timediff(@SystemTime) <= 604800000]]]'' -ErrorAction Stop)' }
    # The CIM model.
    @{ Rule = 'a query of a class that its subclasses answer'; Script = 'report'; Case = 'full-machine'
        Find = '$p = Get-First (Get-CimInstance -ClassName Win32_Processor -ErrorAction Stop)'
        Fault = '$p = Get-First (Get-CimInstance -ClassName CIM_Processor -Shallow -ErrorAction Stop)'
        Variant = '$p = Get-First (get-ciminstance -classname CIM_Processor -erroraction Stop)' }
    @{ Rule = 'a CimInstance''s own members'; Script = 'report'; Case = 'two-batteries'
        Find = '$static = Get-First (Get-CimInstance -Namespace root/wmi -ClassName BatteryStaticData -ErrorAction Stop)'
        Fault = '$static = Get-First (Get-CimInstance -Namespace root/wmi -ClassName MSBatteryClass -ErrorAction Stop | Where-Object { $_.CimClass -eq ''BatteryStaticData'' })'
        Variant = '$static = Get-First (Get-CimInstance -Namespace root/wmi -ClassName MSBatteryClass -ErrorAction Stop | Where-Object { $_.CimClass.CimClassName -eq ''BatteryStaticData'' })' }
    @{ Rule = 'a time-out shorter than the query took on the recorded machine'; Script = 'report'; Case = 'full-machine'
        Find = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop)'
        Fault = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -OperationTimeoutSec 1 -ErrorAction Stop)'
        Variant = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -OperationTimeoutSec 5 -ErrorAction Stop)' }
    @{ Rule = 'a computer name, which means a WS-Management session'; Script = 'report'; Case = 'full-machine'
        Find = '$b = Get-First (Get-CimInstance -ClassName Win32_BaseBoard -ErrorAction Stop)'
        Fault = '$b = Get-First (Get-CimInstance -ClassName Win32_BaseBoard -ComputerName localhost -ErrorAction Stop)'
        Variant = '$b = Get-First (Get-CimInstance -ClassName Win32_BaseBoard -ComputerName $null -ErrorAction Stop)' }
    # Providers and paths.
    @{ Rule = 'registry keys listed by name and joined to their key''s path'; Script = 'report'; Case = 'full-machine'
        Find = "foreach (`$key in @(Get-ChildItem -LiteralPath `$class -ErrorAction SilentlyContinue)) {`n    try {`n      `$values = Get-ItemProperty -LiteralPath `$key.PSPath -ErrorAction Stop"
        Fault = "foreach (`$name in @(Get-ChildItem -LiteralPath `$class -Name -ErrorAction SilentlyContinue)) {`n    try {`n      `$values = Get-ItemProperty -LiteralPath `$name -ErrorAction Stop"
        Variant = "foreach (`$name in @(Get-ChildItem -LiteralPath `$class -Name -ErrorAction SilentlyContinue)) {`n    try {`n      `$values = Get-ItemProperty -LiteralPath (Join-Path `$class.ToLowerInvariant() `$name) -ErrorAction Stop" }
    @{ Rule = 'an expandable string of the registry'; Script = 'report'; Case = 'odd-values'
        Find = '$desc = [string]$values.DriverDesc'
        Fault = '$desc = [string]$key.GetValue(''DriverDesc'', $null, ''DoNotExpandEnvironmentNames'')'
        Variant = '$desc = [string]$key.GetValue(''DriverDesc'')' }
    @{ Rule = 'a device path of the other form, its name in another case'; Script = 'keyboard'; Case = 'thinkpad-write'
        Find = 'using (SafeFileHandle device = CreateFileW(@"\\.\IBMPmDrv", GenericRead'
        Fault = 'using (SafeFileHandle device = CreateFileW("\\.\\IBMPmDrv", GenericRead'
        Variant = 'using (SafeFileHandle device = CreateFileW(@"\\?\ibmpmdrv", GenericRead' }
    # Windows PowerShell 5.1's engine: the methods of its table.
    @{ Rule = 'Where() and ForEach() of one custom object'; Script = 'report'; Case = 'one-of-each'
        Find = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop)'
        Fault = '$all = (Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode).ForEach({ $_ })'
        Variant = '$all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop | Select-Object Name, ConfigManagerErrorCode).Where({ $null -ne $_.Name })' }
    # A device whose descriptor gives a Usage Page after its usage, which applies at the main item: a
    # value of the same usage number on the vendor's page comes first.
    @{ Rule = 'a usage page that applies at the main item'; Script = 'keyboard'; Case = 'hid-late-page'
        Find = @('[DllImport("hid.dll")] static extern int HidP_GetValueCaps(int type, byte[] caps, ref ushort length, IntPtr data);'
            'if (HidP_GetValueCaps(type, caps, ref length, data) != HidpSuccess) return false;'
            'if (U16(caps, at) != ConsumerPage) continue;')
        Fault = @('[DllImport("hid.dll")] static extern int HidP_GetValueCaps(int type, byte[] caps, ref ushort length, IntPtr data);'
            'if (HidP_GetValueCaps(type, caps, ref length, data) != HidpSuccess) return false;'
            'if (U16(caps, at) == 0) continue;')
        Variant = @('[DllImport("hid.dll")] static extern int HidP_GetSpecificValueCaps(int type, ushort page, ushort collection, ushort usage, byte[] caps, ref ushort length, IntPtr data);'
            'if (HidP_GetSpecificValueCaps(type, ConsumerPage, 0, SetLevelUsage, caps, ref length, data) != HidpSuccess) return false;'
            'if (U16(caps, at) != ConsumerPage) continue;') }
    # What the runs cannot follow: the copy that uses it has it named.
    @{ Rule = 'a device path read in the character set Auto'; Script = 'keyboard'; Case = 'hid-write'
        Find = 'string path = Marshal.PtrToStringUni(new IntPtr(detail.ToInt64() + 4));'
        Fault = 'string path = Marshal.PtrToStringAnsi(new IntPtr(detail.ToInt64() + 4));'
        Variant = 'string path = Marshal.PtrToStringAuto(new IntPtr(detail.ToInt64() + 4));' }
)

# A copy of the keyboard script whose C# code differs from the script's compiles each class it
# changes under a name of its own: one process holds one type of a name, and the script's own
# runs compiled them first.
function Rename-ChangedClasses([string]$Text, [string]$Name) {
    foreach ($class in 'TpKbBacklight', 'HidKbBacklight') {
        $source = "(?s)public (?:static )?class $class\b.*?\n'@"
        if ([regex]::Match($Text, $source).Value -cne [regex]::Match($keyboardText, $source).Value) {
            $Text = $Text -creplace "\b$class\b", "$class$Name"
        }
    }
    return $Text
}

# The runs of a row's copies: the control is the script's own run of the case.
function Get-PlantedRun([hashtable]$Row, [int]$Index, [string]$Kind) {
    $name = "$Index.$Kind"
    if ($Row.Script -eq 'report') {
        $control = @($runs | Where-Object { -not $_.Case -and $_.Output -like "*system-report/$($Row.Case).fr-FR.Paris" })[0]
    } else {
        $control = @($runs | Where-Object { $_.Case.Name -eq $Row.Case })[0]
    }
    $run = @{} + $control
    $run.Output = [System.IO.Path]::Combine($Out, "planted/$name")
    $run.Work = [System.IO.Path]::Combine($Out, "work/planted/$name")
    $run.Control = $control.Output
    $run.Copy = [System.IO.Path]::Combine($Out, "work/planted/$name.ps1")
    return $run
}

# The copy of a row's script with its fault or variant (Find, Fault and Variant may be lists of
# texts: each found text replaced by the same one of the other list).
function Get-PlantedText([hashtable]$Row, [string]$Kind) {
    $text = if ($Row.Script -eq 'report') { $reportText } else { $keyboardText }
    $finds = @($Row.Find)
    for ($i = 0; $i -lt $finds.Count; $i++) {
        if (-not $text.Contains($finds[$i])) { return $null }
        $text = $text.Replace($finds[$i], @($Row[$Kind])[$i])
    }
    return $text
}

# In a batch: the copies of the rows whose case runs there.
function Invoke-PlantedScripts([string]$Batch) {
    $null = [System.IO.Directory]::CreateDirectory([System.IO.Path]::Combine($Out, 'planted'))
    for ($i = 0; $i -lt $plantedScripts.Count; $i++) {
        $row = $plantedScripts[$i]
        foreach ($kind in 'Fault', 'Variant') {
            $run = Get-PlantedRun $row $i $kind
            if ($run.Batch -ne $Batch) { continue }
            $text = Get-PlantedText $row $kind
            if ($null -eq $text) { continue }
            if ($row.Script -eq 'keyboard') { $text = Rename-ChangedClasses $text "$i$kind" }
            $null = [System.IO.Directory]::CreateDirectory($run.Work)
            Write-Text $run.Copy (ConvertTo-Windows51Text $text)
            $run.Script = if ($row.Script -eq 'report') { [scriptblock]::Create((ConvertTo-Windows51Text $text)) } else { $run.Copy }
            Invoke-BatchRun $run
        }
    }
}

# In the main process, once the batches have run: a line per row.
function Write-PlantedScripts {
    $lines = for ($i = 0; $i -lt $plantedScripts.Count; $i++) {
        $row = $plantedScripts[$i]
        $verdicts = foreach ($kind in 'Fault', 'Variant') {
            $text = Get-PlantedText $row $kind
            if ($null -eq $text) { 'the text to plant is not in the script'; continue }
            $run = Get-PlantedRun $row $i $kind
            # The static checks where the rule is theirs (they take seconds on a whole script).
            $found = @()
            if ($row.Static) {
                $tokens = $null; $errors = $null
                $ast = [System.Management.Automation.Language.Parser]::ParseInput($text, [ref]$tokens, [ref]$errors)
                $found = @(Find-NewSyntax $ast $tokens) + @(Find-NewCommands $ast) + @(Find-NewTypes $ast)
            }
            $same = [System.IO.File]::Exists("$($run.Output).json")
            # The keyboard script's calls show the arguments' types; the report's show its queries.
            foreach ($suffix in @('.json', '.exit', '.refused') + @(if ($row.Script -eq 'keyboard') { '.calls' })) {
                if (-not $same) { break }
                $same = [System.IO.File]::ReadAllText("$($run.Output)$suffix") -ceq [System.IO.File]::ReadAllText("$($run.Control)$suffix")
            }
            $refused = [System.IO.File]::Exists("$($run.Output).refused") -and [System.IO.File]::ReadAllText("$($run.Output).refused").Length -gt 0
            # What the runs cannot follow, which the copy uses and the script does not: named, for the
            # run says nothing of it.
            $scriptText = if ($row.Script -eq 'report') { $reportText } else { $keyboardText }
            $own = @(Find-Unfollowed $scriptText | ForEach-Object { $_ -replace '^line \d+: ' })
            $unfollowedHere = @(Find-Unfollowed $text | ForEach-Object { $_ -replace '^line \d+: ' } | Where-Object { $own -notcontains $_ })
            if ($kind -eq 'Variant' -and $unfollowedHere.Count -gt 0) { "not followed here: $($unfollowedHere[0])"; continue }
            if ($kind -eq 'Fault') { if ($found.Count -gt 0 -or $refused -or -not $same) { 'caught' } else { 'not caught' } }
            elseif ($found.Count -gt 0) { "fails: $($found[0])" }
            elseif ($refused) { "fails: $([System.IO.File]::ReadAllText("$($run.Output).refused").Trim())" }
            elseif (-not $same) { 'fails: another output than the script''s own' }
            else { 'passes' }
        }
        "$($row.Rule): $($verdicts -join ', ')`n"
    }
    Write-Text ([System.IO.Path]::Combine($Out, 'scripts-planted.txt')) (@($lines) -join '')
}
