# The Windows classes whose answers the script tests record (Classes), with each property's type
# as the class documentation gives it. A recorded instance gets every property of its class (null
# when not recorded), converted to that type, as a real instance has; a recorded property missing
# here is a fault of the recording. Keys: each class's key properties (what -KeyOnly keeps).
# Methods: the WMI methods the scripts call, with the type each parameter is declared with (In:
# what the caller passes, converted to that type as CimCmdlets converts it; Out: what the method
# result carries).
#
# Superclasses: each class's direct superclass, as its documentation gives it (Get-CimClass's
# CimSuperClassName). A query of a class gives the instances of every class below it too, unless
# -Shallow. A superclass has no instance of its own here; its row lists those of its properties
# that every class below it has here, with the same type (the fakes check it when they load), and
# it has no Keys row (an instance is read with the keys of its own class).
#
# MSFT_PhysicalDisk: the Storage module's type data turns MediaType, BusType, HealthStatus and Usage
# into their names ("SSD", "NVMe", "Healthy", "Auto-Select"), which is what Get-PhysicalDisk gives
# to scripts.
@{
    Classes = @{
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
            CreationClassName = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'; Version = 'string'; BankLabel = 'string'
            DeviceLocator = 'string'; Manufacturer = 'string'; PartNumber = 'string'
            SerialNumber = 'string'; Capacity = 'uint64'; Speed = 'uint32'; ConfiguredClockSpeed = 'uint32'
            ConfiguredVoltage = 'uint32'; SMBIOSMemoryType = 'uint32'; MemoryType = 'uint16'; FormFactor = 'uint16'
        }
        'root/cimv2:Win32_BaseBoard' = @{
            CreationClassName = 'string'; Manufacturer = 'string'; Product = 'string'; SerialNumber = 'string'
            Version = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'
        }
        'root/Microsoft/Windows/Storage:MSFT_PhysicalDisk' = @{
            ObjectId = 'string'; DeviceId = 'string'; FriendlyName = 'string'; SerialNumber = 'string'; Model = 'string'
            MediaType = 'string'; BusType = 'string'; HealthStatus = 'string'; Size = 'uint64'; SpindleSpeed = 'uint32'
            UniqueId = 'string'; Usage = 'string'; Description = 'string'; Manufacturer = 'string'; CanPool = 'boolean'
        }
        'root/Microsoft/Windows/Storage:MSFT_StorageReliabilityCounter' = @{
            ObjectId = 'string'; DeviceId = 'string'; Wear = 'uint8'; Temperature = 'uint8'; TemperatureMax = 'uint8'
            PowerOnHours = 'uint32'; ReadErrorsTotal = 'uint64'; WriteErrorsTotal = 'uint64'; StartStopCycleCount = 'uint32'
        }
        'root/WMI:LENOVO_LIGHTING_METHOD' = @{
            InstanceName = 'string'; Active = 'boolean'
        }
        # The superclasses of the classes above.
        'root/cimv2:CIM_ManagedSystemElement' = @{ Name = 'string'; Status = 'string' }
        'root/cimv2:CIM_LogicalElement' = @{ Name = 'string'; Status = 'string' }
        'root/cimv2:CIM_LogicalDevice' = @{ DeviceID = 'string'; Name = 'string'; Status = 'string' }
        'root/cimv2:CIM_Processor' = @{
            DeviceID = 'string'; Name = 'string'; Status = 'string'; AddressWidth = 'uint16'; CurrentClockSpeed = 'uint32'
            LoadPercentage = 'uint16'; MaxClockSpeed = 'uint32'
        }
        'root/cimv2:CIM_PhysicalElement' = @{
            CreationClassName = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'; Manufacturer = 'string'
            SerialNumber = 'string'; Version = 'string'
        }
        'root/cimv2:CIM_PhysicalComponent' = @{
            CreationClassName = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'; Manufacturer = 'string'
            SerialNumber = 'string'; Version = 'string'
        }
        'root/cimv2:CIM_Chip' = @{
            CreationClassName = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'; Manufacturer = 'string'
            SerialNumber = 'string'; Version = 'string'; FormFactor = 'uint16'
        }
        'root/cimv2:CIM_PhysicalMemory' = @{
            CreationClassName = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'; Manufacturer = 'string'
            SerialNumber = 'string'; Version = 'string'; FormFactor = 'uint16'; PartNumber = 'string'; BankLabel = 'string'
            Capacity = 'uint64'; Speed = 'uint32'; MemoryType = 'uint16'
        }
        'root/cimv2:CIM_PhysicalPackage' = @{
            CreationClassName = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'; Manufacturer = 'string'
            SerialNumber = 'string'; Version = 'string'
        }
        'root/cimv2:CIM_Card' = @{
            CreationClassName = 'string'; Tag = 'string'; Name = 'string'; Status = 'string'; Manufacturer = 'string'
            SerialNumber = 'string'; Version = 'string'
        }
        'root/cimv2:CIM_StatisticalInformation' = @{ Name = 'string' }
        'root/cimv2:Win32_Perf' = @{ Name = 'string' }
        'root/cimv2:Win32_PerfFormattedData' = @{ Name = 'string' }
        'root/cimv2/power:CIM_ManagedElement' = @{ ElementName = 'string'; Description = 'string' }
        'root/cimv2/power:CIM_SettingData' = @{ InstanceID = 'string'; ElementName = 'string'; Description = 'string' }
        'root/wmi:MSBatteryClass' = @{ InstanceName = 'string'; Active = 'boolean' }
        # System.Diagnostics.Eventing.Reader.EventLogRecord, as Get-WinEvent gives it.
        'EventLogRecord' = @{
            Id = 'sint32'; ProviderName = 'string'; LogName = 'string'; Level = 'uint8'; LevelDisplayName = 'string'
            TimeCreated = 'datetime'; RecordId = 'sint64'; Message = 'string'
        }
    }
    Keys = @{
        'root/cimv2:Win32_Processor' = @('DeviceID')
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @('Name')
        'root/cimv2/power:Win32_PowerPlan' = @('InstanceID')
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @('InstanceName')
        'root/wmi:BatteryStaticData' = @('InstanceName')
        'root/wmi:BatteryFullChargedCapacity' = @('InstanceName')
        'root/wmi:BatteryCycleCount' = @('InstanceName')
        'root/wmi:BatteryStatus' = @('InstanceName')
        'root/cimv2:Win32_PnPEntity' = @('DeviceID')
        'root/cimv2:Win32_PhysicalMemory' = @('CreationClassName', 'Tag')
        'root/cimv2:Win32_BaseBoard' = @('CreationClassName', 'Tag')
        'root/Microsoft/Windows/Storage:MSFT_PhysicalDisk' = @('ObjectId')
        'root/Microsoft/Windows/Storage:MSFT_StorageReliabilityCounter' = @('ObjectId')
        'root/WMI:LENOVO_LIGHTING_METHOD' = @('InstanceName')
    }
    Superclasses = @{
        'root/cimv2:CIM_LogicalElement' = 'CIM_ManagedSystemElement'
        'root/cimv2:CIM_LogicalDevice' = 'CIM_LogicalElement'
        'root/cimv2:CIM_Processor' = 'CIM_LogicalDevice'
        'root/cimv2:Win32_Processor' = 'CIM_Processor'
        'root/cimv2:Win32_PnPEntity' = 'CIM_LogicalDevice'
        'root/cimv2:CIM_PhysicalElement' = 'CIM_ManagedSystemElement'
        'root/cimv2:CIM_PhysicalComponent' = 'CIM_PhysicalElement'
        'root/cimv2:CIM_Chip' = 'CIM_PhysicalComponent'
        'root/cimv2:CIM_PhysicalMemory' = 'CIM_Chip'
        'root/cimv2:Win32_PhysicalMemory' = 'CIM_PhysicalMemory'
        'root/cimv2:CIM_PhysicalPackage' = 'CIM_PhysicalElement'
        'root/cimv2:CIM_Card' = 'CIM_PhysicalPackage'
        'root/cimv2:Win32_BaseBoard' = 'CIM_Card'
        'root/cimv2:Win32_Perf' = 'CIM_StatisticalInformation'
        'root/cimv2:Win32_PerfFormattedData' = 'Win32_Perf'
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = 'Win32_PerfFormattedData'
        'root/cimv2/power:CIM_SettingData' = 'CIM_ManagedElement'
        'root/cimv2/power:Win32_PowerPlan' = 'CIM_SettingData'
        'root/wmi:BatteryStaticData' = 'MSBatteryClass'
        'root/wmi:BatteryFullChargedCapacity' = 'MSBatteryClass'
        'root/wmi:BatteryCycleCount' = 'MSBatteryClass'
        'root/wmi:BatteryStatus' = 'MSBatteryClass'
    }
    # Lenovo's lighting class: Lighting_ID 0 is the keyboard; Current_Brightness_Level 1 off, 2 low,
    # 3 high.
    Methods = @{
        'root/WMI:LENOVO_LIGHTING_METHOD' = @{
            Get_Lighting_Current_Status = @{
                In = @{ Lighting_ID = 'uint32' }
                Out = @{ Current_State_Type = 'uint32'; Current_Brightness_Level = 'uint32' }
            }
            Set_Lighting_Current_Status = @{
                In = @{ Lighting_ID = 'uint32'; Current_State_Type = 'uint32'; Current_Brightness_Level = 'uint32' }
                Out = @{}
            }
        }
    }
}
