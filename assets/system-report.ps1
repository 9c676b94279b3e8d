# Velarin system report: one line of compact JSON on standard output per block of queries, written
# as soon as the block ends, so that a run ended at its time limit keeps what it had answered.
# Passed whole as the -Command argument of powershell.exe, so it holds no double quote.
# Each block writes every key it owns, null when its query fails or finds nothing; a failure never
# stops the script. Each management query is given $limit seconds (its own time-out): a block whose
# query failed with the time-out's error (WS-Management's 0x80338029), or failed once that time had
# run out, gave no answer in time, and names its keys as not read instead.
$ErrorActionPreference = 'SilentlyContinue'
[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding($false)
$limit = 10
$PSDefaultParameterValues['Get-CimInstance:OperationTimeoutSec'] = $limit
function New-List { return ,(New-Object System.Collections.Generic.List[object]) }
function Get-First($items) { return @($items | Select-Object -First 1)[0] }
function Get-Trimmed($value) { return ([string]$value).Trim() }
function Get-PositiveU32($value) { if ($null -ne $value -and [int64]$value -gt 0) { return [uint32]$value }; return $null }
function Get-Percent($value) { if ($null -ne $value -and [double]$value -ge 0) { return [double]$value }; return $null }
function Write-Line($map) { [Console]::Out.WriteLine((ConvertTo-Json -InputObject $map -Depth 6 -Compress)) }
# Milliseconds since $began, a reading of the system's tick count (which wraps every 49.7 days).
function Get-Elapsed($began) {
  $elapsed = [int64][Environment]::TickCount - $began
  if ($elapsed -lt 0) { $elapsed += 4294967296 }
  return $elapsed
}
# Runs one block: $query fills $report, which holds the block's keys, null until set. The keys are
# written as one line once it ends; when its query did not answer within $limit seconds, as not read.
function Write-Block([string[]]$keys, $query, $failed) {
  $report = [ordered]@{}
  foreach ($key in $keys) { $report[$key] = $null }
  $began = [int64][Environment]::TickCount
  try { . $query } catch {
    if ([string]$_.FullyQualifiedErrorId -like '*0x80338029*' -or (Get-Elapsed $began) -ge $limit * 1000) {
      Write-Line ([ordered]@{ not_read = @(foreach ($key in $keys) { [ordered]@{ section = $key; limit_s = $limit } }) })
      return
    }
    if ($null -ne $failed) { . $failed }
  }
  Write-Line $report
}

# 1. Processor
Write-Block 'cpu' {
  $p = Get-First (Get-CimInstance -ClassName Win32_Processor -ErrorAction Stop)
  $report['cpu'] = [ordered]@{
    name = Get-Trimmed $p.Name
    cores = [uint32]$p.NumberOfCores
    threads = [uint32]$p.NumberOfLogicalProcessors
    max_mhz = [uint32]$p.MaxClockSpeed
  }
}

# 2. Logical processors, without the _Total instance
Write-Block 'logical_processors' {
  $list = New-List
  foreach ($i in @(Get-CimInstance -ClassName Win32_PerfFormattedData_Counters_ProcessorInformation -ErrorAction Stop)) {
    if ([string]::Equals([string]$i.Name, '_Total', [StringComparison]::OrdinalIgnoreCase)) { continue }
    $list.Add([ordered]@{
      name = [string]$i.Name
      utilization_percent = Get-Percent $i.PercentProcessorTime
      frequency_mhz = Get-PositiveU32 $i.ProcessorFrequency
      performance_percent = Get-Percent $i.PercentProcessorPerformance
    })
  }
  if ($list.Count -gt 0) { $report['logical_processors'] = $list }
}

# 3. Active power plan
Write-Block 'power_plan' {
  $plan = Get-First (Get-CimInstance -Namespace root/cimv2/power -ClassName Win32_PowerPlan -ErrorAction Stop | Where-Object { $_.IsActive })
  if ($null -ne $plan) { $report['power_plan'] = [string]$plan.ElementName }
}

# 4. Thermal zones (tenths of a kelvin), then the processor ones among them
Write-Block 'thermal_zones', 'processor_temperatures' {
  $zones = New-List
  foreach ($z in @(Get-CimInstance -Namespace root/wmi -ClassName MSAcpi_ThermalZoneTemperature -ErrorAction Stop)) {
    $celsius = [double]$z.CurrentTemperature / 10 - 273.15
    $zones.Add([ordered]@{
      name = [string]$z.InstanceName
      celsius = [Math]::Round($celsius * 10, [MidpointRounding]::ToEven) / 10
    })
  }
  $report['thermal_zones'] = $zones
  if ($zones.Count -gt 0) {
    $words = @('cpu', 'processor', 'package', 'core', 'tctl', 'tdie', 'proc')
    $cpuZones = New-List
    foreach ($z in $zones) {
      $lower = $z.name.ToLowerInvariant()
      foreach ($w in $words) { if ($lower.Contains($w)) { $cpuZones.Add($z); break } }
    }
    if ($cpuZones.Count -eq 0) { $cpuZones = $zones }
    $report['processor_temperatures'] = $cpuZones
  }
}

# 5. Battery capacities and cycle count
Write-Block 'battery' {
  $static = Get-First (Get-CimInstance -Namespace root/wmi -ClassName BatteryStaticData -ErrorAction Stop)
  $full = Get-First (Get-CimInstance -Namespace root/wmi -ClassName BatteryFullChargedCapacity -ErrorAction Stop)
  $cycle = Get-First (Get-CimInstance -Namespace root/wmi -ClassName BatteryCycleCount -ErrorAction Stop)
  if ($null -ne $static -and $null -ne $full) {
    $report['battery'] = [ordered]@{
      design_mwh = [uint64]$static.DesignedCapacity
      full_mwh = [uint64]$full.FullChargedCapacity
      cycles = $(if ($null -ne $cycle) { [uint32]$cycle.CycleCount } else { $null })
    }
  }
}

# 6. Battery status
Write-Block 'battery_status' {
  $s = Get-First (Get-CimInstance -Namespace root/wmi -ClassName BatteryStatus -ErrorAction Stop)
  if ($null -ne $s) {
    $report['battery_status'] = [ordered]@{
      power_online = [bool]$s.PowerOnline
      charging = [bool]$s.Charging
      discharging = [bool]$s.Discharging
      discharge_rate_mw = Get-PositiveU32 $s.DischargeRate
      charge_rate_mw = Get-PositiveU32 $s.ChargeRate
    }
  }
}

# 7. Plug and Play devices in error
Write-Block 'devices' {
  $all = @(Get-CimInstance -ClassName Win32_PnPEntity -ErrorAction Stop)
  $problems = New-List
  foreach ($d in $all) {
    if ([uint32]$d.ConfigManagerErrorCode -ne 0) {
      $problems.Add([ordered]@{ name = [string]$d.Name; code = [uint32]$d.ConfigManagerErrorCode })
    }
  }
  $report['devices'] = [ordered]@{ total = [uint32]$all.Count; problems = $problems }
}

# 8. Critical and error events of the System log, last seven days, newest first (the event log's
# query has no time-out of its own: the run's limit bounds it)
Write-Block 'events' {
  $filter = @{ LogName = 'System'; Level = 1, 2; StartTime = (Get-Date).AddDays(-7) }
  $found = @(Get-WinEvent -FilterHashtable $filter -ErrorAction Stop)
  $recent = New-List
  foreach ($e in $found) {
    if ($recent.Count -ge 15) { break }
    # An event without a creation time cannot be placed among the others: it only counts.
    if ($null -eq $e.TimeCreated) { continue }
    $message = [string]$e.Message
    $cut = $message.IndexOfAny([char[]]@(13, 10))
    if ($cut -ge 0) { $message = $message.Substring(0, $cut) }
    $recent.Add([ordered]@{
      time = $e.TimeCreated.ToString('yyyy-MM-dd HH:mm', [Globalization.CultureInfo]::InvariantCulture)
      provider = [string]$e.ProviderName
      id = [uint32]$e.Id
      message = $message
    })
  }
  $report['events'] = [ordered]@{ week_count = [uint32]$found.Count; recent = $recent }
} {
  if ([string]$_.FullyQualifiedErrorId -like '*NoMatchingEventsFound*') {
    $report['events'] = [ordered]@{ week_count = [uint32]0; recent = (New-List) }
  }
}

# 9. Memory modules
Write-Block 'memory' {
  $modules = New-List
  foreach ($m in @(Get-CimInstance -ClassName Win32_PhysicalMemory -ErrorAction Stop)) {
    $type = $null
    switch ([uint32]$m.SMBIOSMemoryType) { 24 { $type = 'DDR3' } 26 { $type = 'DDR4' } 34 { $type = 'DDR5' } }
    $modules.Add([ordered]@{
      manufacturer = Get-Trimmed $m.Manufacturer
      part_number = Get-Trimmed $m.PartNumber
      capacity_bytes = [uint64]$m.Capacity
      speed_mhz = Get-PositiveU32 $m.Speed
      configured_mhz = Get-PositiveU32 $m.ConfiguredClockSpeed
      memory_type = $type
    })
  }
  $report['memory'] = $modules
}

# 10. Display adapters from the registry (always written, possibly empty)
Write-Block 'gpus' {
  $gpus = New-List
  $report['gpus'] = $gpus
  $class = 'HKLM:\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'
  foreach ($key in @(Get-ChildItem -LiteralPath $class -ErrorAction SilentlyContinue)) {
    try {
      $values = Get-ItemProperty -LiteralPath $key.PSPath -ErrorAction Stop
      $desc = [string]$values.DriverDesc
      if ($desc.Length -eq 0) { continue }
      # The memory size: a 64-bit value, 8 bytes, or a 32-bit value (all unsigned); another kind
      # of value leaves it unknown, never the adapter out.
      $vram = $null
      try {
        $size = $values.'HardwareInformation.qwMemorySize'
        if ($size -is [byte[]]) { $size = $(if ($size.Length -ge 8) { [BitConverter]::ToUInt64($size, 0) } else { $null }) }
        if ($size -is [long]) { $size = [BitConverter]::ToUInt64([BitConverter]::GetBytes($size), 0) }
        if ($size -is [int]) { $size = [BitConverter]::ToUInt32([BitConverter]::GetBytes($size), 0) }
        if ($null -ne $size -and [uint64]$size -ne 0) { $vram = [uint64]$size }
      } catch { $vram = $null }
      $gpus.Add([ordered]@{ name = $desc.Trim(); vram_bytes = $vram })
    } catch {}
  }
}

# 11. Physical disks with their wear and temperature (the storage module's queries have no
# time-out of their own: the run's limit bounds them)
Write-Block 'disks' {
  $disks = New-List
  foreach ($d in @(Get-PhysicalDisk -ErrorAction Stop)) {
    $disk = [ordered]@{
      model = Get-Trimmed $d.FriendlyName
      size_bytes = [uint64]$d.Size
      media = [string]$d.MediaType
      wear_percent = $null
      temperature_celsius = $null
      wear_reason = $null
      temperature_reason = $null
    }
    try {
      $r = Get-First ($d | Get-StorageReliabilityCounter -ErrorAction Stop)
      if ($null -ne $r.Wear -and [int64]$r.Wear -ge 0 -and [int64]$r.Wear -le 100) { $disk['wear_percent'] = [uint32]$r.Wear }
      else { $disk['wear_reason'] = 'usure non publiée par ce disque' }
      if ($null -ne $r.Temperature -and [int64]$r.Temperature -gt 0) { $disk['temperature_celsius'] = [int32]$r.Temperature }
      else { $disk['temperature_reason'] = 'température non publiée par ce disque' }
    } catch {
      $why = 'compteurs de fiabilité illisibles : ' + $_.Exception.Message
      $disk['wear_reason'] = $why
      $disk['temperature_reason'] = $why
    }
    $disks.Add($disk)
  }
  $report['disks'] = $disks
}

# 12. Baseboard
Write-Block 'baseboard' {
  $b = Get-First (Get-CimInstance -ClassName Win32_BaseBoard -ErrorAction Stop)
  $report['baseboard'] = [ordered]@{ manufacturer = Get-Trimmed $b.Manufacturer; product = Get-Trimmed $b.Product }
}
