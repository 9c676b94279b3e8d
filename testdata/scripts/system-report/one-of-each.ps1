# A small desktop where every list of the report has exactly one entry: one logical processor
# beside the machine's total, one thermal zone, one device in error, one event, one memory module,
# one graphics adapter, one disk. Each must still be written as a list.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = @(@{ Name = 'Intel(R) Celeron(R) N4020 CPU @ 1.10GHz'; NumberOfCores = 1; NumberOfLogicalProcessors = 1; MaxClockSpeed = 1101 })
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            @{ Name = '0,0'; PercentProcessorTime = 37; PercentProcessorPerformance = 250; ProcessorFrequency = 1101 }
            @{ Name = '_Total'; PercentProcessorTime = 37; PercentProcessorPerformance = 250; ProcessorFrequency = 1101 }
        )
        'root/cimv2/power:Win32_PowerPlan' = @(@{ ElementName = 'Balanced'; IsActive = $true })
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @(@{ InstanceName = 'ACPI\ThermalZone\TZ00_0'; CurrentTemperature = 3132 })
        'root/wmi:BatteryStaticData' = @()
        'root/wmi:BatteryFullChargedCapacity' = @()
        'root/wmi:BatteryCycleCount' = @()
        'root/wmi:BatteryStatus' = @()
        'root/cimv2:Win32_PnPEntity' = @(@{ Name = 'Unknown USB Device (Device Descriptor Request Failed)'; ConfigManagerErrorCode = 43 })
        'root/cimv2:Win32_PhysicalMemory' = @(@{ Manufacturer = 'Kingston'; PartNumber = 'ACR24D4S7S1MB-4'; Capacity = 4294967296; Speed = 2400; ConfiguredClockSpeed = 2400; SMBIOSMemoryType = 26 })
        'root/cimv2:Win32_BaseBoard' = @(@{ Manufacturer = 'ASRock'; Product = 'J4025B-ITX' })
    }
    Events = @(
        @{ Id = 161; ProviderName = 'volmgr'; Level = 2; TimeCreated = '2026-11-21 00:30:00'; Message = 'Dump file creation failed due to error during dump creation.' }
    )
    Registry = [ordered]@{
        '0000' = [ordered]@{ DriverDesc = @{ String = 'Intel(R) UHD Graphics 600' }; 'HardwareInformation.qwMemorySize' = @{ QWord = 134217728 } }
    }
    Disks = @(
        @{ Disk = @{ DeviceId = '0'; FriendlyName = 'BIWIN SSD'; MediaType = 'SSD'; Size = 128035676160 }
            Reliability = @{ DeviceId = '0'; Wear = 12; Temperature = 41 } }
    )
}
