# The CIM stand-ins (dot-sourced by WindowsFakes.psm1, after CimModel.ps1): Get-CimInstance,
# Get-CimClass and Invoke-CimMethod with the parameter sets of Windows PowerShell 5.1's CimCmdlets.
# A class is queried with WQL as WMI reads it (Wql.cs), on the model of CimModel.ps1; an instance
# or a class passed to a parameter must be one (a CimInstance, a CimClass: the binder of 5.1
# converts nothing else to those types); a method and its arguments are found by their names as
# WMI finds them, and the arguments converted to the types the method declares, as CimCmdlets
# converts them.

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
            if (-not (Test-LocalSession $PSCmdlet $ComputerName)) { return }
            if ($ResourceUri) { Stop-FakeCommand $PSCmdlet (New-CimFailure NotSupported '8004100c') $null $ResourceUri }
            if ($QueryDialect -ne 'WQL') { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotSupported) 'HRESULT 0x8004100c') $null $QueryDialect }
            if ($PSCmdlet.ParameterSetName -like 'CimInstance*') {
                # The instance read again: the recording's instance of that class with its keys.
                $key = Get-InstanceKey $InputObject
                Add-Call "Get-CimInstance $key (instance)"
                $keys = $script:Shapes[$key].Keys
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
            Add-Call "Get-CimInstance $($Namespace.Replace('\', '/')): $text$(if ($Shallow) { ' (shallow)' })"
            Invoke-WqlQuery $PSCmdlet $Namespace $text $KeyOnly $Shallow $OperationTimeoutSec
        } finally { if ($traced) { Resume-MemberTrace } }
    }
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
        if (-not (Test-LocalSession $PSCmdlet $ComputerName)) { return }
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
            $class = $script:Shapes[$classes[$name]].CimClass
            if ($MethodName -and @($class.CimClassMethods.Name -like $MethodName).Count -eq 0) { continue }
            if ($PropertyName -and @($class.CimClassProperties.Name -like $PropertyName).Count -eq 0) { continue }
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
    foreach ($name in @($Arguments.Keys | Sort-Object { [VelarinFakes.WindowsNames]::Find($Declaration.In.Keys, $_) }, { $_ })) {
        # The parameter as the method declares it.
        $declared = @([VelarinFakes.WindowsNames]::Find($Declaration.In.Keys, $name) | Where-Object { $_ })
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
            if (-not (Test-LocalSession $PSCmdlet $ComputerName)) { return }
            if ($PSCmdlet.ParameterSetName -like 'ResourceUri*') { Stop-FakeCommand $PSCmdlet (New-CimFailure NotSupported '8004100c') $null $ResourceUri }
            $set = $PSCmdlet.ParameterSetName
            $onInstance = $set -like 'CimInstance*' -or $set -like 'Query*'
            $key = if ($set -like 'CimInstance*') { Get-InstanceKey $InputObject }
            elseif ($set -like 'CimClass*') { Get-DocumentedKey "$($CimClass.CimSystemProperties.Namespace):$($CimClass.CimClassName)" }
            elseif ($set -like 'ClassName*') { Get-DocumentedKey (Get-ClassKey $Namespace $ClassName) }
            if ($set -like 'Query*') {
                if ($QueryDialect -ne 'WQL') { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotSupported) 'HRESULT 0x8004100c') }
                $targets = @(Invoke-WqlQuery $PSCmdlet $Namespace $Query $false $false)
                if ($targets.Count -eq 0) { return }
                $key = Get-InstanceKey $targets[0]
            } else { $targets = @($key) }
            # The method as WMI names it.
            $methods = $script:Table.Methods[$key]
            $method = if ($methods) { [VelarinFakes.WindowsNames]::Find($methods.Keys, $MethodName) }
            $declaration = if ($method) { $methods[$method] }
            if (-not $method) { $method = $MethodName }
            if ($null -eq $declaration -and $set -like 'CimClass*') {
                $failure = [System.ArgumentException]::new("Method '$MethodName' is not found in class '$($CimClass.CimClassName)'.")
                $PSCmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new($failure, 'InvalidMethod', 'InvalidArgument', $MethodName))
            }
            $given = if ($null -eq $Arguments) { @{} } else { $Arguments }
            $converted = if ($declaration) { ConvertTo-MethodArguments $PSCmdlet $given $declaration $method $key } else { $given }
            $described = @($converted.Keys | ForEach-Object { '{0}={1}:{2}' -f $_, $converted[$_], $(if ($null -eq $converted[$_]) { 'null' } else { $converted[$_].GetType().Name }) }) -join ' '
            foreach ($target in $targets) {
                if (-not $PSCmdlet.ShouldProcess("$target", "Invoke-CimMethod: $MethodName")) { continue }
                Add-Call ("Invoke-CimMethod $method $described")
                if ($null -eq $declaration -or -not $script:Machine.Cim.Contains($key)) {
                    Write-FakeError $PSCmdlet (New-CimFailure MethodNotFound '80041055') $null $MethodName
                    continue
                }
                if (-not $onInstance) {
                    # The lighting methods are the instance's: a call on the class is refused.
                    Write-FakeError $PSCmdlet (New-CimFailure InvalidMethodParameters '8004102f') $null $MethodName
                    continue
                }
                Invoke-LenovoMethod $PSCmdlet $method $converted $declaration
            }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}
