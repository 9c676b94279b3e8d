# A machine where every query of the report fails: classes refused or missing, the event log
# service unreachable, the registry key unreadable, the storage subsystem refused.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = (Fail 'Access denied ' 'HRESULT 0x80041003')
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = (Fail 'Access denied ' 'HRESULT 0x80041003')
        'root/cimv2/power:Win32_PowerPlan' = (Fail 'Invalid namespace ' 'HRESULT 0x8004100e')
        'root/wmi:MSAcpi_ThermalZoneTemperature' = (Fail 'Not supported ' 'HRESULT 0x8004100c')
        'root/wmi:BatteryStaticData' = (Fail 'Access denied ' 'HRESULT 0x80041003')
        'root/wmi:BatteryStatus' = (Fail 'Access denied ' 'HRESULT 0x80041003')
        'root/cimv2:Win32_PnPEntity' = (Fail 'Quota violation ' 'HRESULT 0x8004106c')
        'root/cimv2:Win32_PhysicalMemory' = (Fail 'Access denied ' 'HRESULT 0x80041003')
        # Win32_BaseBoard and the other battery classes are missing altogether (invalid class).
    }
    Events = (Fail 'The RPC server is unavailable.' 'System.Diagnostics.Eventing.Reader.EventLogException,Microsoft.PowerShell.Commands.GetWinEventCommand')
    Registry = (Fail 'Requested registry access is not allowed.' 'System.Security.SecurityException,Microsoft.PowerShell.Commands.GetChildItemCommand')
    Disks = (Fail 'Access denied ' 'HRESULT 0x80041003,Get-PhysicalDisk')
}
