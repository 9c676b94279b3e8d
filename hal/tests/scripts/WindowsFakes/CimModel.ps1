# The CIM model of the stand-ins (dot-sourced by WindowsFakes.psm1, before Cim.ps1), as Windows has
# it: the documented classes of the table (testdata/scripts/windows-classes.psd1) with their
# superclasses, each class's stand-in CimClass shared by its instances, the classes a recorded
# machine has, and the instances a WQL query gives there (a class's query gives those of the
# classes below it too, unless -Shallow). And what is local: the machine itself, reached without a
# session; a computer name, even this machine's, means a WS-Management session, which the recorded
# laptops refuse as Windows does where its WinRM service does not run (the default on a user's
# laptop).

# The namespace and class of a key of the classes' table ('root/cimv2:Win32_Processor').
function Split-ClassKey([string]$Key) {
    $at = $Key.LastIndexOf(':')
    return @{ Namespace = $Key.Substring(0, $at); Class = $Key.Substring($at + 1) }
}

function Get-ClassKey([string]$Namespace, [string]$ClassName) {
    return $Namespace.Replace('\', '/').Trim('/') + ':' + $ClassName
}

# The documented key of a class ('root\WMI:lenovo_lighting_method' is 'root/WMI:LENOVO_LIGHTING_METHOD'),
# or the key itself when the table has no such class.
function Get-DocumentedKey([string]$Key) {
    $at = $Key.LastIndexOf(':')
    if ($at -gt 0) { $Key = (Get-ClassKey $Key.Substring(0, $at) $Key.Substring($at + 1)) }
    # The shapes are keyed by the same rule for names; each holds its key as the table spells it.
    $shape = $null
    if ($script:Shapes.TryGetValue($Key, [ref]$shape)) { return $shape.Key }
    return $Key
}

# How the stand-ins of CimClass and its parts show (Instances.cs makes them): a class as
# "root/cimv2:Win32_Processor", a declaration by its name, the system properties by their type.
Update-TypeData -TypeName Microsoft.Management.Infrastructure.CimClass -MemberType ScriptMethod -MemberName ToString -Value { "$($this.CimSystemProperties.Namespace):$($this.CimClassName)" } -Force
foreach ($declaration in 'CimPropertyDeclaration', 'CimMethodDeclaration', 'CimMethodParameterDeclaration') {
    Update-TypeData -TypeName "Microsoft.Management.Infrastructure.$declaration" -MemberType ScriptMethod -MemberName ToString -Value { $this.Name } -Force
}
Update-TypeData -TypeName Microsoft.Management.Infrastructure.CimSystemProperties -MemberType ScriptMethod -MemberName ToString -Value { 'Microsoft.Management.Infrastructure.CimSystemProperties' } -Force

# The shapes of the documented classes (VelarinFakes.ClassShape): their properties, keys, type
# names and stand-in CimClass; each class's superclass key, and the classes below each one.
$script:Shapes = [System.Collections.Generic.Dictionary[string, object]]::new([VelarinFakes.WindowsNames]::Comparer)
$script:Superclass = @{}
$script:Below = @{}
function Add-ClassShape([string]$Key) {
    if ($script:Shapes.ContainsKey($Key)) { return $script:Shapes[$Key] }
    $at = $Key.LastIndexOf(':')
    $properties = $script:Table.Classes[$Key]
    $names = [string[]]@($properties.Keys | Sort-Object)
    $shape = [VelarinFakes.ClassShape]::new()
    $shape.Key = $Key
    $shape.Names = $names
    $shape.Types = [string[]]@(foreach ($n in $names) { $properties[$n] })
    if ($at -lt 0) {
        # Not a CIM class: a .NET type of Windows (an event log record).
        $shape.TypeNames = [string[]]@("System.Diagnostics.Eventing.Reader.$Key")
        $script:Shapes[$Key] = $shape
        return $shape
    }
    $split = Split-ClassKey $Key
    $super = $null
    $superName = $script:Table.Superclasses[$Key]
    if ($superName) {
        $superKey = Get-ClassKey $split.Namespace $superName
        if ($null -eq $script:Table.Classes[$superKey]) { throw "classes: the superclass $superKey of $Key is not in the table" }
        $super = Add-ClassShape $superKey
        foreach ($n in $super.Names) {
            if ($shape.IndexOf($n) -lt 0 -or $shape.Types[$shape.IndexOf($n)] -ne $super.Types[$super.IndexOf($n)]) {
                throw "classes: $Key lacks $superKey's property $n, or has it with another type"
            }
        }
        $script:Superclass[$Key] = $super.Key
    }
    $shape.Keys = [string[]]@($script:Table.Keys[$Key])
    $prefix = 'Microsoft.Management.Infrastructure.CimInstance'
    $shape.TypeNames = [string[]]@("$prefix#$($split.Namespace)/$($split.Class)", "$prefix#$($split.Class)", $prefix)
    $shape.CimClass = [VelarinFakes.CimClasses]::Create($shape, $split.Namespace, $split.Class, $script:Table.Methods[$Key], $(if ($super) { $super.CimClass }), [Environment]::MachineName)
    $shape.CimSystemProperties = $shape.CimClass.CimSystemProperties
    $script:Shapes[$Key] = $shape
    return $shape
}
foreach ($key in @($script:Table.Classes.Keys | Sort-Object)) { $null = Add-ClassShape $key }
# The classes below each one, the nearest first.
foreach ($key in @($script:Shapes.Keys | Sort-Object)) {
    $super = $script:Superclass[$key]
    while ($super) {
        if (-not $script:Below.ContainsKey($super)) { $script:Below[$super] = [System.Collections.Generic.List[string]]::new() }
        $script:Below[$super].Add($key)
        $super = $script:Superclass[$super]
    }
}

# An instance of a documented class from its recorded values.
function New-Instance([string]$Class, [System.Collections.IDictionary]$Values) {
    $shape = if ($script:Shapes.ContainsKey($Class)) { $script:Shapes[$Class] }
    if ($null -eq $shape) { throw "recording: no documented class $Class" }
    return [VelarinFakes.Recorded]::NewInstance($shape, $Values)
}

# The classes a machine has, by namespace then name (their documented keys): those it recorded an
# answer for (instances, or a failure) and the superclasses above them.
function Get-MachineClasses([System.Collections.IDictionary]$Cim) {
    $namespaces = [System.Collections.Generic.Dictionary[string, object]]::new([VelarinFakes.WindowsNames]::Comparer)
    foreach ($key in $Cim.Keys) {
        $class = $key
        while ($class) {
            $split = Split-ClassKey $class
            if (-not $namespaces.ContainsKey($split.Namespace)) {
                $namespaces[$split.Namespace] = [System.Collections.Specialized.OrderedDictionary]::new([VelarinFakes.WindowsNames]::Comparer)
            }
            $namespaces[$split.Namespace][$split.Class] = $class
            $class = $script:Superclass[$class]
        }
    }
    return $namespaces
}

# The namespaces of the machine: those of the documented classes and of the recording.
function Test-Namespace([string]$Namespace) {
    $name = $Namespace.Replace('\', '/').Trim('/')
    return $null -ne [VelarinFakes.WindowsNames]::Find($script:Namespaces, $name) -or $script:Machine.Namespaces.ContainsKey($name)
}

# The classes of a namespace that the machine has, by name.
function Get-NamespaceClasses([string]$Namespace) {
    $name = $Namespace.Replace('\', '/').Trim('/')
    if ($script:Machine.Namespaces.ContainsKey($name)) { return $script:Machine.Namespaces[$name] }
    return @{}
}

# The class key ('root/WMI:LENOVO_LIGHTING_METHOD') of an instance of the fakes.
function Get-InstanceKey($Instance) {
    $name = @($Instance.PSObject.TypeNames | Where-Object { $_ -like 'Microsoft.Management.Infrastructure.CimInstance#*/*' })[0]
    $path = $name.Substring($name.IndexOf('#') + 1)
    $at = $path.LastIndexOf('/')
    return Get-DocumentedKey ($path.Substring(0, $at) + ':' + $path.Substring($at + 1))
}

# The instances a WQL query gives in a namespace, written to the pipeline: those of the class and
# of the classes below it (unless Shallow), each of its own class; errors as WMI gives them (a
# class below that fails fails the query). Given a time-out (-OperationTimeoutSec, 0 for none), a
# class whose instances took longer than that on the recorded machine (its Seconds) ends the query
# there with the time-out's error, after the instances of the classes before it: the time-out
# bounds each wait for instances of an enumeration.
function Invoke-WqlQuery($Cmdlet, [string]$Namespace, [string]$Query, [bool]$KeyOnly, [bool]$Shallow, [uint32]$TimeoutSec) {
    if (-not (Test-Namespace $Namespace)) {
        Write-FakeError $Cmdlet (New-CimFailure InvalidNamespace '8004100e') $null $Namespace
        return
    }
    $classes = Get-NamespaceClasses $Namespace
    $properties = @{}
    foreach ($name in $classes.Keys) { $properties[$name] = $script:Shapes[$classes[$name]].Names }
    $read = [VelarinFakes.WqlQuery]::Parse($Query, $properties)
    if ($null -eq $read) {
        Write-FakeError $Cmdlet (New-CimFailure InvalidQuery '80041017') $null $Query
        return
    }
    if ($read.UnknownClass) {
        Write-FakeError $Cmdlet (New-CimFailure InvalidClass '80041010') $null $read.ClassName
        return
    }
    $queried = $classes[$read.ClassName]
    $answering = @($queried) + @(if (-not $Shallow -and $script:Below.ContainsKey($queried)) { $script:Below[$queried] })
    foreach ($key in $answering) {
        if (-not $script:Machine.Cim.Contains($key)) { continue }
        $answer = $script:Machine.Cim[$key]
        $took = 0.0
        if ($TimeoutSec -gt 0 -and $script:Machine.Seconds.TryGetValue($key, [ref]$took) -and $took -gt $TimeoutSec) {
            Write-FakeError $Cmdlet (Fail (Get-FakeText OperationTimeout) 'HRESULT 0x80338029') 'OperationTimeout' $Query
            return
        }
        if (Test-Failure $answer) { Write-FakeError $Cmdlet $answer; return }
        $shape = $script:Shapes[$key]
        foreach ($instance in $answer) {
            if (-not $read.Test($instance)) { continue }
            if ($KeyOnly) { [VelarinFakes.Recorded]::Select($instance, $shape, [string[]]@()) }
            elseif ($read.Properties.Count -gt 0) { [VelarinFakes.Recorded]::Select($instance, $shape, $read.Properties) }
            else { $instance }
        }
    }
}

# What is local is decided by the absence of a session: CimCmdlets reaches the machine itself (over
# DCOM) for no computer name and for each empty one; any other name, this machine's own and
# "localhost" included, makes it open a WS-Management session to that computer. WinRM does not run
# on a user's laptop by default, so the recorded machines refuse that connection as Windows does
# (a CimException of HRESULT 0x80338012, category ConnectionError), an error per such name.
# Returns whether the command goes on with the machine itself.
function Test-LocalSession($Cmdlet, [string[]]$ComputerName) {
    if ($null -eq $ComputerName) { return $true }
    $local = $false
    foreach ($name in $ComputerName) {
        if ([string]::IsNullOrEmpty($name)) { $local = $true; continue }
        Write-FakeError $Cmdlet (Fail (Get-FakeText WinRMUnreachable) 'HRESULT 0x80338012') 'ConnectionError' $null
    }
    return $local
}
