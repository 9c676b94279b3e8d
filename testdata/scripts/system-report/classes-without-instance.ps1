# Classes that answer with no instance at all: the processor counters give only the machine's
# "_Total", the battery reports its design capacity but no full-charge capacity (a missing
# capacity, not 0 and a worn-out battery), and no thermal zone, device, module, adapter, disk,
# event or power plan. Where the report leaves a field out, it must not write an empty list.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = @()
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            @{ Name = '_Total'; PercentProcessorTime = 3; PercentProcessorPerformance = 99; ProcessorFrequency = 1800 }
        )
        'root/cimv2/power:Win32_PowerPlan' = @()
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @()
        'root/wmi:BatteryStaticData' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; DesignedCapacity = 45000 })
        'root/wmi:BatteryFullChargedCapacity' = @()
        'root/wmi:BatteryCycleCount' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; CycleCount = 80 })
        'root/wmi:BatteryStatus' = @()
        'root/cimv2:Win32_PnPEntity' = @()
        'root/cimv2:Win32_PhysicalMemory' = @()
        'root/cimv2:Win32_BaseBoard' = @()
    }
    Events = @()
    Registry = [ordered]@{}
    Disks = @()
}
