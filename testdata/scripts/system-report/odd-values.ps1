# Values that real machines give now and then: empty, missing and non-ASCII texts, zero capacities
# and rates, graphics memory sizes stored as binary, as a 32-bit value or as text, multi-line and
# empty event messages, an event without time, more events than the report keeps, zones named only
# generically and temperatures on a rounding edge.
@{
    Cim = @{
        # No instance at all: an empty name and three zeros.
        'root/cimv2:Win32_Processor' = @()
        # The machine's total in lower case, set aside all the same: an ordinal comparison, which
        # .NET Framework 4.8 has too, would keep it.
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            @{ Name = '_total'; PercentProcessorTime = 5 }
            @{ Name = '0,0'; PercentProcessorTime = $null; ProcessorFrequency = 0; PercentProcessorPerformance = $null }
        )
        # No active plan.
        'root/cimv2/power:Win32_PowerPlan' = @(@{ ElementName = 'Balanced'; IsActive = $false })
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @(
            @{ InstanceName = 'ACPI\ThermalZone\TZ00_0'; CurrentTemperature = 3034 }
            @{ InstanceName = 'ACPI\ThermalZone\THM0_0'; CurrentTemperature = 3032 }
        )
        'root/wmi:BatteryStaticData' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; DesignedCapacity = 0 })
        'root/wmi:BatteryFullChargedCapacity' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; FullChargedCapacity = 0 })
        'root/wmi:BatteryCycleCount' = @()
        'root/wmi:BatteryStatus' = @(@{ PowerOnline = $true; Charging = $false; Discharging = $false; ChargeRate = 0; DischargeRate = -1 })
        'root/cimv2:Win32_PnPEntity' = @(
            @{ Name = $null; ConfigManagerErrorCode = 22 }
            @{ Name = "Port `"COM3`" \ série`t(1)"; ConfigManagerErrorCode = 10 }
            # Characters of two, three and four bytes in UTF-8, the last outside every code page.
            @{ Name = 'Caméra intégrée – 内蔵カメラ 📷'; ConfigManagerErrorCode = 28 }
            @{ Name = 'Root hub'; ConfigManagerErrorCode = $null }
        )
        'root/cimv2:Win32_PhysicalMemory' = @(
            @{ Manufacturer = $null; PartNumber = '   '; Capacity = 0; Speed = 0; ConfiguredClockSpeed = $null; SMBIOSMemoryType = 20 }
            @{ Manufacturer = ' Micron Technology '; PartNumber = '8ATF1G64HZ-2G3E1'; Capacity = 8589934592; Speed = 2400; ConfiguredClockSpeed = 2133; SMBIOSMemoryType = 34 }
        )
        'root/cimv2:Win32_BaseBoard' = @(@{ Manufacturer = $null; Product = '  ' })
    }
    # 41 errors of the week; the first ones have odd messages or no time.
    Events = @(
        @{ Id = 7031; ProviderName = 'Service Control Manager'; Level = 2; TimeCreated = '2026-11-21 23:59:59'; Message = "First line`r`nsecond line" }
        @{ Id = 7034; ProviderName = 'Service Control Manager'; Level = 2; TimeCreated = '2026-11-21 12:00:00'; Message = "`nstarts with a line feed" }
        @{ Id = 1001; ProviderName = 'Microsoft-Windows-WER-SystemErrorReporting'; Level = 1; TimeCreated = '2026-11-21 06:05:00'; Message = $null }
        # A record without a creation time: it counts among the week's errors but is not listed.
        @{ Id = 6008; ProviderName = 'EventLog'; Level = 2; Message = 'The previous system shutdown was unexpected.' }
        @{ Id = 4294; ProviderName = ''; Level = 2; TimeCreated = '2026-11-20 00:00:30'; Message = "only line`n" }
        foreach ($i in 4..39) {
            @{ Id = 10010; ProviderName = 'Microsoft-Windows-DistributedCOM'; Level = 2; TimeCreated = ('2026-11-19 {0:00}:{1:00}:00' -f (23 - [int][Math]::Floor($i / 2)), (30 - $i % 2 * 30)); Message = "DCOM timeout $i" }
        }
    )
    Registry = [ordered]@{
        # The memory size written as binary: 8 bytes, little-endian.
        '0000' = [ordered]@{ DriverDesc = @{ String = 'Intel(R) HD Graphics 620' }; 'HardwareInformation.qwMemorySize' = @{ Binary = @(0, 0, 0, 128, 0, 0, 0, 0) } }
        '0001' = [ordered]@{ DriverDesc = @{ String = '  Microsoft Basic Display Adapter  ' } }
        '0002' = [ordered]@{ DriverDesc = @{ String = '' }; 'HardwareInformation.qwMemorySize' = @{ QWord = 1 } }
        '0003' = [ordered]@{ DriverDesc = @{ String = 'NVIDIA GeForce 940MX' }; 'HardwareInformation.qwMemorySize' = @{ QWord = 0 } }
        '0004' = [ordered]@{ DriverDesc = @{ String = 'DisplayLink USB Device' }; 'HardwareInformation.qwMemorySize' = @{ Binary = @(0, 0, 0, 16) } }
        # A size above 2^63 comes back from the registry as a negative 64-bit number.
        '0005' = [ordered]@{ DriverDesc = @{ String = 'Virtual Display' }; 'HardwareInformation.qwMemorySize' = @{ QWord = -2 } }
        # Written as a 32-bit value: 2 GiB comes back from the registry as a negative 32-bit number.
        '0006' = [ordered]@{ DriverDesc = @{ String = 'AMD Radeon(TM) RX 560' }; 'HardwareInformation.qwMemorySize' = @{ DWord = -2147483648 } }
        # A value of no numeric kind at all; a description written as an expandable string, which
        # the registry provider expands with the machine's environment.
        '0007' = [ordered]@{ DriverDesc = @{ ExpandString = 'Remote Display Adapter (%Processor_Architecture%)' }; 'HardwareInformation.qwMemorySize' = @{ String = 'n/a' } }
        'Configuration' = [ordered]@{}
    }
    Disks = @(
        @{ Disk = @{ DeviceId = '0'; FriendlyName = ' WDC PC SN520 SDAPNUW-256G-1006 '; MediaType = 'SSD'; Size = 256060514304 }
            Reliability = @{ DeviceId = '0'; Wear = 0; Temperature = 0 } }
        # The counters need administrator rights on this machine.
        @{ Disk = @{ DeviceId = '1'; FriendlyName = 'Generic- SD/MMC'; MediaType = 'Unspecified'; Size = 0 }
            Reliability = (Fail 'Access denied ' 'HRESULT 0x80041003,Get-StorageReliabilityCounter') }
        # A disk whose counter query answers with no instance.
        @{ Disk = @{ DeviceId = '2'; FriendlyName = 'USB Flash'; MediaType = $null; Size = 32010928128 }; Reliability = $null }
    )
}
