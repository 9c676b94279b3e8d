# A laptop with hung drivers: the power plan's and the full-charge capacity's queries never answer,
# and the thermal zones answer only after 12 s, past the query's time-out. The report names those
# blocks as not read and has the others all the same.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = @(@{ Name = 'Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz'; NumberOfCores = 2; NumberOfLogicalProcessors = 4; MaxClockSpeed = 2501 })
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            @{ Name = '0,0'; PercentProcessorTime = 12; PercentProcessorPerformance = 96; ProcessorFrequency = 2400 }
            @{ Name = '_Total'; PercentProcessorTime = 12; PercentProcessorPerformance = 96; ProcessorFrequency = 2400 }
        )
        'root/cimv2/power:Win32_PowerPlan' = @(@{ ElementName = 'Balanced'; IsActive = $true })
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @(@{ InstanceName = 'ACPI\ThermalZone\THM0_0'; CurrentTemperature = 3182 })
        'root/wmi:BatteryStaticData' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; DesignedCapacity = 23200 })
        'root/wmi:BatteryFullChargedCapacity' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; FullChargedCapacity = 21440 })
        'root/wmi:BatteryCycleCount' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; CycleCount = 212 })
        'root/wmi:BatteryStatus' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; PowerOnline = $false; Charging = $false; Discharging = $true; DischargeRate = 6840; ChargeRate = 0 })
        'root/cimv2:Win32_PnPEntity' = @()
        'root/cimv2:Win32_PhysicalMemory' = @()
        'root/cimv2:Win32_BaseBoard' = @(@{ Manufacturer = 'LENOVO'; Product = '20F6CTO1WW' })
    }
    Seconds = @{
        'root/cimv2/power:Win32_PowerPlan' = 86400
        'root/wmi:BatteryFullChargedCapacity' = 86400
        'root/wmi:MSAcpi_ThermalZoneTemperature' = 12
    }
    Events = @()
    Registry = [ordered]@{}
    Disks = @()
}
