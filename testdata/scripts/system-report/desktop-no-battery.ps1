# A desktop tower without battery, Windows 11 in English, whose System log holds no error of the
# last seven days and whose firmware publishes no ACPI thermal zone.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = @(
            @{ DeviceID = 'CPU0'; Name = 'AMD Ryzen 7 5700G with Radeon Graphics         '; Manufacturer = 'AuthenticAMD'
                NumberOfCores = 8; NumberOfEnabledCore = 8; NumberOfLogicalProcessors = 16; MaxClockSpeed = 3801; CurrentClockSpeed = 3801
                L2CacheSize = 4096; L3CacheSize = 16384; AddressWidth = 64; Architecture = 9; LoadPercentage = 3; SocketDesignation = 'AM4'; Status = 'OK' }
        )
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            foreach ($i in 0..15) {
                @{ Name = "0,$i"; PercentProcessorTime = $i % 4; PercentIdleTime = 100 - $i % 4; PercentProcessorPerformance = 92; PercentProcessorUtility = $i % 4; PercentofMaximumFrequency = 100; ProcessorFrequency = 3801 }
            }
            @{ Name = '0,_Total'; PercentProcessorTime = 1; PercentIdleTime = 99; PercentProcessorPerformance = 92; PercentProcessorUtility = 1; PercentofMaximumFrequency = 100; ProcessorFrequency = 3801 }
            @{ Name = '_Total'; PercentProcessorTime = 1; PercentIdleTime = 99; PercentProcessorPerformance = 92; PercentProcessorUtility = 1; PercentofMaximumFrequency = 100; ProcessorFrequency = 3801 }
        )
        'root/cimv2/power:Win32_PowerPlan' = @(
            @{ InstanceID = 'Microsoft:PowerPlan\{381b4222-f694-41f0-9685-ff5bb260df2e}'; ElementName = 'Balanced'; IsActive = $true }
        )
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @()
        # No battery: the battery classes are not supported, and the status class has no instance.
        'root/wmi:BatteryStaticData' = (Fail 'Not supported ' 'HRESULT 0x8004100c')
        'root/wmi:BatteryFullChargedCapacity' = (Fail 'Not supported ' 'HRESULT 0x8004100c')
        'root/wmi:BatteryCycleCount' = (Fail 'Not supported ' 'HRESULT 0x8004100c')
        'root/wmi:BatteryStatus' = @()
        'root/cimv2:Win32_PnPEntity' = @(
            @{ DeviceID = 'PCI\VEN_10DE&DEV_2504&SUBSYS_397D1458&REV_A1\4&2B7E0C9B&0&0019'; Name = 'NVIDIA GeForce RTX 3060'; PNPClass = 'Display'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
            @{ DeviceID = 'PCI\VEN_1002&DEV_1638&SUBSYS_88171043&REV_C8\4&1F1B7A4D&0&0041'; Name = 'AMD Radeon(TM) Graphics'; PNPClass = 'Display'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
            @{ DeviceID = 'HID\VID_046D&PID_C52B&MI_00\7&2E3F4A5B&0&0000'; Name = 'HID Keyboard Device'; PNPClass = 'Keyboard'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
        )
        'root/cimv2:Win32_PhysicalMemory' = @(
            @{ Tag = 'Physical Memory 0'; BankLabel = 'P0 CHANNEL A'; DeviceLocator = 'DIMM 1'; Manufacturer = 'Kingston'; PartNumber = 'KF3200C16D4/16GX    '
                SerialNumber = '8A2B3C4D'; Capacity = 17179869184; Speed = 3200; ConfiguredClockSpeed = 3200; ConfiguredVoltage = 1350; SMBIOSMemoryType = 26; MemoryType = 0; FormFactor = 8 }
            @{ Tag = 'Physical Memory 1'; BankLabel = 'P0 CHANNEL B'; DeviceLocator = 'DIMM 1'; Manufacturer = 'Kingston'; PartNumber = 'KF3200C16D4/16GX    '
                SerialNumber = '8A2B3C4E'; Capacity = 17179869184; Speed = 3200; ConfiguredClockSpeed = 3200; ConfiguredVoltage = 1350; SMBIOSMemoryType = 26; MemoryType = 0; FormFactor = 8 }
        )
        'root/cimv2:Win32_BaseBoard' = @(@{ Manufacturer = 'ASUSTeK COMPUTER INC.'; Product = 'TUF GAMING B550-PLUS'; SerialNumber = '210479771300712'; Version = 'Rev X.0x'; Tag = 'Base Board' })
    }
    Events = @()
    Registry = [ordered]@{
        '0000' = [ordered]@{
            DriverDesc = @{ String = 'NVIDIA GeForce RTX 3060' }
            'HardwareInformation.qwMemorySize' = @{ QWord = 12884901888 }
            'HardwareInformation.MemorySize' = @{ DWord = -1 }
        }
        '0001' = [ordered]@{
            DriverDesc = @{ String = 'AMD Radeon(TM) Graphics' }
            'HardwareInformation.qwMemorySize' = @{ QWord = 536870912 }
        }
        'Configuration' = [ordered]@{}
        'Properties' = (Fail 'Requested registry access is not allowed.' 'System.Security.SecurityException,Microsoft.PowerShell.Commands.GetChildItemCommand')
    }
    Disks = @(
        @{ Disk = @{ DeviceId = '0'; FriendlyName = 'Samsung SSD 980 PRO 1TB'; Model = 'Samsung SSD 980 PRO 1TB'; MediaType = 'SSD'; BusType = 'NVMe'; HealthStatus = 'Healthy'; Size = 1000204886016; SpindleSpeed = 0 }
            Reliability = @{ DeviceId = '0'; Wear = 1; Temperature = 41; TemperatureMax = 82; PowerOnHours = 2210 } }
        # A hard disk that publishes neither wear nor temperature.
        @{ Disk = @{ DeviceId = '1'; FriendlyName = 'ST2000DM008-2FR102'; Model = 'ST2000DM008-2FR102'; MediaType = 'HDD'; BusType = 'SATA'; HealthStatus = 'Healthy'; Size = 2000398934016; SpindleSpeed = 7200 }
            Reliability = @{ DeviceId = '1'; Wear = $null; Temperature = 0; TemperatureMax = 0; PowerOnHours = 14007; StartStopCycleCount = 880 } }
    )
}
