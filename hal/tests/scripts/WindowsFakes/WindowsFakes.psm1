# Stand-ins for the Windows-only commands that the two scripts call, answering from a recorded
# machine: the CIM commands (Cim.ps1, on the model of CimModel.ps1), Get-WinEvent (Events.ps1), the
# registry provider's Get-ChildItem, Get-ItemProperty, Test-Path and Join-Path (Registry.ps1),
# the Storage module's Get-PhysicalDisk and Get-StorageReliabilityCounter (Storage.ps1), and
# Add-Type, which compiles C# code as the .NET Framework of Windows binds it (AddType.ps1). Each
# declares every parameter that Windows PowerShell 5.1's command has, with its type and parameter
# sets, and does with them what Windows does: a filter or a query is read as Windows reads it, a
# path resolved as the provider resolves it, a name compared as Windows compares it (Names.cs),
# and what Windows refuses is refused with the exception type Windows raises. A path of the file
# system, given to them or run as a program, is found as Windows finds it (below).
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
# real one does, as an error that does not end the command, with the exception the id names (an
# HRESULT of WMI: a CimException of that code; a .NET type name: that type). What the caller sees
# is its own choice, as with the real commands: -ErrorAction Stop at the call site, or its own
# $ErrorActionPreference, makes it terminating; SilentlyContinue lets the script go on with
# nothing from the command.
# A recording's Seconds give how long a class's query took on the recorded machine (a class not
# there answered at once): a query given a shorter -OperationTimeoutSec fails there as on that
# machine (Invoke-WqlQuery).

param([string]$ClassesPath = $env:VELARIN_FAKE_CLASSES)

$ErrorActionPreference = 'Stop'
# The table is a data file of this project's own: read as PowerShell runs a script, several times
# faster than Import-PowerShellDataFile's checked reading.
$script:Table = & ([scriptblock]::Create([System.IO.File]::ReadAllText($ClassesPath)))
# The namespaces of the documented classes (their shapes are CimModel.ps1's).
$script:Namespaces = [string[]]@($script:Table.Classes.Keys | Where-Object { $_.Contains(':') } | ForEach-Object { $_.Substring(0, $_.LastIndexOf(':')) } | Sort-Object -Unique)
$script:Machine = @{ Cim = @{}; Namespaces = @{}; Lenovo = $null; Environment = @{} }
$script:Calls = [System.Collections.Generic.List[string]]::new()
$script:CallsFile = $env:VELARIN_FAKE_CALLS
$script:CSharpFolder = $env:VELARIN_FAKE_CSHARP
$script:TraceOn = $false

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

# The .NET types whose objects the fakes stand in for with objects of their own: on Windows these
# are .NET objects, not custom objects (Windows PowerShell 5.1 gives a custom object no Count).
$script:StandInTypes = @(
    'Microsoft.Management.Infrastructure.CimInstance', 'Microsoft.Management.Infrastructure.CimClass',
    'Microsoft.Management.Infrastructure.CimMethodResult', 'Microsoft.Management.Infrastructure.CimSystemProperties',
    'Microsoft.Management.Infrastructure.CimPropertyDeclaration', 'Microsoft.Management.Infrastructure.CimMethodDeclaration',
    'Microsoft.Management.Infrastructure.CimMethodParameterDeclaration', 'Microsoft.Win32.RegistryKey',
    'System.Diagnostics.Eventing.Reader.EventLogRecord'
)
function Test-StandIn($Value) {
    if ($Value -isnot [psobject]) { return $false }
    foreach ($name in $Value.PSObject.TypeNames) { if ($script:StandInTypes -contains $name) { return $true } }
    return $false
}
# A custom object standing in for an object of .NET type $Type (its type names as Windows gives).
function New-StandIn([System.Collections.IDictionary]$Properties, [string[]]$TypeNames) {
    $object = [pscustomobject]$Properties
    for ($i = $TypeNames.Count - 1; $i -ge 0; $i--) { $object.PSTypeNames.Insert(0, $TypeNames[$i]) }
    return $object
}

# An advanced function, so that a recording whose message was cut short by a quote (’ ends a
# single-quoted text as ' does) fails with the extra words rather than losing them.
function Fail {
    [CmdletBinding()]
    param([Parameter(Mandatory)][string]$Message, [string]$Id = 'HRESULT 0x80041010')
    [pscustomobject]@{ PSTypeName = 'Velarin.FakeFailure'; Message = $Message; Id = $Id }
}

function Test-Failure($Value) {
    return $null -ne $Value -and $Value.PSTypeNames -contains 'Velarin.FakeFailure'
}

# The fakes' own messages in the language of the machine, which is the run's: a French Windows
# answers in French, so that a script matching an English text fails there as it would on such a
# machine. Other languages get the English texts.
$script:Texts = @{
    en = @{
        InvalidClass = 'Invalid class '; InvalidNamespace = 'Invalid namespace '; NotFound = 'Not found '
        InvalidQuery = 'Invalid query '; MethodNotFound = 'Method not found '; InvalidParameter = 'Invalid parameter '
        NotSupported = 'Not supported '; InvalidMethodParameters = 'Invalid method Parameter(s) '
        NoEvents = 'No events were found that match the specified selection criteria.'
        InvalidEventQuery = 'The specified query is invalid'
        NoLog = 'There is not an event log on the localhost computer that matches "{0}".'
        PathNotFound = "Cannot find path '{0}' because it does not exist."
        DriveNotFound = "Cannot find drive. A drive with the name '{0}' does not exist."
        PropertyNotFound = 'Property {0} does not exist at path {1}.'
        RegistryDenied = 'Requested registry access is not allowed.'
        RegistryReadOnly = 'Cannot write to the registry key.'
        NoFilter = 'Cannot call method. The provider does not support the use of filters.'
        NoTransaction = 'Cannot use transaction. No transaction has been started.'
        NoDisk = "No MSFT_PhysicalDisk objects found with property '{0}' equal to '{1}'.  Verify the value of the property and retry."
        NotRecorded = 'The recording holds no answer for {0}.'
        OperationTimeout = 'The WS-Management service cannot complete the operation within the time specified in OperationTimeout.'
        WinRMUnreachable = 'The client cannot connect to the destination specified in the request. Verify that the service on the destination is running and is accepting requests. Consult the logs and documentation for the WS-Management service running on the destination, most commonly IIS or WinRM. If the destination is the WinRM service, run the following command on the destination to analyze and configure the WinRM service: "winrm quickconfig".'
    }
    fr = @{
        InvalidClass = 'Classe non valide '; InvalidNamespace = 'Espace de noms non valide '; NotFound = 'Introuvable '
        InvalidQuery = 'Requête non valide '; MethodNotFound = 'Méthode introuvable '; InvalidParameter = 'Paramètre non valide '
        NotSupported = 'Non pris en charge '; InvalidMethodParameters = 'Paramètre(s) de méthode non valide(s) '
        NoEvents = "Aucun événement correspondant aux critères de sélection spécifiés n’a été trouvé."
        InvalidEventQuery = "La requête spécifiée n’est pas valide"
        NoLog = "Il n’existe aucun journal des événements sur l’ordinateur localhost qui corresponde à « {0} »."
        PathNotFound = "Impossible de trouver le chemin d’accès « {0} », car il n’existe pas."
        DriveNotFound = "Impossible de trouver le lecteur. Il n’existe aucun lecteur nommé « {0} »."
        PropertyNotFound = "La propriété {0} n’existe pas sur le chemin d’accès {1}."
        RegistryDenied = "L’accès au Registre demandé n’est pas autorisé."
        RegistryReadOnly = "Impossible d’écrire dans la clé de Registre."
        NoFilter = "Impossible d’appeler la méthode. Le fournisseur ne prend pas en charge l’utilisation de filtres."
        NoTransaction = "Impossible d’utiliser la transaction. Aucune transaction n’a été démarrée."
        NoDisk = "Aucun objet MSFT_PhysicalDisk trouvé avec la propriété « {0} » égale à « {1} ». Vérifiez la valeur de la propriété et réessayez."
        NotRecorded = "L’enregistrement ne contient aucune réponse pour {0}."
        OperationTimeout = "Le service WS-Management ne peut pas effectuer l’opération dans le délai spécifié dans OperationTimeout."
        WinRMUnreachable = "Le client ne peut pas se connecter à la destination spécifiée dans la requête. Vérifiez que le service sur la destination est en cours d’exécution et accepte les requêtes. Consultez les journaux et la documentation du service WS-Management exécuté sur la destination, le plus souvent IIS ou WinRM. Si la destination est le service WinRM, exécutez la commande suivante sur la destination pour analyser et configurer le service WinRM : « winrm quickconfig »."
    }
}
function Get-FakeText([string]$Name, [string]$Argument, [string]$Second) {
    $language = [System.Globalization.CultureInfo]::CurrentUICulture.TwoLetterISOLanguageName
    $texts = if ($script:Texts.ContainsKey($language)) { $script:Texts[$language] } else { $script:Texts.en }
    return $texts[$Name].Replace('{0}', $Argument).Replace('{1}', $Second)
}

# ---- Errors as Windows raises them ------------------------------------------------------------

# The WMI codes the recordings and the fakes use, as MI reports them on a CimException.
$script:CimCodes = @{
    '80041001' = 'Failed'; '80041002' = 'NotFound'; '80041003' = 'AccessDenied'; '80041008' = 'InvalidParameter'
    '8004100c' = 'NotSupported'; '8004100e' = 'InvalidNamespace'; '80041010' = 'InvalidClass'; '80041017' = 'InvalidQuery'
    '8004102f' = 'InvalidParameter'; '80041055' = 'MethodNotAvailable'; '8004106c' = 'ServerLimitsExceeded'
}
$script:CimCategories = @{
    AccessDenied = 'PermissionDenied'; InvalidClass = 'MetadataError'; InvalidNamespace = 'MetadataError'; NotFound = 'ObjectNotFound'
    InvalidQuery = 'InvalidArgument'; InvalidParameter = 'InvalidArgument'; NotSupported = 'NotImplemented'
    MethodNotAvailable = 'MetadataError'; ServerLimitsExceeded = 'QuotaExceeded'; Failed = 'NotSpecified'
}
$script:CimCodeField = [Microsoft.Management.Infrastructure.CimException].GetField('<NativeErrorCode>k__BackingField', [System.Reflection.BindingFlags]'NonPublic, Instance')

# The exception a failure's id names: an HRESULT of WMI gives a CimException with its code, a
# .NET exception type (the first part of a PowerShell error id) that type; else an Exception.
# (EventLogException cannot be made on Linux: an Exception stands in for it.)
function New-FakeException($Failure) {
    if ($Failure.Id -match '^HRESULT 0x([0-9a-fA-F]{8})') {
        $code = $script:CimCodes[$Matches[1].ToLowerInvariant()]
        if ($null -eq $code) { $code = 'Failed' }
        $exception = [Microsoft.Management.Infrastructure.CimException]::new($Failure.Message)
        $script:CimCodeField.SetValue($exception, [Microsoft.Management.Infrastructure.NativeErrorCode]$code)
        return $exception
    }
    $type = ($Failure.Id -split ',')[0] -as [type]
    if ($null -ne $type -and [Exception].IsAssignableFrom($type)) {
        try { return $type::new($Failure.Message) } catch { }
    }
    return [System.Exception]::new($Failure.Message)
}

function Get-ErrorCategory($Exception, [string]$Category) {
    if ($Category) { return $Category }
    if ($Exception -is [Microsoft.Management.Infrastructure.CimException]) { return $script:CimCategories[[string]$Exception.NativeErrorCode] }
    if ($Exception -is [System.Security.SecurityException] -or $Exception -is [System.UnauthorizedAccessException]) { return 'PermissionDenied' }
    return 'NotSpecified'
}

# Writes the error from the fake command $Cmdlet. A module function would otherwise apply the
# module's own Stop preference to it; a real command applies its caller's when -ErrorAction is not
# given ($Cmdlet.SessionState is the caller's).
function Write-FakeError($Cmdlet, $Failure, [string]$Category, $Target) {
    $exception = New-FakeException $Failure
    if (-not $Cmdlet.MyInvocation.BoundParameters.ContainsKey('ErrorAction')) {
        $ErrorActionPreference = $Cmdlet.SessionState.PSVariable.GetValue('ErrorActionPreference')
    }
    $Cmdlet.WriteError([System.Management.Automation.ErrorRecord]::new($exception, $Failure.Id, (Get-ErrorCategory $exception $Category), $Target))
}
# The same error, ending the command (a refusal before any answer).
function Stop-FakeCommand($Cmdlet, $Failure, [string]$Category, $Target) {
    $exception = New-FakeException $Failure
    $Cmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new($exception, $Failure.Id, (Get-ErrorCategory $exception $Category), $Target))
}
# A CIM failure of the fakes' own, from its WMI code.
function New-CimFailure([string]$Text, [string]$HResult, [string]$Argument) {
    return Fail (Get-FakeText $Text $Argument) "HRESULT 0x$HResult"
}

# ---- Recordings -------------------------------------------------------------------------------

# Loads a recording, turning every recorded answer into the objects the commands give, so that a
# fault in the recording stops the harness here rather than inside the script under test.
# -CallsFile names the file each call of this run is appended to (a run that shares its process
# with others); -CSharpFolder the folder where the C# code given to Add-Type is kept (AddType.ps1),
# none when empty.
function Use-Machine([hashtable]$Recording, [string]$CallsFile = $script:CallsFile, [string]$CSharpFolder = $env:VELARIN_FAKE_CSHARP) {
    $machine = @{ Cim = [System.Collections.Specialized.OrderedDictionary]::new([VelarinFakes.WindowsNames]::Comparer); Events = @()
        Seconds = [System.Collections.Generic.Dictionary[string, double]]::new([VelarinFakes.WindowsNames]::Comparer)
        Registry = [ordered]@{}; Disks = @(); Reliability = @{}; Lenovo = $Recording.Lenovo
        Environment = [System.Collections.Specialized.OrderedDictionary]::new([VelarinFakes.WindowsNames]::Comparer)
    }
    foreach ($variables in $script:WindowsEnvironment, $Recording.Environment) {
        if ($variables) { foreach ($name in $variables.Keys) { $machine.Environment[$name] = $variables[$name] } }
    }
    # The recorded classes by their documented keys.
    foreach ($recorded in $Recording.Cim.Keys) {
        $key = Get-DocumentedKey $recorded
        $answer = $Recording.Cim[$recorded]
        if (Test-Failure $answer) { $machine.Cim[$key] = $answer; continue }
        $machine.Cim[$key] = @(foreach ($values in $answer) { New-Instance $key $values })
    }
    if ($Recording.Seconds) {
        foreach ($recorded in $Recording.Seconds.Keys) { $machine.Seconds[(Get-DocumentedKey $recorded)] = [double]$Recording.Seconds[$recorded] }
    }
    if (Test-Failure $Recording.Events) { $machine.Events = $Recording.Events }
    else { $machine.Events = @(foreach ($values in $Recording.Events) { New-Instance 'EventLogRecord' $values }) }
    $machine.Registry = ConvertTo-RegistryTree $Recording.Registry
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
    $machine.Namespaces = Get-MachineClasses $machine.Cim
    $script:Machine = $machine
    $script:Calls.Clear()
    $script:CallsFile = $CallsFile
    $script:CSharpFolder = $CSharpFolder
}

# ---- The machine's environment ----------------------------------------------------------------

# The environment of a user of a French Windows 10 or 11 on a 64-bit laptop, which a recording may
# change (its Environment): what an expandable string of the registry expands with there.
$script:WindowsEnvironment = [ordered]@{
    ALLUSERSPROFILE = 'C:\ProgramData'; APPDATA = 'C:\Users\utilisateur\AppData\Roaming'
    CommonProgramFiles = 'C:\Program Files\Common Files'; 'CommonProgramFiles(x86)' = 'C:\Program Files (x86)\Common Files'
    CommonProgramW6432 = 'C:\Program Files\Common Files'; COMPUTERNAME = 'PORTABLE'; ComSpec = 'C:\WINDOWS\system32\cmd.exe'
    DriverData = 'C:\Windows\System32\Drivers\DriverData'; HOMEDRIVE = 'C:'; HOMEPATH = '\Users\utilisateur'
    LOCALAPPDATA = 'C:\Users\utilisateur\AppData\Local'; NUMBER_OF_PROCESSORS = '4'; OS = 'Windows_NT'
    PROCESSOR_ARCHITECTURE = 'AMD64'; ProgramData = 'C:\ProgramData'; ProgramFiles = 'C:\Program Files'
    'ProgramFiles(x86)' = 'C:\Program Files (x86)'; ProgramW6432 = 'C:\Program Files'; PUBLIC = 'C:\Users\Public'
    SystemDrive = 'C:'; SystemRoot = 'C:\WINDOWS'; TEMP = 'C:\Users\utilisateur\AppData\Local\Temp'
    TMP = 'C:\Users\utilisateur\AppData\Local\Temp'; USERDOMAIN = 'PORTABLE'; USERNAME = 'utilisateur'
    USERPROFILE = 'C:\Users\utilisateur'; windir = 'C:\WINDOWS'
}

# A text expanded with the environment of the run's machine, as Windows expands it (Names.cs).
function Expand-WindowsEnvironment([string]$Text) {
    return [VelarinFakes.WindowsNames]::ExpandEnvironment($Text, $script:Machine.Environment)
}

# ---- Files ------------------------------------------------------------------------------------

# A path of the file system as Windows finds it, its names matched without regard to case
# (Names.cs); a relative one from the caller's location. The path as written when nothing else
# matches.
function Resolve-WindowsFilePath($Cmdlet, [string]$Path) {
    if ($Path.Length -eq 0) { return $Path }
    $full = if ([System.IO.Path]::IsPathRooted($Path)) { $Path } else {
        [System.IO.Path]::Combine($Cmdlet.SessionState.Path.CurrentFileSystemLocation.ProviderPath, $Path)
    }
    $found = [VelarinFakes.WindowsNames]::ResolveFile($full)
    if ($found -ceq $full) { return $Path }
    return $found
}

# A program started by its path (from the root, or from the current location: '.\' or '..\'),
# '\' or '/' between its names, finds its file the same way: PowerShell asks here before it looks
# for a command (it would take a name with '\' for a module's command). Names.cs calls this only
# for a name that is a path.
$script:FindProgram = {
    param([string]$Name, [System.Management.Automation.CommandLookupEventArgs]$Lookup)
    $traced = Suspend-MemberTrace
    try {
        $location = $ExecutionContext.SessionState.Path.CurrentFileSystemLocation.ProviderPath
        $found = [VelarinFakes.WindowsNames]::ResolveFile([System.IO.Path]::Combine($location, $Name))
        if (-not [System.IO.File]::Exists($found)) { return }
        $Lookup.Command = Get-Command -Name $found -CommandType Application -ErrorAction Ignore
        $Lookup.StopSearch = $null -ne $Lookup.Command
    } finally { if ($traced) { Resume-MemberTrace } }
}

# The readers of WQL and of the event log's XPath, the recorded instances, Windows' rule for names
# and the check of ConvertTo-Json's input (the .cs files here): in the harness's start-up hook
# assembly when the process has it, else compiled here.
if (-not ('VelarinFakes.WqlQuery' -as [type])) {
    # With the C# compiler's own assemblies (Imports.cs) beside those Add-Type gives by default.
    $references = @([System.IO.Directory]::GetFiles([System.IO.Path]::Combine($PSHOME, 'ref'), '*.dll')) + @([psobject].Assembly.Location, 'Microsoft.CodeAnalysis', 'Microsoft.CodeAnalysis.CSharp')
    Add-Type -Path ([System.IO.Directory]::GetFiles($PSScriptRoot, '*.cs')) -ReferencedAssemblies $references -CompilerOptions '-nowarn:CS1701'
}
. "$PSScriptRoot/CimModel.ps1"
. "$PSScriptRoot/Cim.ps1"
. "$PSScriptRoot/Events.ps1"
. "$PSScriptRoot/Registry.ps1"
. "$PSScriptRoot/Storage.ps1"
. "$PSScriptRoot/AddType.ps1"
$ExecutionContext.InvokeCommand.PreCommandLookupAction = [VelarinFakes.WindowsNames]::PathLookup($script:FindProgram)
$script:Machine.Registry = ConvertTo-RegistryTree $null

# Auto-loaded into a script's own process: the machine of that run.
if ($env:VELARIN_FAKE_RECORDING) { Use-Machine (& $env:VELARIN_FAKE_RECORDING) }
