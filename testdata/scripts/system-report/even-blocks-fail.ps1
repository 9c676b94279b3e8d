# A desktop where every even-numbered query of the report fails and every odd-numbered one
# answers: each failure sits beside a neighbour that works (the event log refuses access, which
# is not an empty week, and the registry's display-adapter key cannot be read). Values that a
# neighbouring property could give instead differ here: the clock now below its maximum, fewer
# enabled cores than cores. The battery has made no full cycle yet, wears on the edges of the
# counters' ranges, DDR3 memory, and one disk's counters fail with the French system's message.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = @(
            @{ DeviceID = 'CPU0'; Name = 'Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz'; Manufacturer = 'GenuineIntel'
                NumberOfCores = 6; NumberOfEnabledCore = 4; NumberOfLogicalProcessors = 6; MaxClockSpeed = 3000; CurrentClockSpeed = 1397
                L2CacheSize = 1536; L3CacheSize = 9216; AddressWidth = 64; Architecture = 9; LoadPercentage = 7; SocketDesignation = 'U3E1'; Status = 'OK' }
        )
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = (Fail 'Accès refusé. ' 'HRESULT 0x80041003')
        'root/cimv2/power:Win32_PowerPlan' = @(
            @{ InstanceID = 'Microsoft:PowerPlan\{381b4222-f694-41f0-9685-ff5bb260df2e}'; ElementName = 'Utilisation normale'; IsActive = $false }
            @{ InstanceID = 'Microsoft:PowerPlan\{a1841308-3541-4fab-bc81-f71556f20b4a}'; ElementName = 'Économies d''énergie'; IsActive = $true }
        )
        'root/wmi:MSAcpi_ThermalZoneTemperature' = (Fail 'Non pris en charge ' 'HRESULT 0x8004100c')
        'root/wmi:BatteryStaticData' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; DesignedCapacity = 50000 })
        'root/wmi:BatteryFullChargedCapacity' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; FullChargedCapacity = 55000 })
        'root/wmi:BatteryCycleCount' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; CycleCount = 0 })
        'root/wmi:BatteryStatus' = (Fail 'Accès refusé. ' 'HRESULT 0x80041003')
        'root/cimv2:Win32_PnPEntity' = @(
            @{ DeviceID = 'USB\VID_0BDA&PID_8153\000001'; Name = 'Realtek USB GbE Family Controller'; PNPClass = 'Net'; Status = 'Error'; Present = $true; ConfigManagerErrorCode = 43 }
            @{ DeviceID = 'ACPI\PNP0303\4&1D401FB5&0'; Name = 'Clavier PS/2 standard'; PNPClass = 'Keyboard'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
        )
        'root/cimv2:Win32_PhysicalMemory' = @(
            @{ Tag = 'Physical Memory 0'; BankLabel = 'BANK 0'; DeviceLocator = 'DIMM1'; Manufacturer = 'Hynix/Hyundai'; PartNumber = 'HMT451U6BFR8C-PB  '
                SerialNumber = '1A2B3C4D'; Capacity = 4294967296; Speed = 1600; ConfiguredClockSpeed = 1333; ConfiguredVoltage = 1500; SMBIOSMemoryType = 24; MemoryType = 24; FormFactor = 8 }
        )
        'root/cimv2:Win32_BaseBoard' = (Fail 'Accès refusé. ' 'HRESULT 0x80041003')
    }
    Events = (Fail 'Accès refusé' 'System.UnauthorizedAccessException,Microsoft.PowerShell.Commands.GetWinEventCommand')
    Registry = (Fail "L’accès au Registre demandé n’est pas autorisé." 'System.Security.SecurityException,Microsoft.PowerShell.Commands.GetChildItemCommand')
    Disks = @(
        @{ Disk = @{ DeviceId = '0'; FriendlyName = 'KINGSTON SA400S37240G'; Model = 'SA400S37240G'; MediaType = 'SSD'; BusType = 'SATA'; Size = 240057409536 }
            Reliability = @{ DeviceId = '0'; Wear = 100; Temperature = 1; TemperatureMax = 60 } }
        @{ Disk = @{ DeviceId = '1'; FriendlyName = 'WDC WD10EZEX-08WN4A0'; Model = 'WD10EZEX-08WN4A0'; MediaType = 'HDD'; BusType = 'SATA'; Size = 1000204886016 }
            Reliability = @{ DeviceId = '1'; Wear = 101; Temperature = 45; TemperatureMax = 51 } }
        @{ Disk = @{ DeviceId = '2'; FriendlyName = 'Lecteur USB'; MediaType = 'Unspecified'; BusType = 'USB'; Size = 15728640000 }
            Reliability = (Fail 'Accès refusé. ' 'HRESULT 0x80041003,Get-StorageReliabilityCounter') }
    )
}
