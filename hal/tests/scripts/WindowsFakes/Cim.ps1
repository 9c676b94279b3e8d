# The CIM stand-ins (dot-sourced by WindowsFakes.psm1): Get-CimInstance, Get-CimClass and
# Invoke-CimMethod with the parameter sets of Windows PowerShell 5.1's CimCmdlets. A class is
# queried with WQL as WMI reads it (FakeHelpers.cs); an instance or a class passed to a parameter must be
# one (a CimInstance, a CimClass: the binder of 5.1 converts nothing else to those types); a
# method's arguments are converted to the types the method declares, as CimCmdlets converts them.

# The namespaces of the machine: those of the documented classes and of the recording.
function Test-Namespace([string]$Namespace) {
    return $script:Namespaces.Contains($Namespace.Replace('\', '/').Trim('/')) -or
        $script:Machine.Namespaces.Contains($Namespace.Replace('\', '/').Trim('/'))
}

# The classes of a namespace that the recording answers for (instances or a failure), by name:
# their keys in the recording.
function Get-NamespaceClasses([string]$Namespace) {
    $found = $script:Machine.Namespaces[$Namespace.Replace('\', '/').Trim('/')]
    if ($null -eq $found) { return @{} }
    return $found
}

# The documented key of a recorded class (its spelling in the classes' table).
function Get-DocumentedKey([string]$Key) {
    $documented = $script:DocumentedKeys[$Key]
    if ($null -eq $documented) { return $Key }
    return $documented
}

# Only this machine answers: a session to another computer is not recorded.
function Assert-LocalComputer($Cmdlet, [string[]]$ComputerName) {
    foreach ($name in $ComputerName) {
        if ($name -notin '', '.', 'localhost', '127.0.0.1', '::1', [Environment]::MachineName) {
            Stop-FakeCommand $Cmdlet (Fail (Get-FakeText NotRecorded "computer $name") 'HRESULT 0x80041001') 'ConnectionError' $name
        }
    }
}

# The class key ('root/WMI:LENOVO_LIGHTING_METHOD') of an instance of the fakes.
function Get-InstanceKey($Instance) {
    $name = @($Instance.PSObject.TypeNames | Where-Object { $_ -like 'Microsoft.Management.Infrastructure.CimInstance#*/*' })[0]
    $path = $name.Substring($name.IndexOf('#') + 1)
    $at = $path.LastIndexOf('/')
    return Get-DocumentedKey ($path.Substring(0, $at) + ':' + $path.Substring($at + 1))
}

# A copy of an instance with only some of its properties (the others null), as WMI answers a query
# that selects them; the class's keys always come along.
function Select-InstanceProperties($Instance, [string]$Key, [string[]]$Properties) {
    $keys = @($script:Table.Keys[$Key])
    $values = [ordered]@{}
    foreach ($p in $Instance.PSObject.Properties) {
        $values[$p.Name] = if ($p.Name -in $Properties -or $p.Name -in $keys) { $p.Value } else { $null }
    }
    return New-StandIn $values @($Instance.PSObject.TypeNames | Where-Object { $_ -like 'Microsoft.Management.Infrastructure.*' })
}

# The instances a WQL query gives in a namespace, written to the pipeline; errors as WMI gives them.
function Invoke-WqlQuery($Cmdlet, [string]$Namespace, [string]$Query, [string[]]$KeyOnly) {
    if (-not (Test-Namespace $Namespace)) {
        Write-FakeError $Cmdlet (New-CimFailure InvalidNamespace '8004100e') $null $Namespace
        return
    }
    $classes = Get-NamespaceClasses $Namespace
    $properties = @{}
    foreach ($name in $classes.Keys) { $properties[$name] = $script:ClassProperties[$classes[$name]] }
    $read = [VelarinFakes.WqlQuery]::Parse($Query, $properties)
    if ($null -eq $read) {
        Write-FakeError $Cmdlet (New-CimFailure InvalidQuery '80041017') $null $Query
        return
    }
    if ($read.UnknownClass) {
        Write-FakeError $Cmdlet (New-CimFailure InvalidClass '80041010') $null $read.ClassName
        return
    }
    $key = $classes[$read.ClassName]
    $answer = $script:Machine.Cim[$key]
    if (Test-Failure $answer) { Write-FakeError $Cmdlet $answer; return }
    foreach ($instance in $answer) {
        if (-not $read.Test($instance)) { continue }
        if ($KeyOnly) { Select-InstanceProperties $instance (Get-DocumentedKey $key) @() }
        elseif ($read.Properties.Count -gt 0) { Select-InstanceProperties $instance (Get-DocumentedKey $key) $read.Properties }
        else { $instance }
    }
}

function Get-CimInstance {
    [CmdletBinding(DefaultParameterSetName = 'ClassNameComputerSet', PositionalBinding = $false)]
    param(
        [Parameter(ParameterSetName = 'ClassNameSessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'QuerySessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'CimInstanceSessionSet', Mandatory)]
        [Microsoft.Management.Infrastructure.CimSession[]]$CimSession,
        [Parameter(ParameterSetName = 'ClassNameComputerSet', Mandatory, Position = 0)]
        [Parameter(ParameterSetName = 'ClassNameSessionSet', Mandatory, Position = 0)]
        [string]$ClassName,
        [Parameter(ParameterSetName = 'ResourceUriSessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet', Mandatory)]
        [Parameter(ParameterSetName = 'CimInstanceSessionSet')]
        [Parameter(ParameterSetName = 'CimInstanceComputerSet')]
        [Parameter(ParameterSetName = 'QuerySessionSet')]
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [uri]$ResourceUri,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [Parameter(ParameterSetName = 'CimInstanceComputerSet')]
        [Alias('CN', 'ServerName')][string[]]$ComputerName,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ClassNameSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [switch]$KeyOnly,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ClassNameSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [Parameter(ParameterSetName = 'QuerySessionSet')]
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [string]$Namespace = 'root/cimv2',
        [Alias('OT')][uint32]$OperationTimeoutSec,
        [Parameter(ParameterSetName = 'CimInstanceComputerSet', Mandatory, Position = 0, ValueFromPipeline)]
        [Parameter(ParameterSetName = 'CimInstanceSessionSet', Mandatory, Position = 0, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance')]
        [Alias('CimInstance')][psobject]$InputObject,
        [Parameter(ParameterSetName = 'QuerySessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'QueryComputerSet', Mandatory)]
        [string]$Query,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ClassNameSessionSet')]
        [Parameter(ParameterSetName = 'QuerySessionSet')]
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [string]$QueryDialect = 'WQL',
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ClassNameSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [Parameter(ParameterSetName = 'QuerySessionSet')]
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [switch]$Shallow,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ClassNameSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [string]$Filter,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ClassNameSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [Alias('SelectProperties')][string[]]$Property
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            Assert-LocalComputer $PSCmdlet $ComputerName
            if ($ResourceUri) { Stop-FakeCommand $PSCmdlet (New-CimFailure NotSupported '8004100c') $null $ResourceUri }
            if ($QueryDialect -ne 'WQL') { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotSupported) 'HRESULT 0x8004100c') $null $QueryDialect }
            if ($PSCmdlet.ParameterSetName -like 'CimInstance*') {
                # The instance read again: the recording's instance of that class with its keys.
                $key = Get-InstanceKey $InputObject
                Add-Call "Get-CimInstance $key (instance)"
                $keys = @($script:Table.Keys[$key])
                foreach ($instance in @($script:Machine.Cim[$key])) {
                    if (@($keys | Where-Object { $instance.$_ -ne $InputObject.$_ }).Count -eq 0) { return $instance }
                }
                Write-FakeError $PSCmdlet (New-CimFailure NotFound '80041002') $null $InputObject
                return
            }
            $text = $Query
            if ($PSCmdlet.ParameterSetName -like 'ClassName*') {
                $selected = if ($Property) { $Property -join ',' } else { '*' }
                $text = "SELECT $selected FROM $ClassName" + $(if ($Filter) { " WHERE $Filter" })
            }
            Add-Call "Get-CimInstance $($Namespace.Replace('\', '/')): $text"
            Invoke-WqlQuery $PSCmdlet $Namespace $text $(if ($KeyOnly) { 'keys' })
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}

# A class as Get-CimClass gives it: its name, properties and methods.
function New-CimClass([string]$Key) {
    $split = Split-ClassKey $Key
    $documented = Get-DocumentedKey $Key
    $methods = $script:Table.Methods[$documented]
    $class = New-StandIn ([ordered]@{
            CimClassName = $split.Class
            CimSuperClassName = $null
            CimClassProperties = @(if ($script:Classes[$documented]) { $script:Classes[$documented].Keys | Sort-Object })
            CimClassMethods = @(if ($methods) { $methods.Keys | Sort-Object })
            CimSystemProperties = [pscustomobject]@{ Namespace = $split.Namespace; ServerName = [Environment]::MachineName; ClassName = $split.Class }
        }) 'Microsoft.Management.Infrastructure.CimClass'
    $class | Add-Member -MemberType ScriptMethod -Name ToString -Value { "$($this.CimSystemProperties.Namespace):$($this.CimClassName)" } -Force
    return $class
}

function Get-CimClass {
    [CmdletBinding(DefaultParameterSetName = 'ComputerSet')]
    param(
        [Parameter(Position = 0)][string]$ClassName,
        [Parameter(Position = 1)][string]$Namespace = 'root/cimv2',
        [Alias('OT')][uint32]$OperationTimeoutSec,
        [Parameter(ParameterSetName = 'SessionSet', Mandatory)][Microsoft.Management.Infrastructure.CimSession[]]$CimSession,
        [Parameter(ParameterSetName = 'ComputerSet')][Alias('CN', 'ServerName')][string[]]$ComputerName,
        [string]$MethodName,
        [string]$PropertyName,
        [string]$QualifierName
    )
    $traced = Suspend-MemberTrace
    try {
        Add-Call ("Get-CimClass $(Get-ClassKey $Namespace $ClassName)")
        Assert-LocalComputer $PSCmdlet $ComputerName
        if ($QualifierName) { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotRecorded 'class qualifiers') 'HRESULT 0x80041001') }
        if (-not (Test-Namespace $Namespace)) {
            Write-FakeError $PSCmdlet (New-CimFailure InvalidNamespace '8004100e') $null $Namespace
            return
        }
        $pattern = if ($ClassName) { $ClassName } else { '*' }
        $found = $false
        $classes = Get-NamespaceClasses $Namespace
        foreach ($name in $classes.Keys) {
            if ($name -notlike $pattern) { continue }
            $class = New-CimClass $classes[$name]
            if ($MethodName -and @($class.CimClassMethods -like $MethodName).Count -eq 0) { continue }
            if ($PropertyName -and @($class.CimClassProperties -like $PropertyName).Count -eq 0) { continue }
            $found = $true
            $class
        }
        if (-not $found -and -not [WildcardPattern]::ContainsWildcardCharacters($pattern)) {
            Write-FakeError $PSCmdlet (New-CimFailure NotFound '80041002') $null $ClassName
        }
    } finally { if ($traced) { Resume-MemberTrace } }
}

# A method's arguments converted to the types it declares, as CimCmdlets converts them (with
# System.Convert and the invariant culture); an argument it does not declare is refused.
function ConvertTo-MethodArguments($Cmdlet, [System.Collections.IDictionary]$Arguments, $Declaration, [string]$Method, [string]$Class) {
    $converted = [ordered]@{}
    foreach ($name in @($Arguments.Keys | Sort-Object)) {
        $declared = @($Declaration.In.Keys | Where-Object { $_ -eq $name })
        if ($declared.Count -eq 0) {
            $failure = [System.ArgumentException]::new("Invalid method parameter '$name' of method '$Method' of class '$Class'.")
            $Cmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new($failure, 'InvalidMethodParameter', 'InvalidArgument', $name))
        }
        $value = $Arguments[$name]
        if ($value -is [psobject]) { $value = $value.PSObject.BaseObject }
        $invariant = [cultureinfo]::InvariantCulture
        try {
            $converted[$declared[0]] = if ($null -eq $value) { $null } else {
                switch ($Declaration.In[$declared[0]]) {
                    'uint8' { [Convert]::ToByte($value, $invariant) }
                    'uint16' { [Convert]::ToUInt16($value, $invariant) }
                    'uint32' { [Convert]::ToUInt32($value, $invariant) }
                    'uint64' { [Convert]::ToUInt64($value, $invariant) }
                    'sint32' { [Convert]::ToInt32($value, $invariant) }
                    'sint64' { [Convert]::ToInt64($value, $invariant) }
                    'boolean' { [Convert]::ToBoolean($value, $invariant) }
                    'string' { [Convert]::ToString($value, $invariant) }
                    default { throw "unknown parameter type $_" }
                }
            }
        } catch [System.Management.Automation.MethodInvocationException] {
            $inner = $_.Exception.InnerException
            $Cmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new($inner, $inner.GetType().FullName, 'InvalidArgument', $value))
        }
    }
    return $converted
}

# The Lenovo lighting methods, on the recording's Lenovo entry: Level (Current_Brightness_Level,
# 1 off to 3 high), Stuck (the set method answers but changes nothing), AfterSet (the level a set
# call leaves) and Fail (every method call fails with that error).
function Invoke-LenovoMethod($Cmdlet, [string]$MethodName, [System.Collections.IDictionary]$Arguments, $Declaration) {
    $lenovo = $script:Machine.Lenovo
    if (Test-Failure $lenovo.Fail) { Write-FakeError $Cmdlet $lenovo.Fail; return }
    if ($MethodName -eq 'Set_Lighting_Current_Status') {
        if ($null -ne $lenovo.AfterSet) { $lenovo.Level = [uint32]$lenovo.AfterSet }
        elseif (-not $lenovo.Stuck) { $lenovo.Level = $Arguments.Current_Brightness_Level }
    }
    $out = [ordered]@{}
    foreach ($name in $Declaration.Out.Keys | Sort-Object) {
        $out[$name] = switch ($name) { 'Current_Brightness_Level' { [uint32]$lenovo.Level } default { [uint32]0 } }
    }
    $out.ReturnValue = $null
    return New-StandIn $out 'Microsoft.Management.Infrastructure.CimMethodResult'
}

function Invoke-CimMethod {
    [CmdletBinding(DefaultParameterSetName = 'ClassNameComputerSet', SupportsShouldProcess, PositionalBinding = $false)]
    param(
        [Parameter(ParameterSetName = 'ClassNameComputerSet', Mandatory, Position = 0)]
        [Parameter(ParameterSetName = 'ClassNameSessionSet', Mandatory, Position = 0)]
        [string]$ClassName,
        [Parameter(ParameterSetName = 'CimClassComputerSet', Mandatory, Position = 0)]
        [Parameter(ParameterSetName = 'CimClassSessionSet', Mandatory, Position = 0)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimClass')][psobject]$CimClass,
        [Parameter(ParameterSetName = 'QueryComputerSet', Mandatory)]
        [Parameter(ParameterSetName = 'QuerySessionSet', Mandatory)]
        [string]$Query,
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [Parameter(ParameterSetName = 'QuerySessionSet')]
        [string]$QueryDialect = 'WQL',
        [Parameter(ParameterSetName = 'CimInstanceComputerSet', Mandatory, Position = 0, ValueFromPipeline)]
        [Parameter(ParameterSetName = 'CimInstanceSessionSet', Mandatory, Position = 0, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance')]
        [Alias('CimInstance')][psobject]$InputObject,
        [Parameter(ParameterSetName = 'ResourceUriComputerSet', Mandatory)]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'CimInstanceComputerSet')]
        [Parameter(ParameterSetName = 'CimInstanceSessionSet')]
        [uri]$ResourceUri,
        [Parameter(Position = 1)][System.Collections.IDictionary]$Arguments,
        [Parameter(Mandatory, Position = 2)][Alias('Name')][string]$MethodName,
        [Parameter(ParameterSetName = 'ClassNameSessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'CimClassSessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'QuerySessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'CimInstanceSessionSet', Mandatory)]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet', Mandatory)]
        [Microsoft.Management.Infrastructure.CimSession[]]$CimSession,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'CimClassComputerSet')]
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [Parameter(ParameterSetName = 'CimInstanceComputerSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [Alias('CN', 'ServerName')][string[]]$ComputerName,
        [Parameter(ParameterSetName = 'ClassNameComputerSet')]
        [Parameter(ParameterSetName = 'ClassNameSessionSet')]
        [Parameter(ParameterSetName = 'QueryComputerSet')]
        [Parameter(ParameterSetName = 'QuerySessionSet')]
        [Parameter(ParameterSetName = 'ResourceUriComputerSet')]
        [Parameter(ParameterSetName = 'ResourceUriSessionSet')]
        [string]$Namespace = 'root/cimv2',
        [Alias('OT')][uint32]$OperationTimeoutSec
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            Assert-LocalComputer $PSCmdlet $ComputerName
            if ($PSCmdlet.ParameterSetName -like 'ResourceUri*') { Stop-FakeCommand $PSCmdlet (New-CimFailure NotSupported '8004100c') $null $ResourceUri }
            $set = $PSCmdlet.ParameterSetName
            $onInstance = $set -like 'CimInstance*' -or $set -like 'Query*'
            $key = if ($set -like 'CimInstance*') { Get-InstanceKey $InputObject }
            elseif ($set -like 'CimClass*') { Get-DocumentedKey "$($CimClass.CimSystemProperties.Namespace):$($CimClass.CimClassName)" }
            elseif ($set -like 'ClassName*') { Get-DocumentedKey (Get-ClassKey $Namespace $ClassName) }
            if ($set -like 'Query*') {
                if ($QueryDialect -ne 'WQL') { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotSupported) 'HRESULT 0x8004100c') }
                $targets = @(Invoke-WqlQuery $PSCmdlet $Namespace $Query $null)
                if ($targets.Count -eq 0) { return }
                $key = Get-InstanceKey $targets[0]
            } else { $targets = @($key) }
            $declaration = if ($script:Table.Methods[$key]) { $script:Table.Methods[$key][$MethodName] }
            if ($null -eq $declaration -and $set -like 'CimClass*') {
                $failure = [System.ArgumentException]::new("Method '$MethodName' is not found in class '$($CimClass.CimClassName)'.")
                $PSCmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new($failure, 'InvalidMethod', 'InvalidArgument', $MethodName))
            }
            $given = if ($null -eq $Arguments) { @{} } else { $Arguments }
            $converted = if ($declaration) { ConvertTo-MethodArguments $PSCmdlet $given $declaration $MethodName $key } else { $given }
            $described = @($converted.Keys | ForEach-Object { '{0}={1}:{2}' -f $_, $converted[$_], $(if ($null -eq $converted[$_]) { 'null' } else { $converted[$_].GetType().Name }) }) -join ' '
            foreach ($target in $targets) {
                if (-not $PSCmdlet.ShouldProcess("$target", "Invoke-CimMethod: $MethodName")) { continue }
                Add-Call ("Invoke-CimMethod $MethodName $described")
                if ($null -eq $declaration -or -not $script:Machine.Cim.ContainsKey($key)) {
                    Write-FakeError $PSCmdlet (New-CimFailure MethodNotFound '80041055') $null $MethodName
                    continue
                }
                if (-not $onInstance) {
                    # The lighting methods are the instance's: a call on the class is refused.
                    Write-FakeError $PSCmdlet (New-CimFailure InvalidMethodParameters '8004102f') $null $MethodName
                    continue
                }
                Invoke-LenovoMethod $PSCmdlet $MethodName $converted $declaration
            }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}
