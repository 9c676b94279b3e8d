# A French laptop on its charger where every odd-numbered query of the report fails and every
# even-numbered one answers: each failure sits beside a neighbour that works. Within the battery
# block the capacities answer while the cycle count class fails (the block is then left out), the
# battery charges (a charge rate, no discharge rate), and the thermal zones carry each of the
# processor words but "cpu" once, beside a generic zone.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = (Fail 'Accès refusé. ' 'HRESULT 0x80041003')
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            @{ Name = '0,0'; PercentProcessorTime = 37; PercentIdleTime = 63; PercentProcessorPerformance = 87; PercentProcessorUtility = 41; PercentofMaximumFrequency = 80; ProcessorFrequency = 1995 }
            @{ Name = '0,1'; PercentProcessorTime = 3; PercentIdleTime = 97; PercentProcessorPerformance = 87; PercentProcessorUtility = 3; PercentofMaximumFrequency = 80; ProcessorFrequency = 1995 }
            @{ Name = '_Total'; PercentProcessorTime = 20; PercentIdleTime = 80; PercentProcessorPerformance = 87; PercentProcessorUtility = 22; PercentofMaximumFrequency = 80; ProcessorFrequency = 1995 }
        )
        'root/cimv2/power:Win32_PowerPlan' = (Fail 'Espace de noms non valide ' 'HRESULT 0x8004100e')
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @(
            @{ InstanceName = 'ACPI\ThermalZone\TZ01_0'; CurrentTemperature = 3012; CriticalTripPoint = 3732 }
            @{ InstanceName = 'ACPI\ThermalZone\TCTL_0'; CurrentTemperature = 3282; CriticalTripPoint = 3732 }
            @{ InstanceName = 'ACPI\ThermalZone\TDIE_0'; CurrentTemperature = 3272; CriticalTripPoint = 3732 }
            @{ InstanceName = 'ACPI\ThermalZone\PACKAGE_0'; CurrentTemperature = 3262; CriticalTripPoint = 3732 }
            @{ InstanceName = 'ACPI\ThermalZone\Core_0'; CurrentTemperature = 3252; CriticalTripPoint = 3732 }
            @{ InstanceName = 'ACPI\ThermalZone\PROC_0'; CurrentTemperature = 3242; CriticalTripPoint = 3732 }
        )
        'root/wmi:BatteryStaticData' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; DesignedCapacity = 57000; DeviceName = '5B10W13930'; ManufactureName = 'LGC' })
        'root/wmi:BatteryFullChargedCapacity' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; FullChargedCapacity = 51300 })
        'root/wmi:BatteryCycleCount' = (Fail 'Non pris en charge ' 'HRESULT 0x8004100c')
        'root/wmi:BatteryStatus' = @(
            @{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; PowerOnline = $true; Charging = $true; Discharging = $false; Critical = $false
                ChargeRate = 24500; DischargeRate = 0; RemainingCapacity = 30110; Voltage = 12410; Tag = 1 }
        )
        'root/cimv2:Win32_PnPEntity' = (Fail 'Violation de quota ' 'HRESULT 0x8004106c')
        'root/cimv2:Win32_PhysicalMemory' = (Fail 'Accès refusé. ' 'HRESULT 0x80041003')
        'root/cimv2:Win32_BaseBoard' = @(@{ Manufacturer = 'LENOVO'; Product = '21CB0067FR'; SerialNumber = 'L1HF2AB0CD3'; Version = 'SDK0T76530 WIN'; Tag = 'Base Board' })
    }
    Events = @(
        @{ Id = 10016; ProviderName = 'Microsoft-Windows-DistributedCOM'; LogName = 'System'; Level = 2; LevelDisplayName = 'Erreur'; RecordId = 91544
            TimeCreated = '2026-11-21 00:05:59'; Message = "Les paramètres d’autorisation propres à l’application n’accordent pas l’autorisation Activation locale." }
    )
    Registry = [ordered]@{
        '0000' = [ordered]@{ DriverDesc = @{ String = 'Intel(R) Iris(R) Xe Graphics' }; 'HardwareInformation.qwMemorySize' = @{ QWord = 134217728 } }
        'Configuration' = [ordered]@{}
    }
    Disks = (Fail 'Accès refusé. ' 'HRESULT 0x80041003,Get-PhysicalDisk')
}
