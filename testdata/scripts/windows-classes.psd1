# The Windows classes whose answers the script tests record, with each property's type as the
# class documentation gives it. A recorded instance gets every property of its class (null when
# not recorded), converted to that type, as a real instance has; a recorded property missing here
# is a fault of the recording.
#
# MSFT_PhysicalDisk: the Storage module's type data turns MediaType, BusType and HealthStatus into
# their names ("SSD", "NVMe", "Healthy"), which is what Get-PhysicalDisk gives to scripts.
@{
    'root/cimv2:Win32_Processor' = @{
        DeviceID = 'string'; Name = 'string'; Manufacturer = 'string'; ProcessorId = 'string'
        NumberOfCores = 'uint32'; NumberOfEnabledCore = 'uint32'; NumberOfLogicalProcessors = 'uint32'
        MaxClockSpeed = 'uint32'; CurrentClockSpeed = 'uint32'; L2CacheSize = 'uint32'; L3CacheSize = 'uint32'
        AddressWidth = 'uint16'; Architecture = 'uint16'; LoadPercentage = 'uint16'; SocketDesignation = 'string'
        Status = 'string'
    }
    'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @{
        Name = 'string'; PercentProcessorTime = 'uint64'; PercentIdleTime = 'uint64'; PercentUserTime = 'uint64'
        PercentProcessorPerformance = 'uint64'; PercentProcessorUtility = 'uint64'; PercentofMaximumFrequency = 'uint32'
        ProcessorFrequency = 'uint32'; InterruptsPersec = 'uint32'
    }
    'root/cimv2/power:Win32_PowerPlan' = @{
        InstanceID = 'string'; ElementName = 'string'; Description = 'string'; IsActive = 'boolean'
    }
    'root/wmi:MSAcpi_ThermalZoneTemperature' = @{
        InstanceName = 'string'; Active = 'boolean'; CurrentTemperature = 'uint32'; CriticalTripPoint = 'uint32'
        PassiveTripPoint = 'uint32'; ThermalStamp = 'uint32'; SamplingPeriod = 'uint32'
    }
    'root/wmi:BatteryStaticData' = @{
        InstanceName = 'string'; Active = 'boolean'; DesignedCapacity = 'uint32'; DeviceName = 'string'
        ManufactureName = 'string'; SerialNumber = 'string'; Chemistry = 'uint32'; Technology = 'uint8'
        Capabilities = 'uint32'; DefaultAlert1 = 'uint32'; DefaultAlert2 = 'uint32'; CriticalBias = 'uint32'
    }
    'root/wmi:BatteryFullChargedCapacity' = @{
        InstanceName = 'string'; Active = 'boolean'; FullChargedCapacity = 'uint32'
    }
    'root/wmi:BatteryCycleCount' = @{
        InstanceName = 'string'; Active = 'boolean'; CycleCount = 'uint32'
    }
    'root/wmi:BatteryStatus' = @{
        InstanceName = 'string'; Active = 'boolean'; PowerOnline = 'boolean'; Charging = 'boolean'
        Discharging = 'boolean'; Critical = 'boolean'; ChargeRate = 'sint32'; DischargeRate = 'sint32'
        RemainingCapacity = 'uint32'; Voltage = 'uint32'; Tag = 'uint32'
    }
    'root/cimv2:Win32_PnPEntity' = @{
        DeviceID = 'string'; Name = 'string'; PNPClass = 'string'; Manufacturer = 'string'; Status = 'string'
        Present = 'boolean'; ConfigManagerErrorCode = 'uint32'
    }
    'root/cimv2:Win32_PhysicalMemory' = @{
        Tag = 'string'; BankLabel = 'string'; DeviceLocator = 'string'; Manufacturer = 'string'; PartNumber = 'string'
        SerialNumber = 'string'; Capacity = 'uint64'; Speed = 'uint32'; ConfiguredClockSpeed = 'uint32'
        ConfiguredVoltage = 'uint32'; SMBIOSMemoryType = 'uint32'; MemoryType = 'uint16'; FormFactor = 'uint16'
    }
    'root/cimv2:Win32_BaseBoard' = @{
        Manufacturer = 'string'; Product = 'string'; SerialNumber = 'string'; Version = 'string'; Tag = 'string'
    }
    'root/Microsoft/Windows/Storage:MSFT_PhysicalDisk' = @{
        ObjectId = 'string'; DeviceId = 'string'; FriendlyName = 'string'; SerialNumber = 'string'; Model = 'string'
        MediaType = 'string'; BusType = 'string'; HealthStatus = 'string'; Size = 'uint64'; SpindleSpeed = 'uint32'
    }
    'root/Microsoft/Windows/Storage:MSFT_StorageReliabilityCounter' = @{
        DeviceId = 'string'; Wear = 'uint8'; Temperature = 'uint8'; TemperatureMax = 'uint8'
        PowerOnHours = 'uint32'; ReadErrorsTotal = 'uint64'; WriteErrorsTotal = 'uint64'; StartStopCycleCount = 'uint32'
    }
    'root/WMI:LENOVO_LIGHTING_METHOD' = @{
        InstanceName = 'string'; Active = 'boolean'
    }
    # System.Diagnostics.Eventing.Reader.EventLogRecord, as Get-WinEvent gives it.
    'EventLogRecord' = @{
        Id = 'sint32'; ProviderName = 'string'; LogName = 'string'; Level = 'uint8'; LevelDisplayName = 'string'
        TimeCreated = 'datetime'; RecordId = 'sint64'; Message = 'string'
    }
}
