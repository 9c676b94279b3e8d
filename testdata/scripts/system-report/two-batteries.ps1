# A ThinkPad T480 (20L5) with its internal battery and a removable one, Windows 10 in French: two
# instances of each battery class, the internal battery's first; the removable one is the one
# being drained. The System log holds no error of the last seven days, and the display-adapter
# class key has a subkey that a user cannot open.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = @(
            @{ DeviceID = 'CPU0'; Name = 'Intel(R) Core(TM) i5-8350U CPU @ 1.70GHz'; Manufacturer = 'GenuineIntel'
                ProcessorId = 'BFEBFBFF000806EA'; NumberOfCores = 4; NumberOfEnabledCore = 4; NumberOfLogicalProcessors = 8
                MaxClockSpeed = 1896; CurrentClockSpeed = 1696; L2CacheSize = 1024; L3CacheSize = 6144; AddressWidth = 64
                Architecture = 9; LoadPercentage = 7; SocketDesignation = 'U3E1'; Status = 'OK' }
        )
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            foreach ($i in 0..7) {
                @{ Name = "0,$i"; PercentProcessorTime = 2 * $i; PercentProcessorPerformance = 89; ProcessorFrequency = 1896 }
            }
            @{ Name = '0,_Total'; PercentProcessorTime = 7; PercentProcessorPerformance = 89; ProcessorFrequency = 1896 }
            @{ Name = '_Total'; PercentProcessorTime = 7; PercentProcessorPerformance = 89; ProcessorFrequency = 1896 }
        )
        'root/cimv2/power:Win32_PowerPlan' = @(
            @{ InstanceID = 'Microsoft:PowerPlan\{381b4222-f694-41f0-9685-ff5bb260df2e}'; ElementName = 'Utilisation normale'; IsActive = $true }
            @{ InstanceID = 'Microsoft:PowerPlan\{8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c}'; ElementName = 'Performances élevées'; IsActive = $false }
        )
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @(
            @{ InstanceName = 'ACPI\ThermalZone\THM0_0'; Active = $true; CurrentTemperature = 3182; CriticalTripPoint = 3732; PassiveTripPoint = 0; ThermalStamp = 4; SamplingPeriod = 0 }
        )
        'root/wmi:BatteryStaticData' = @(
            @{ InstanceName = 'ACPI\PNP0C0A\0_0'; Active = $true; DesignedCapacity = 24050; DeviceName = '01AV421'; ManufactureName = 'SMP'
                SerialNumber = ' 1043'; Chemistry = 1313426764; Technology = 1; Capabilities = 2147483648; DefaultAlert1 = 1202; DefaultAlert2 = 481; CriticalBias = 0 }
            @{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; DesignedCapacity = 72000; DeviceName = '01AV424'; ManufactureName = 'LGC'
                SerialNumber = ' 7751'; Chemistry = 1313426764; Technology = 1; Capabilities = 2147483648; DefaultAlert1 = 3600; DefaultAlert2 = 1440; CriticalBias = 0 }
        )
        'root/wmi:BatteryFullChargedCapacity' = @(
            @{ InstanceName = 'ACPI\PNP0C0A\0_0'; Active = $true; FullChargedCapacity = 22340 }
            @{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; FullChargedCapacity = 61200 }
        )
        'root/wmi:BatteryCycleCount' = @(
            @{ InstanceName = 'ACPI\PNP0C0A\0_0'; Active = $true; CycleCount = 84 }
            @{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; CycleCount = 312 }
        )
        'root/wmi:BatteryStatus' = @(
            @{ InstanceName = 'ACPI\PNP0C0A\0_0'; Active = $true; PowerOnline = $false; Charging = $false; Discharging = $false; Critical = $false
                ChargeRate = 0; DischargeRate = 0; RemainingCapacity = 21980; Voltage = 12410; Tag = 1 }
            @{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; PowerOnline = $false; Charging = $false; Discharging = $true; Critical = $false
                ChargeRate = 0; DischargeRate = 7320; RemainingCapacity = 40110; Voltage = 11530; Tag = 2 }
        )
        'root/cimv2:Win32_PnPEntity' = @(
            @{ DeviceID = 'ACPI\PNP0C0A\0'; Name = 'Batterie à méthode de contrôle compatible ACPI Microsoft'; PNPClass = 'Battery'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
            @{ DeviceID = 'ACPI\PNP0C0A\1'; Name = 'Batterie à méthode de contrôle compatible ACPI Microsoft'; PNPClass = 'Battery'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
            @{ DeviceID = 'PCI\VEN_8086&DEV_5917&SUBSYS_225D17AA&REV_07\3&11583659&0&10'; Name = 'Intel(R) UHD Graphics 620'; PNPClass = 'Display'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
        )
        'root/cimv2:Win32_PhysicalMemory' = @(
            @{ Tag = 'Physical Memory 0'; BankLabel = 'BANK 0'; DeviceLocator = 'ChannelA-DIMM0'; Manufacturer = 'Samsung'; PartNumber = 'M471A1K43CB1-CTD    '
                SerialNumber = '3C1D5E7F'; Capacity = 8589934592; Speed = 2667; ConfiguredClockSpeed = 2400; ConfiguredVoltage = 1200; SMBIOSMemoryType = 26; MemoryType = 0; FormFactor = 12 }
        )
        'root/cimv2:Win32_BaseBoard' = @(@{ Manufacturer = 'LENOVO'; Product = '20L5CTO1WW'; SerialNumber = 'L1HF81Y00AB'; Version = 'SDK0J40697 WIN'; Tag = 'Base Board' })
    }
    Events = @()
    # Listing the class key, Properties cannot be opened: its error names it and the others come.
    Registry = [ordered]@{
        '0000' = [ordered]@{
            DriverDesc = @{ String = 'Intel(R) UHD Graphics 620' }
            'HardwareInformation.qwMemorySize' = @{ QWord = 1073741824 }
        }
        'Configuration' = [ordered]@{}
        'Properties' = (Fail "L’accès au Registre demandé n’est pas autorisé." 'System.Security.SecurityException,Microsoft.PowerShell.Commands.GetChildItemCommand')
    }
    Disks = @(
        @{ Disk = @{ DeviceId = '0'; FriendlyName = 'SAMSUNG MZVLB256HAHQ-000L7'; Model = 'SAMSUNG MZVLB256HAHQ-000L7'; MediaType = 'SSD'; BusType = 'NVMe'; HealthStatus = 'Healthy'; Size = 256060514304; SpindleSpeed = 0 }
            Reliability = @{ DeviceId = '0'; Wear = 2; Temperature = 38; TemperatureMax = 71; PowerOnHours = 3120 } }
    )
}
