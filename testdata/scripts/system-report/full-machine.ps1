# The sample ThinkPad X260 (20F6) on battery, Windows 10 in French: what each query of the system
# report answers there, recorded in the shape of the documented classes.
@{
    Cim = @{
        'root/cimv2:Win32_Processor' = @(
            @{ DeviceID = 'CPU0'; Name = 'Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz'; Manufacturer = 'GenuineIntel'
                ProcessorId = 'BFEBFBFF000406E3'; NumberOfCores = 2; NumberOfEnabledCore = 2; NumberOfLogicalProcessors = 4
                MaxClockSpeed = 2496; CurrentClockSpeed = 2496; L2CacheSize = 512; L3CacheSize = 3072; AddressWidth = 64
                Architecture = 9; LoadPercentage = 11; SocketDesignation = 'U3E1'; Status = 'OK' }
        )
        # One instance per logical processor, one per NUMA node ("0,_Total") and the machine's "_Total".
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = @(
            @{ Name = '0,0'; PercentProcessorTime = 18; PercentIdleTime = 82; PercentProcessorPerformance = 104; PercentProcessorUtility = 19; PercentofMaximumFrequency = 100; ProcessorFrequency = 2496 }
            @{ Name = '0,1'; PercentProcessorTime = 6; PercentIdleTime = 94; PercentProcessorPerformance = 104; PercentProcessorUtility = 6; PercentofMaximumFrequency = 100; ProcessorFrequency = 2496 }
            @{ Name = '0,2'; PercentProcessorTime = 12; PercentIdleTime = 88; PercentProcessorPerformance = 98; PercentProcessorUtility = 12; PercentofMaximumFrequency = 100; ProcessorFrequency = 2496 }
            @{ Name = '0,3'; PercentProcessorTime = 0; PercentIdleTime = 100; PercentProcessorPerformance = 98; PercentProcessorUtility = 0; PercentofMaximumFrequency = 100; ProcessorFrequency = 2496 }
            @{ Name = '0,_Total'; PercentProcessorTime = 9; PercentIdleTime = 91; PercentProcessorPerformance = 101; PercentProcessorUtility = 9; PercentofMaximumFrequency = 100; ProcessorFrequency = 2496 }
            @{ Name = '_Total'; PercentProcessorTime = 9; PercentIdleTime = 91; PercentProcessorPerformance = 101; PercentProcessorUtility = 9; PercentofMaximumFrequency = 100; ProcessorFrequency = 2496 }
        )
        'root/cimv2/power:Win32_PowerPlan' = @(
            @{ InstanceID = 'Microsoft:PowerPlan\{381b4222-f694-41f0-9685-ff5bb260df2e}'; ElementName = 'Utilisation normale'; IsActive = $false }
            @{ InstanceID = 'Microsoft:PowerPlan\{8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c}'; ElementName = 'Performances élevées'; IsActive = $true }
            @{ InstanceID = 'Microsoft:PowerPlan\{a1841308-3541-4fab-bc81-f71556f20b4a}'; ElementName = 'Économies d''énergie'; IsActive = $false }
        )
        'root/wmi:MSAcpi_ThermalZoneTemperature' = @(
            @{ InstanceName = 'ACPI\ThermalZone\THM0_0'; Active = $true; CurrentTemperature = 3182; CriticalTripPoint = 3732; PassiveTripPoint = 3632; ThermalStamp = 9; SamplingPeriod = 0 }
            @{ InstanceName = 'ACPI\ThermalZone\CPUZ_0'; Active = $true; CurrentTemperature = 3242; CriticalTripPoint = 3782; PassiveTripPoint = 3682; ThermalStamp = 9; SamplingPeriod = 0 }
        )
        'root/wmi:BatteryStaticData' = @(
            @{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; DesignedCapacity = 23200; DeviceName = '45N1111'; ManufactureName = 'SANYO'
                SerialNumber = '  456'; Chemistry = 1313426764; Technology = 1; Capabilities = 2147483648; DefaultAlert1 = 1160; DefaultAlert2 = 464; CriticalBias = 0 }
        )
        'root/wmi:BatteryFullChargedCapacity' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; FullChargedCapacity = 21440 })
        'root/wmi:BatteryCycleCount' = @(@{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; CycleCount = 212 })
        'root/wmi:BatteryStatus' = @(
            @{ InstanceName = 'ACPI\PNP0C0A\1_0'; Active = $true; PowerOnline = $false; Charging = $false; Discharging = $true; Critical = $false
                ChargeRate = 0; DischargeRate = 6840; RemainingCapacity = 15230; Voltage = 11860; Tag = 1 }
        )
        'root/cimv2:Win32_PnPEntity' = @(
            @{ DeviceID = 'ACPI\GENUINEINTEL_-_INTEL64_FAMILY_6_MODEL_78_-_INTEL(R)_CORE(TM)_I5-6300U_CPU_@_2.40GHZ\_0'; Name = 'Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz'; PNPClass = 'Processor'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
            @{ DeviceID = 'PCI\VEN_8086&DEV_1916&SUBSYS_224517AA&REV_07\3&11583659&0&10'; Name = 'Intel(R) HD Graphics 520'; PNPClass = 'Display'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
            @{ DeviceID = 'PCI\VEN_8086&DEV_9D23&SUBSYS_224517AA&REV_21\3&11583659&0&FC'; Name = 'Contrôleur de bus SM'; PNPClass = $null; Status = 'Error'; Present = $true; ConfigManagerErrorCode = 28 }
            @{ DeviceID = 'ACPI\LEN0071\4&2F6C1A2B&0'; Name = 'Clavier PS/2 standard'; PNPClass = 'Keyboard'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
            @{ DeviceID = 'ACPI\LEN2046\4&2F6C1A2B&0'; Name = 'Synaptics Pointing Device'; PNPClass = 'Mouse'; Status = 'OK'; Present = $true; ConfigManagerErrorCode = 0 }
        )
        'root/cimv2:Win32_PhysicalMemory' = @(
            @{ Tag = 'Physical Memory 0'; BankLabel = 'BANK 0'; DeviceLocator = 'ChannelA-DIMM0'; Manufacturer = 'Samsung'; PartNumber = 'M471A1K43BB1-CRC    '
                SerialNumber = '3627D0E1'; Capacity = 8589934592; Speed = 2133; ConfiguredClockSpeed = 2133; ConfiguredVoltage = 1200; SMBIOSMemoryType = 26; MemoryType = 0; FormFactor = 12 }
            @{ Tag = 'Physical Memory 1'; BankLabel = 'BANK 2'; DeviceLocator = 'ChannelB-DIMM0'; Manufacturer = 'Samsung'; PartNumber = 'M471A1K43BB1-CRC    '
                SerialNumber = '3627D0F2'; Capacity = 8589934592; Speed = 2133; ConfiguredClockSpeed = 2133; ConfiguredVoltage = 1200; SMBIOSMemoryType = 26; MemoryType = 0; FormFactor = 12 }
        )
        'root/cimv2:Win32_BaseBoard' = @(@{ Manufacturer = 'LENOVO'; Product = '20F6CTO1WW'; SerialNumber = 'L1HF6AB01XK'; Version = 'SDK0J40697 WIN'; Tag = 'Base Board' })
    }
    # How long the slower queries took there, in seconds (the others answered within a tenth): the
    # first read of the performance counters, and the Plug and Play devices.
    Seconds = @{
        'root/cimv2:Win32_PerfFormattedData_Counters_ProcessorInformation' = 1.4
        'root/cimv2:Win32_PnPEntity' = 2.3
    }
    # The machine's events, newest first: the System log's critical and error events of the last
    # seven days, among a warning of the week, an error of the Application log and a critical event
    # of the week before, which the report leaves out.
    Events = @(
        @{ Id = 1000; ProviderName = 'Application Error'; LogName = 'Application'; Level = 2; LevelDisplayName = 'Erreur'; RecordId = 21877
            TimeCreated = '2026-11-21 18:40:12'; Message = "Nom de l’application défaillante : explorer.exe" }
        @{ Id = 1014; ProviderName = 'Microsoft-Windows-DNS-Client'; LogName = 'System'; Level = 3; LevelDisplayName = 'Avertissement'; RecordId = 48230
            TimeCreated = '2026-11-21 10:02:31'; Message = "La résolution du nom wpad a expiré." }
        @{ Id = 41; ProviderName = 'Microsoft-Windows-Kernel-Power'; LogName = 'System'; Level = 1; LevelDisplayName = 'Critique'; RecordId = 48211
            TimeCreated = '2026-11-20 08:14:03'; Message = "Le système a redémarré sans s’arrêter correctement au préalable." }
        @{ Id = 7000; ProviderName = 'Service Control Manager'; LogName = 'System'; Level = 2; LevelDisplayName = 'Erreur'; RecordId = 48190
            TimeCreated = '2026-11-19 17:02:45'; Message = "Le service Intel(R) Dynamic Application Loader Host Interface Service n’a pas pu démarrer en raison de l’erreur : `r`nLe service n’a pas répondu assez vite à la demande de lancement ou de contrôle." }
        @{ Id = 10016; ProviderName = 'Microsoft-Windows-DistributedCOM'; LogName = 'System'; Level = 2; LevelDisplayName = 'Erreur'; RecordId = 48102
            TimeCreated = '2026-11-17 09:30:00'; Message = "Les paramètres d’autorisation propres à l’application n’accordent pas l’autorisation Local Activation." }
        @{ Id = 41; ProviderName = 'Microsoft-Windows-Kernel-Power'; LogName = 'System'; Level = 1; LevelDisplayName = 'Critique'; RecordId = 47705
            TimeCreated = '2026-11-12 22:51:40'; Message = "Le système a redémarré sans s’arrêter correctement au préalable." }
    )
    # The display-adapter class key: one adapter subkey, then the two subkeys every machine has, the
    # second of which a user cannot open.
    Registry = [ordered]@{
        '0000' = [ordered]@{
            DriverDesc = @{ String = 'Intel(R) HD Graphics 520' }
            DriverVersion = @{ String = '27.20.100.8681' }
            ProviderName = @{ String = 'Intel Corporation' }
            'HardwareInformation.qwMemorySize' = @{ QWord = 1073741824 }
            'HardwareInformation.MemorySize' = @{ Binary = @(0, 0, 0, 64) }
            'HardwareInformation.ChipType' = @{ Binary = @(73, 0, 110, 0, 116, 0, 101, 0, 108, 0, 0, 0) }
        }
        'Configuration' = [ordered]@{}
        'Properties' = (Fail "L’accès au Registre demandé n’est pas autorisé." 'System.Security.SecurityException,Microsoft.PowerShell.Commands.GetChildItemCommand')
    }
    Disks = @(
        @{ Disk = @{ ObjectId = '{1}\\X260\root/Microsoft/Windows/Storage/Providers_v2\SPACES_PhysicalDisk.ObjectId="{5b8f3c1e-0000-0000-0000-100000000000}:PD:{a4e53f22-7c0d-11e6-9b2b-806e6f6e6963}"'
                DeviceId = '0'; FriendlyName = 'SAMSUNG MZ7LN256HMJP-000L7'; SerialNumber = 'S2X9NX0H612345'; Model = 'SAMSUNG MZ7LN256HMJP-000L7'
                MediaType = 'SSD'; BusType = 'SATA'; HealthStatus = 'Healthy'; Size = 256060514304; SpindleSpeed = 0 }
            Reliability = @{ DeviceId = '0'; Wear = 3; Temperature = 34; TemperatureMax = 70; PowerOnHours = 9120; ReadErrorsTotal = 0; WriteErrorsTotal = 0; StartStopCycleCount = 3120 } }
    )
}
