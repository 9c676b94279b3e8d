# Stand-ins for the Windows-only commands that the two scripts call, answering from a recorded
# machine: Get-CimInstance, Get-CimClass, Invoke-CimMethod, Get-WinEvent, the registry reads of
# Get-ChildItem and Get-ItemProperty, Get-PhysicalDisk and Get-StorageReliabilityCounter.
# A module, so that its state and its own error preference stay apart from the scripts under test,
# which see its commands in place of the real ones. Use-Machine loads a recording before each run.
#
# Imported by a harness with the path of the classes' table; or found by PowerShell's module
# auto-loading in a process started the way the programs start the scripts (the harness puts its
# folder first in PSModulePath): it then takes the table from VELARIN_FAKE_CLASSES, loads the
# recording that VELARIN_FAKE_RECORDING names, and appends each call to the file that
# VELARIN_FAKE_CALLS names. The first fake command a script calls imports it; its functions then
# stand before the commands of the same name (registry reads included) for the rest of the run.
#
# A recording is a hashtable (testdata/scripts/system-report/*.ps1 show its keys). A failing
# source is given as (Fail 'message' 'error id'): the command then writes that error the way the
# real one does, as an error that does not end the command. What the caller sees is its own
# choice, as with the real commands: -ErrorAction Stop at the call site, or its own
# $ErrorActionPreference, makes it terminating; SilentlyContinue lets the script go on with
# nothing from the command.

param([string]$ClassesPath = $env:VELARIN_FAKE_CLASSES)

$ErrorActionPreference = 'Stop'
$script:Classes = Import-PowerShellDataFile -LiteralPath $ClassesPath
$script:Machine = @{ Cim = @{} }
$script:Calls = [System.Collections.Generic.List[string]]::new()
$script:CallsFile = $env:VELARIN_FAKE_CALLS
$script:TraceOn = $false

$script:DisplayClass = 'HKLM:\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'
$script:DisplayClassPath = 'Microsoft.PowerShell.Core\Registry::HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}'

# What the scripts asked of the fakes since the last Use-Machine, one line per call.
function Get-FakeCalls { return $script:Calls.ToArray() }

function Add-Call([string]$Call) {
    $script:Calls.Add($Call)
    if ($script:CallsFile) { [System.IO.File]::AppendAllText($script:CallsFile, "$Call`n") }
}

# The .NET methods that a script under test invokes, as PowerShell's MethodInvocation trace writes
# them in a process that traces every call: the fakes mark where their own calls begin and end
# with calls of [VelarinTraceMark] (defined by that process), so that only the script's are kept.
$script:Marking = $false
function Enable-MemberTraceMarks { $script:Marking = $true }
function Resume-MemberTrace {
    if (-not $script:Marking) { return }
    [VelarinTraceMark]::Script()
    $script:TraceOn = $true
}
# True when the script's calls were being traced (the caller resumes).
function Suspend-MemberTrace {
    if (-not $script:TraceOn) { return $false }
    [VelarinTraceMark]::Harness()
    $script:TraceOn = $false
    return $true
}

# An advanced function, so that a recording whose message was cut short by a quote (’ ends a
# single-quoted text as ' does) fails with the extra words rather than losing them.
function Fail {
    [CmdletBinding()]
    param([Parameter(Mandatory)][string]$Message, [string]$Id = 'HRESULT 0x80041010')
    [pscustomobject]@{ PSTypeName = 'Velarin.FakeFailure'; Message = $Message; Id = $Id }
}

# The fakes' own messages in the language of the machine, which is the run's: a French Windows
# answers in French, so that a script matching an English text fails there as it would on such a
# machine. Other languages get the English texts.
$script:Texts = @{
    en = @{
        InvalidClass = 'Invalid class '; NotFound = 'Not found '; MethodNotFound = 'Method not found '
        NoEvents = 'No events were found that match the specified selection criteria.'
        PathNotFound = "Cannot find path '{0}' because it does not exist."
    }
    fr = @{
        InvalidClass = 'Classe non valide '; NotFound = 'Introuvable '; MethodNotFound = 'Méthode introuvable '
        NoEvents = "Aucun événement correspondant aux critères de sélection spécifiés n’a été trouvé."
        PathNotFound = "Impossible de trouver le chemin d’accès « {0} », car il n’existe pas."
    }
}
function Get-FakeText([string]$Name, [string]$Argument) {
    $language = [System.Globalization.CultureInfo]::CurrentUICulture.TwoLetterISOLanguageName
    $texts = if ($script:Texts.ContainsKey($language)) { $script:Texts[$language] } else { $script:Texts.en }
    return $texts[$Name].Replace('{0}', $Argument)
}

function Test-Failure($Value) {
    return $null -ne $Value -and $Value.PSTypeNames -contains 'Velarin.FakeFailure'
}

# Writes the error from the fake command $Cmdlet. A module function would otherwise apply the
# module's own Stop preference to it; a real command applies its caller's when -ErrorAction is not
# given ($Cmdlet.SessionState is the caller's).
function Write-FakeError($Cmdlet, $Failure, [string]$Category = 'NotSpecified') {
    $exception = [System.Exception]::new($Failure.Message)
    if (-not $Cmdlet.MyInvocation.BoundParameters.ContainsKey('ErrorAction')) {
        $ErrorActionPreference = $Cmdlet.SessionState.PSVariable.GetValue('ErrorActionPreference')
    }
    $Cmdlet.WriteError([System.Management.Automation.ErrorRecord]::new($exception, $Failure.Id, $Category, $null))
}

function ConvertTo-Documented([string]$Type, $Value) {
    if ($null -eq $Value) { return $null }
    switch ($Type) {
        'string' { return [string]$Value }
        'boolean' { return [bool]$Value }
        'uint8' { return [byte]$Value }
        'uint16' { return [uint16]$Value }
        'uint32' { return [uint32]$Value }
        'uint64' { return [uint64]$Value }
        'sint32' { return [int]$Value }
        'sint64' { return [long]$Value }
        # Local times, as Windows gives them (an event's TimeCreated, say).
        'datetime' { return [datetime]::ParseExact($Value, 'yyyy-MM-dd HH:mm:ss', [cultureinfo]::InvariantCulture, [System.Globalization.DateTimeStyles]::AssumeLocal) }
    }
    throw "unknown property type $Type"
}

# An instance of a documented class: every property of the class, typed, null when not recorded.
function New-Instance([string]$Class, [System.Collections.IDictionary]$Values) {
    $schema = $script:Classes[$Class]
    if ($null -eq $schema) { throw "recording: no documented class $Class" }
    foreach ($name in $Values.Keys) {
        if (-not $schema.ContainsKey($name)) { throw "recording: $Class has no property $name" }
    }
    $properties = [ordered]@{}
    foreach ($name in ($schema.Keys | Sort-Object)) { $properties[$name] = ConvertTo-Documented $schema[$name] $Values[$name] }
    $instance = [pscustomobject]$properties
    $instance.PSTypeNames.Insert(0, 'Microsoft.Management.Infrastructure.CimInstance#' + $Class.Replace(':', '/'))
    return $instance
}

function ConvertTo-RegistryValue([System.Collections.IDictionary]$Value) {
    if ($Value.Count -ne 1) { throw 'recording: a registry value is one of String, DWord, QWord, Binary' }
    switch (@($Value.Keys)[0]) {
        'String' { return [string]$Value.String }
        'DWord' { return [int]$Value.DWord }
        'QWord' { return [long]$Value.QWord }
        'Binary' { return , [byte[]]$Value.Binary }
    }
    throw "recording: unknown registry value kind $(@($Value.Keys)[0])"
}

function Get-ClassKey([string]$Namespace, [string]$ClassName) {
    return $Namespace.Replace('\', '/') + ':' + $ClassName
}

# Loads a recording, turning every recorded answer into the objects the commands give, so that a
# fault in the recording stops the harness here rather than inside the script under test.
# -CallsFile names the file each call of this run is appended to (a run that shares its process
# with others).
function Use-Machine([hashtable]$Recording, [string]$CallsFile = $script:CallsFile) {
    $machine = @{ Cim = @{}; Events = @(); Registry = [ordered]@{}; Disks = @(); Reliability = @{}; Lenovo = $Recording.Lenovo }
    foreach ($key in $Recording.Cim.Keys) {
        $answer = $Recording.Cim[$key]
        if (Test-Failure $answer) { $machine.Cim[$key] = $answer; continue }
        $machine.Cim[$key] = @(foreach ($values in $answer) { New-Instance $key $values })
    }
    if (Test-Failure $Recording.Events) { $machine.Events = $Recording.Events }
    else { $machine.Events = @(foreach ($values in $Recording.Events) { New-Instance 'EventLogRecord' $values }) }
    if (Test-Failure $Recording.Registry) { $machine.Registry = $Recording.Registry }
    else {
        foreach ($name in $Recording.Registry.Keys) {
            $key = $Recording.Registry[$name]
            if (Test-Failure $key) { $machine.Registry[$name] = $key; continue }
            $values = [ordered]@{}
            foreach ($valueName in $key.Keys) { $values[$valueName] = ConvertTo-RegistryValue $key[$valueName] }
            $machine.Registry[$name] = $values
        }
    }
    if (Test-Failure $Recording.Disks) { $machine.Disks = $Recording.Disks }
    else {
        $machine.Disks = @(foreach ($entry in $Recording.Disks) {
            $disk = New-Instance 'root/Microsoft/Windows/Storage:MSFT_PhysicalDisk' $entry.Disk
            $counter = $entry.Reliability
            if ($null -ne $counter -and -not (Test-Failure $counter)) {
                $counter = New-Instance 'root/Microsoft/Windows/Storage:MSFT_StorageReliabilityCounter' $counter
            }
            $machine.Reliability[$disk.DeviceId] = $counter
            $disk
        })
    }
    $script:Machine = $machine
    $script:Calls.Clear()
    $script:CallsFile = $CallsFile
}

# Positional as in Windows PowerShell 5.1: the class name only.
function Get-CimInstance {
    [CmdletBinding(PositionalBinding = $false)]
    param([Parameter(Mandatory, Position = 0)][string]$ClassName, [string]$Namespace = 'root/cimv2')
    $traced = Suspend-MemberTrace
    try {
        $key = Get-ClassKey $Namespace $ClassName
        Add-Call ("Get-CimInstance $key")
        if (-not $script:Machine.Cim.ContainsKey($key)) {
            Write-FakeError $PSCmdlet (Fail (Get-FakeText InvalidClass) 'HRESULT 0x80041010') 'MetadataError'
            return
        }
        $answer = $script:Machine.Cim[$key]
        if (Test-Failure $answer) { Write-FakeError $PSCmdlet $answer; return }
        foreach ($instance in $answer) { $instance }
    } finally { if ($traced) { Resume-MemberTrace } }
}

function Get-CimClass {
    [CmdletBinding()]
    param([string]$ClassName, [string]$Namespace = 'root/cimv2')
    $traced = Suspend-MemberTrace
    try {
        $key = Get-ClassKey $Namespace $ClassName
        Add-Call ("Get-CimClass $key")
        if (-not $script:Machine.Cim.ContainsKey($key)) {
            Write-FakeError $PSCmdlet (Fail (Get-FakeText NotFound) 'HRESULT 0x80041002') 'ObjectNotFound'
            return
        }
        $class = [pscustomobject]@{ CimClassName = $ClassName; CimSuperClassName = $null }
        $class.PSTypeNames.Insert(0, 'Microsoft.Management.Infrastructure.CimClass')
        $class
    } finally { if ($traced) { Resume-MemberTrace } }
}

# The Lenovo lighting methods, on the recording's Lenovo entry: Level (Current_Brightness_Level,
# 1 off to 3 high), Stuck (the set method answers but changes nothing) and Fail (every method
# call fails with that error). Positions and the arguments' type as in Windows PowerShell 5.1.
function Invoke-CimMethod {
    [CmdletBinding(PositionalBinding = $false)]
    param([Parameter(Mandatory, Position = 0)]$InputObject, [Parameter(Mandatory, Position = 2)][string]$MethodName,
        [Parameter(Position = 1)][System.Collections.IDictionary]$Arguments = @{})
    $traced = Suspend-MemberTrace
    try {
        $described = @($Arguments.Keys | Sort-Object | ForEach-Object { '{0}={1}:{2}' -f $_, $Arguments[$_], $Arguments[$_].GetType().Name }) -join ' '
        Add-Call ("Invoke-CimMethod $MethodName $described")
        $lenovo = $script:Machine.Lenovo
        if (Test-Failure $lenovo.Fail) { Write-FakeError $PSCmdlet $lenovo.Fail; return }
        switch ($MethodName) {
            'Get_Lighting_Current_Status' {
                return [pscustomobject]@{ Current_Brightness_Level = [uint32]$lenovo.Level; Current_State_Type = [uint32]0; ReturnValue = $null }
            }
            'Set_Lighting_Current_Status' {
                if ($null -ne $lenovo.AfterSet) { $lenovo.Level = [uint32]$lenovo.AfterSet }
                elseif (-not $lenovo.Stuck) { $lenovo.Level = [uint32]$Arguments.Current_Brightness_Level }
                return [pscustomobject]@{ ReturnValue = $null }
            }
        }
        Write-FakeError $PSCmdlet (Fail (Get-FakeText MethodNotFound) 'HRESULT 0x80041055') 'MetadataError'
    } finally { if ($traced) { Resume-MemberTrace } }
}

# The System log, newest first. The filter must be the one the report asks for.
function Get-WinEvent {
    [CmdletBinding()]
    param([hashtable]$FilterHashtable)
    $traced = Suspend-MemberTrace
    try {
        $f = $FilterHashtable
        Add-Call ('Get-WinEvent ' + (@($f.Keys | Sort-Object | ForEach-Object { "$_=$($f[$_])" }) -join ' '))
        $weekAgo = (Get-Date).AddDays(-7)
        $expected = $f.Count -eq 3 -and $f.LogName -eq 'System' -and (@($f.Level) -join ',') -eq '1,2' -and
            $f.StartTime -is [datetime] -and [Math]::Abs(($f.StartTime - $weekAgo).TotalMinutes) -lt 10
        if (-not $expected) {
            Write-FakeError $PSCmdlet (Fail 'fake: not the System log filter of the last seven days' 'UnexpectedFilter')
            return
        }
        $events = $script:Machine.Events
        if (Test-Failure $events) { Write-FakeError $PSCmdlet $events; return }
        if ($events.Count -eq 0) {
            $none = Fail (Get-FakeText NoEvents) 'NoMatchingEventsFound,Microsoft.PowerShell.Commands.GetWinEventCommand'
            Write-FakeError $PSCmdlet $none 'ObjectNotFound'
            return
        }
        foreach ($e in $events) { $e }
    } finally { if ($traced) { Resume-MemberTrace } }
}

function Get-ChildItem {
    [CmdletBinding()]
    param([Parameter(Mandatory)][string]$LiteralPath)
    $traced = Suspend-MemberTrace
    try {
        Add-Call ("Get-ChildItem $LiteralPath")
        if ($LiteralPath -ne $script:DisplayClass) {
            Write-FakeError $PSCmdlet (Fail (Get-FakeText PathNotFound $LiteralPath) 'PathNotFound') 'ObjectNotFound'
            return
        }
        $keys = $script:Machine.Registry
        if (Test-Failure $keys) { Write-FakeError $PSCmdlet $keys 'PermissionDenied'; return }
        foreach ($name in $keys.Keys) {
            # A subkey that cannot be opened is not listed: an error names it, and the listing goes on.
            if (Test-Failure $keys[$name]) { Write-FakeError $PSCmdlet $keys[$name] 'PermissionDenied'; continue }
            $item = [pscustomobject]@{
                Name = 'HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}\' + $name
                PSChildName = $name
                PSPath = "$script:DisplayClassPath\$name"
                PSParentPath = $script:DisplayClassPath
                PSIsContainer = $true
            }
            $item.PSTypeNames.Insert(0, 'Microsoft.Win32.RegistryKey')
            $item
        }
    } finally { if ($traced) { Resume-MemberTrace } }
}

function Get-ItemProperty {
    [CmdletBinding()]
    param([Parameter(Mandatory)][string]$LiteralPath)
    $traced = Suspend-MemberTrace
    try {
        Add-Call ("Get-ItemProperty $LiteralPath")
        $prefix = "$script:DisplayClassPath\"
        $values = $null
        if ($LiteralPath.StartsWith($prefix, [StringComparison]::OrdinalIgnoreCase) -and -not (Test-Failure $script:Machine.Registry)) {
            $values = $script:Machine.Registry[$LiteralPath.Substring($prefix.Length)]
        }
        if ($null -eq $values) {
            Write-FakeError $PSCmdlet (Fail (Get-FakeText PathNotFound $LiteralPath) 'PathNotFound') 'ObjectNotFound'
            return
        }
        if (Test-Failure $values) { Write-FakeError $PSCmdlet $values 'PermissionDenied'; return }
        $item = [ordered]@{}
        foreach ($name in $values.Keys) { $item[$name] = $values[$name] }
        $item.PSPath = $LiteralPath
        $item.PSParentPath = $script:DisplayClassPath
        $item.PSChildName = $LiteralPath.Substring($prefix.Length)
        $item.PSProvider = 'Microsoft.PowerShell.Core\Registry'
        [pscustomobject]$item
    } finally { if ($traced) { Resume-MemberTrace } }
}

function Get-PhysicalDisk {
    [CmdletBinding()]
    param()
    $traced = Suspend-MemberTrace
    try {
        Add-Call ('Get-PhysicalDisk')
        if (Test-Failure $script:Machine.Disks) { Write-FakeError $PSCmdlet $script:Machine.Disks; return }
        foreach ($disk in $script:Machine.Disks) { $disk }
    } finally { if ($traced) { Resume-MemberTrace } }
}

function Get-StorageReliabilityCounter {
    [CmdletBinding()]
    param([Parameter(Mandatory, ValueFromPipeline)]$PhysicalDisk)
    process {
        $traced = Suspend-MemberTrace
        try {
            Add-Call ("Get-StorageReliabilityCounter $($PhysicalDisk.DeviceId)")
            $counter = $script:Machine.Reliability[[string]$PhysicalDisk.DeviceId]
            if (Test-Failure $counter) { Write-FakeError $PSCmdlet $counter 'PermissionDenied'; return }
            if ($null -ne $counter) { $counter }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}

# Auto-loaded into a script's own process: the machine of that run.
if ($env:VELARIN_FAKE_RECORDING) { Use-Machine (& $env:VELARIN_FAKE_RECORDING) }
