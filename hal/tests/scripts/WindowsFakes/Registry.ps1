# The registry provider's stand-ins (dot-sourced by WindowsFakes.psm1): Get-ChildItem,
# Get-ItemProperty and Test-Path with the parameters of Windows PowerShell 5.1's, on the recorded
# display-adapter class key and its ancestors. A path is resolved as the provider resolves it: a
# drive (HKLM:, HKCU:, with or without a separator after the colon) or the provider's own prefix
# (Registry::, Microsoft.PowerShell.Core\Registry::) with a hive's full or short name, either
# separator, repeated or trailing separators, any case; wildcards with -Path, none with
# -LiteralPath. A path of another provider goes to the real command. A key comes back with the
# members a RegistryKey has (its values read with GetValue, its kinds with GetValueKind...) and the
# notes the provider adds (PSPath, Property...).

$script:DisplayClassPath = @('HKEY_LOCAL_MACHINE', 'SYSTEM', 'CurrentControlSet', 'Control', 'Class', '{4d36e968-e325-11ce-bfc1-08002be10318}')
$script:Hives = [ordered]@{
    HKEY_LOCAL_MACHINE = 'HKLM'; HKEY_CURRENT_USER = 'HKCU'; HKEY_CLASSES_ROOT = 'HKCR'; HKEY_USERS = 'HKU'; HKEY_CURRENT_CONFIG = 'HKCC'
}
$script:Drives = @{ HKLM = 'HKEY_LOCAL_MACHINE'; HKCU = 'HKEY_CURRENT_USER' }
$script:ProviderName = 'Microsoft.PowerShell.Core\Registry'

function New-RegistryNode([string]$Name) {
    return @{ Name = $Name; Values = [System.Collections.Specialized.OrderedDictionary]::new([VelarinFakes.WindowsNames]::Comparer)
        Children = [System.Collections.Specialized.OrderedDictionary]::new([VelarinFakes.WindowsNames]::Comparer); Failure = $null
    }
}

function ConvertTo-RegistryValue([System.Collections.IDictionary]$Value) {
    if ($Value.Count -ne 1) { throw 'recording: a registry value is one of String, ExpandString, MultiString, DWord, QWord, Binary' }
    $kind = @($Value.Keys)[0]
    $data = switch ($kind) {
        'String' { [string]$Value.String }
        'ExpandString' { [string]$Value.ExpandString }
        'MultiString' { , [string[]]$Value.MultiString }
        'DWord' { [int]$Value.DWord }
        'QWord' { [long]$Value.QWord }
        'Binary' { , [byte[]]$Value.Binary }
        default { throw "recording: unknown registry value kind $kind" }
    }
    return @{ Kind = [Microsoft.Win32.RegistryValueKind]$kind; Data = $data }
}

# The recorded keys under the display-adapter class key, with its ancestors and the hives.
function ConvertTo-RegistryTree($Recorded) {
    $root = New-RegistryNode ''
    foreach ($hive in $script:Hives.Keys) { $root.Children[$hive] = New-RegistryNode $hive }
    $node = $root
    foreach ($name in $script:DisplayClassPath) {
        if (-not $node.Children.Contains($name)) { $node.Children[$name] = New-RegistryNode $name }
        $node = $node.Children[$name]
    }
    if (Test-Failure $Recorded) { $node.Failure = $Recorded; return $root }
    foreach ($name in $Recorded.Keys) {
        $child = New-RegistryNode $name
        $key = $Recorded[$name]
        if (Test-Failure $key) { $child.Failure = $key }
        else { foreach ($valueName in $key.Keys) { $child.Values[$valueName] = ConvertTo-RegistryValue $key[$valueName] } }
        $node.Children[$name] = $child
    }
    return $root
}

# A path of the registry provider as its segments from the hive (the hive's full name first), or
# $null for a path of another provider.
function Split-RegistryPath([string]$Path) {
    $separators = [char[]]'\/'
    $none = [StringSplitOptions]::RemoveEmptyEntries
    $colon = $Path.IndexOf(':')
    if ($colon -lt 0) { return $null }
    if ($Path.StartsWith('Registry::', [StringComparison]::OrdinalIgnoreCase) -or
        $Path.StartsWith('Microsoft.PowerShell.Core\Registry::', [StringComparison]::OrdinalIgnoreCase)) {
        $segments = $Path.Substring($Path.IndexOf('::') + 2).Split($separators, $none)
        if ($segments.Count -eq 0) { return , @() }
        foreach ($hive in $script:Hives.Keys) {
            if ([VelarinFakes.WindowsNames]::Same($segments[0], $hive) -or [VelarinFakes.WindowsNames]::Same($segments[0], $script:Hives[$hive])) { $segments[0] = $hive }
        }
    } else {
        $drive = $script:Drives[$Path.Substring(0, $colon)]
        if ($null -eq $drive) { return $null }
        $segments = @($drive) + $Path.Substring($colon + 1).Split($separators, $none)
    }
    # The provider's own reading of . and ..
    $resolved = [System.Collections.Generic.List[string]]::new()
    foreach ($s in $segments) {
        if ($s -eq '.') { continue }
        if ($s -eq '..') { if ($resolved.Count -gt 1) { $resolved.RemoveAt($resolved.Count - 1) }; continue }
        $resolved.Add($s)
    }
    return , $resolved.ToArray()
}

# The keys a path names: @{ Node; Names (its path, each segment as written, or as the key is named
# where a wildcard matched it) }. With wildcards (not with -LiteralPath) a segment matches any key
# whose name it matches; names are compared without regard to case.
function Resolve-RegistryKeys([string[]]$Segments, [bool]$Literal) {
    $found = @(@{ Node = $script:Machine.Registry; Names = @() })
    foreach ($segment in $Segments) {
        $wild = -not $Literal -and [WildcardPattern]::ContainsWildcardCharacters($segment)
        $pattern = if ($wild) { [WildcardPattern]::new($segment, [System.Management.Automation.WildcardOptions]::IgnoreCase) }
        $found = @(foreach ($f in $found) {
            if ($null -ne $f.Node.Failure) { continue }
            if (-not $wild) {
                # The children are an ordered dictionary, its keys compared without regard to case.
                $child = $f.Node.Children[$segment]
                if ($null -ne $child) { @{ Node = $child; Names = $f.Names + $segment } }
                continue
            }
            foreach ($name in $f.Node.Children.Keys) {
                if ($pattern.IsMatch($name)) { @{ Node = $f.Node.Children[$name]; Names = $f.Names + $name } }
            }
        })
    }
    return $found
}

# A key as the provider gives it: a RegistryKey (with its members) and the provider's notes.
function New-RegistryKey($Node, [string[]]$Names) {
    $name = $Names -join '\'
    $parent = ($Names | Select-Object -SkipLast 1) -join '\'
    $drive = $script:Hives[$Names[0]]
    $values = $Node.Values
    $key = New-StandIn ([ordered]@{
            Name = $name
            SubKeyCount = $Node.Children.Count
            ValueCount = $values.Count
            View = [Microsoft.Win32.RegistryView]::Default
            Handle = $null
            Property = [string[]]@($values.Keys)
            PSPath = "$script:ProviderName::$name"
            PSParentPath = $(if ($Names.Count -gt 1) { "$script:ProviderName::$parent" } else { '' })
            PSChildName = $Names[-1]
            PSDrive = $(if ($script:Drives.ContainsKey($drive)) { $drive })
            PSProvider = $script:ProviderName
            PSIsContainer = $true
        }) 'Microsoft.Win32.RegistryKey', 'System.MarshalByRefObject'
    $script:KeyNodes.Add($key, @{ Node = $Node; Names = $Names })
    return $key
}

# The methods of a RegistryKey that the stand-in has (those that write fail: the provider opens
# keys to read), and the key each stand-in is.
$script:RegistryKeyMethods = [ordered]@{
    GetValue = { Invoke-RegistryKeyMethod $this GetValue $args }
    GetValueNames = { Invoke-RegistryKeyMethod $this GetValueNames $args }
    GetValueKind = { Invoke-RegistryKeyMethod $this GetValueKind $args }
    GetSubKeyNames = { Invoke-RegistryKeyMethod $this GetSubKeyNames $args }
    OpenSubKey = { Invoke-RegistryKeyMethod $this OpenSubKey $args }
    Close = { Invoke-RegistryKeyMethod $this Close $args }
    Dispose = { Invoke-RegistryKeyMethod $this Dispose $args }
    Flush = { Invoke-RegistryKeyMethod $this Flush $args }
    ToString = { Invoke-RegistryKeyMethod $this ToString $args }
    SetValue = { Invoke-RegistryKeyMethod $this SetValue $args }
    DeleteValue = { Invoke-RegistryKeyMethod $this DeleteValue $args }
    CreateSubKey = { Invoke-RegistryKeyMethod $this CreateSubKey $args }
    DeleteSubKey = { Invoke-RegistryKeyMethod $this DeleteSubKey $args }
    DeleteSubKeyTree = { Invoke-RegistryKeyMethod $this DeleteSubKeyTree $args }
}
$script:KeyNodes = [System.Runtime.CompilerServices.ConditionalWeakTable[object, object]]::new()
# Members of the type name, so that every stand-in key has them (no real RegistryKey exists here;
# type data runs them outside the module, which exports Invoke-RegistryKeyMethod for them).
foreach ($m in $script:RegistryKeyMethods.Keys) {
    Update-TypeData -TypeName 'Microsoft.Win32.RegistryKey' -MemberType ScriptMethod -MemberName $m -Value $script:RegistryKeyMethods[$m] -Force
}

function Invoke-RegistryKeyMethod($Key, [string]$Method, [object[]]$Arguments) {
    $traced = Suspend-MemberTrace
    try {
        $entry = $null
        if (-not $script:KeyNodes.TryGetValue($Key, [ref]$entry)) { throw 'not a registry key of the fakes' }
        $values = $entry.Node.Values
        $found = $null
        if ($Method -in 'GetValue', 'GetValueKind') { $found = $values[[string]$Arguments[0]] }
        switch ($Method) {
            'GetValue' {
                if ($null -eq $found) { return $Arguments[1] }
                if ($found.Kind -eq 'ExpandString' -and [string]$Arguments[2] -ne 'DoNotExpandEnvironmentNames') { return Expand-WindowsEnvironment $found.Data }
                return , $found.Data
            }
            'GetValueKind' {
                if ($null -eq $found) { throw [System.IO.IOException]::new('The system cannot find the file specified.') }
                return $found.Kind
            }
            'GetValueNames' { return , [string[]]@($values.Keys) }
            'GetSubKeyNames' { return , [string[]]@($entry.Node.Children.Keys) }
            'OpenSubKey' {
                if ($Arguments.Count -gt 1 -and $Arguments[1] -eq $true) { throw [System.Security.SecurityException]::new((Get-FakeText RegistryDenied)) }
                $child = @(Resolve-RegistryKeys ([string[]]@($entry.Names) + @([string]$Arguments[0] -split '\\' | Where-Object { $_ })) $true)
                if ($child.Count -eq 0) { return $null }
                if ($null -ne $child[0].Node.Failure) { throw [System.Security.SecurityException]::new((Get-FakeText RegistryDenied)) }
                return New-RegistryKey $child[0].Node $child[0].Names
            }
            'ToString' { return $entry.Names -join '\' }
            { $_ -in 'Close', 'Dispose', 'Flush' } { return }
        }
        throw [System.UnauthorizedAccessException]::new((Get-FakeText RegistryReadOnly))
    } finally { if ($traced) { Resume-MemberTrace } }
}

# What Get-ItemProperty gives for a key: its values, typed, and the provider's notes.
function New-RegistryValues($Node, [string[]]$Names, [string[]]$Wanted, $Cmdlet, [string]$Shown) {
    $item = [ordered]@{}
    foreach ($n in $Node.Values.Keys) {
        if ($Wanted -and @($Wanted | Where-Object { $n -like $_ }).Count -eq 0) { continue }
        # The provider reads a value as RegistryKey.GetValue does: an expandable string expanded.
        $value = $Node.Values[$n]
        $item[$n] = $value.Data
        if ($value.Kind -eq 'ExpandString') { $item[$n] = Expand-WindowsEnvironment $value.Data }
    }
    foreach ($w in $Wanted) {
        if ([WildcardPattern]::ContainsWildcardCharacters($w) -or $Node.Values.Contains($w)) { continue }
        Write-FakeError $Cmdlet (Fail (Get-FakeText PropertyNotFound $w ($Names -join '\')) 'System.Management.Automation.PSArgumentException,Microsoft.PowerShell.Commands.GetItemPropertyCommand') 'InvalidArgument' $w
    }
    if ($Wanted -and $item.Count -eq 0) { return }
    $item.PSPath = "$script:ProviderName::$($Names -join '\')"
    $item.PSParentPath = "$script:ProviderName::$(($Names | Select-Object -SkipLast 1) -join '\')"
    $item.PSChildName = $Names[-1]
    $drive = $script:Hives[$Names[0]]
    $item.PSDrive = $(if ($script:Drives.ContainsKey($drive)) { $drive })
    $item.PSProvider = $script:ProviderName
    return [pscustomobject]$item
}

# The caller's error preference for a real command run from here (a module keeps its own).
function Get-CallerPreference($Cmdlet) {
    if ($Cmdlet.MyInvocation.BoundParameters.ContainsKey('ErrorAction')) { return $Cmdlet.MyInvocation.BoundParameters['ErrorAction'] }
    return $Cmdlet.SessionState.PSVariable.GetValue('ErrorActionPreference')
}

# The real command, for a path of another provider, with the parameters it was given; a path of the
# file system (without wildcards) found as Windows finds it (Names.cs).
function Invoke-RealCommand($Cmdlet, [string]$Path, [bool]$Literal) {
    if ($Literal -or -not [WildcardPattern]::ContainsWildcardCharacters($Path)) { $Path = Resolve-WindowsFilePath $Cmdlet $Path }
    $parameters = @{} + $Cmdlet.MyInvocation.BoundParameters
    $parameters.Remove('Path'); $parameters.Remove('LiteralPath')
    $parameters[$(if ($Literal) { 'LiteralPath' } else { 'Path' })] = $Path
    $ErrorActionPreference = Get-CallerPreference $Cmdlet
    & "Microsoft.PowerShell.Management\$($Cmdlet.MyInvocation.MyCommand.Name)" @parameters
}

function Stop-WithoutTransaction($Cmdlet) {
    $failure = [System.InvalidOperationException]::new((Get-FakeText NoTransaction))
    $Cmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new($failure, 'NoTransactionStarted', 'ConnectionError', $null))
}

# The parameters of the file system only (dynamic parameters there): a registry path has none.
function Assert-RegistryParameters($Cmdlet, [string[]]$Names) {
    foreach ($n in $Names) {
        if (-not $Cmdlet.MyInvocation.BoundParameters.ContainsKey($n)) { continue }
        $failure = [System.Management.Automation.ParameterBindingException]::new("A parameter cannot be found that matches parameter name '$n'.")
        $Cmdlet.ThrowTerminatingError([System.Management.Automation.ErrorRecord]::new($failure, 'NamedParameterNotFound', 'InvalidArgument', $null))
    }
}

function Write-PathNotFound($Cmdlet, [string]$Path, [string]$Command) {
    Write-FakeError $Cmdlet (Fail (Get-FakeText PathNotFound $Path) "System.Management.Automation.ItemNotFoundException,Microsoft.PowerShell.Commands.$Command") 'ObjectNotFound' $Path
}

function Get-ChildItem {
    [CmdletBinding(DefaultParameterSetName = 'Items')]
    param(
        [Parameter(ParameterSetName = 'Items', Position = 0, ValueFromPipeline, ValueFromPipelineByPropertyName)][string[]]$Path,
        [Parameter(ParameterSetName = 'LiteralItems', Mandatory, ValueFromPipelineByPropertyName)][Alias('PSPath')][string[]]$LiteralPath,
        [Parameter(Position = 1)][string]$Filter,
        [string[]]$Include,
        [string[]]$Exclude,
        [Alias('s')][switch]$Recurse,
        [uint32]$Depth,
        [switch]$Force,
        [switch]$Name,
        [switch]$UseTransaction,
        [System.Management.Automation.FlagsExpression[System.IO.FileAttributes]]$Attributes,
        [switch]$Directory,
        [switch]$File,
        [switch]$Hidden,
        [switch]$ReadOnly,
        [switch]$System
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            if ($UseTransaction) { Stop-WithoutTransaction $PSCmdlet }
            $literal = $PSCmdlet.ParameterSetName -eq 'LiteralItems'
            $paths = if ($literal) { $LiteralPath } elseif ($Path) { $Path } else { @('.') }
            foreach ($p in $paths) {
                Add-Call "Get-ChildItem $p"
                $segments = Split-RegistryPath $p
                if ($null -eq $segments) { Invoke-RealCommand $PSCmdlet $p $literal; continue }
                Assert-RegistryParameters $PSCmdlet 'Attributes', 'Directory', 'File', 'Hidden', 'ReadOnly', 'System'
                if ($Filter) { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NoFilter) 'NotSupported') 'NotImplemented' }
                $keys = @(Resolve-RegistryKeys $segments $literal)
                if ($keys.Count -eq 0) { Write-PathNotFound $PSCmdlet $p 'GetChildItemCommand'; continue }
                $levels = if ($PSBoundParameters.ContainsKey('Depth')) { [int]$Depth } elseif ($Recurse) { [int]::MaxValue } else { 0 }
                $listed = if (-not $literal -and $segments.Count -gt 0 -and [WildcardPattern]::ContainsWildcardCharacters($segments[-1])) {
                    foreach ($k in $keys) { @{ Node = $k.Node; Names = $k.Names; Base = $k.Names.Count - 1 } }
                } else { @(foreach ($k in $keys) { Get-RegistryChildren $PSCmdlet @{ Node = $k.Node; Names = $k.Names; Base = $k.Names.Count } $levels }) }
                foreach ($k in $listed) {
                    $childName = $k.Names[-1]
                    if ($Include -and @($Include | Where-Object { $childName -like $_ }).Count -eq 0) { continue }
                    if ($Exclude -and @($Exclude | Where-Object { $childName -like $_ }).Count -gt 0) { continue }
                    # -Name: each key's path from the key listed.
                    if ($Name) { ($k.Names | Select-Object -Skip $k.Base) -join '\' } else { New-RegistryKey $k.Node $k.Names }
                }
            }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}

# The subkeys of a key (and theirs, $Depth levels further down); a subkey that cannot be opened is
# not listed: an error names it, and the listing goes on.
function Get-RegistryChildren($Cmdlet, $Key, [int]$Depth) {
    if ($null -ne $Key.Node.Failure) { Write-FakeError $Cmdlet $Key.Node.Failure 'PermissionDenied' ($Key.Names -join '\'); return }
    foreach ($name in $Key.Node.Children.Keys) {
        $child = @{ Node = $Key.Node.Children[$name]; Names = $Key.Names + $name; Base = $Key.Base }
        if ($null -ne $child.Node.Failure) { Write-FakeError $Cmdlet $child.Node.Failure 'PermissionDenied' ($child.Names -join '\'); continue }
        $child
        if ($Depth -gt 0) { Get-RegistryChildren $Cmdlet $child ($Depth - 1) }
    }
}

function Get-ItemProperty {
    [CmdletBinding(DefaultParameterSetName = 'Path')]
    param(
        [Parameter(ParameterSetName = 'Path', Mandatory, Position = 0, ValueFromPipelineByPropertyName)][string[]]$Path,
        [Parameter(ParameterSetName = 'LiteralPath', Mandatory, ValueFromPipelineByPropertyName)][Alias('PSPath')][string[]]$LiteralPath,
        [Parameter(Position = 1)][Alias('PSProperty')][string[]]$Name,
        [string]$Filter,
        [string[]]$Include,
        [string[]]$Exclude,
        [System.Management.Automation.Credential()][pscredential]$Credential,
        [switch]$UseTransaction
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            if ($UseTransaction) { Stop-WithoutTransaction $PSCmdlet }
            $literal = $PSCmdlet.ParameterSetName -eq 'LiteralPath'
            foreach ($p in $(if ($literal) { $LiteralPath } else { $Path })) {
                Add-Call "Get-ItemProperty $p"
                $segments = Split-RegistryPath $p
                if ($null -eq $segments) { Invoke-RealCommand $PSCmdlet $p $literal; continue }
                if ($Filter) { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NoFilter) 'NotSupported') 'NotImplemented' }
                $keys = @(Resolve-RegistryKeys $segments $literal)
                if ($keys.Count -eq 0) { Write-PathNotFound $PSCmdlet $p 'GetItemPropertyCommand'; continue }
                foreach ($k in $keys) {
                    if ($null -ne $k.Node.Failure) { Write-FakeError $PSCmdlet $k.Node.Failure 'PermissionDenied' $p; continue }
                    New-RegistryValues $k.Node $k.Names $Name $PSCmdlet $p
                }
            }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}

function Test-Path {
    [CmdletBinding(DefaultParameterSetName = 'Path')]
    param(
        [Parameter(ParameterSetName = 'Path', Mandatory, Position = 0, ValueFromPipeline, ValueFromPipelineByPropertyName)][string[]]$Path,
        [Parameter(ParameterSetName = 'LiteralPath', Mandatory, ValueFromPipelineByPropertyName)][Alias('PSPath')][string[]]$LiteralPath,
        [string]$Filter,
        [string[]]$Include,
        [string[]]$Exclude,
        [Alias('Type')][ValidateSet('Any', 'Container', 'Leaf')][string]$PathType = 'Any',
        [switch]$IsValid,
        [System.Management.Automation.Credential()][pscredential]$Credential,
        [switch]$UseTransaction,
        [datetime]$OlderThan,
        [datetime]$NewerThan
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            if ($UseTransaction) { Stop-WithoutTransaction $PSCmdlet }
            $literal = $PSCmdlet.ParameterSetName -eq 'LiteralPath'
            foreach ($p in $(if ($literal) { $LiteralPath } else { $Path })) {
                $segments = Split-RegistryPath $p
                if ($null -eq $segments) { Invoke-RealCommand $PSCmdlet $p $literal; continue }
                Add-Call "Test-Path $p"
                Assert-RegistryParameters $PSCmdlet 'OlderThan', 'NewerThan'
                if ($IsValid) { $true; continue }
                # Keys are containers; the registry has no leaves.
                $PathType -ne 'Leaf' -and @(Resolve-RegistryKeys $segments $literal).Count -gt 0
            }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}

# Join-Path on a registry path joins as the registry provider does: one separator '\' between the
# path and the child path, whatever separators they end and begin with; -Resolve gives the keys the
# result names (wildcards allowed), as provider paths under the drive it was written with, or an
# error when there is none. A path of another provider goes to the real command.
function Join-Path {
    [CmdletBinding()]
    param(
        [Parameter(Mandatory, Position = 0, ValueFromPipeline, ValueFromPipelineByPropertyName)][Alias('PSPath')][string[]]$Path,
        [Parameter(Mandatory, Position = 1, ValueFromPipelineByPropertyName)][AllowNull()][AllowEmptyString()][string]$ChildPath,
        [switch]$Resolve,
        [System.Management.Automation.Credential()][pscredential]$Credential,
        [switch]$UseTransaction
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            if ($UseTransaction) { Stop-WithoutTransaction $PSCmdlet }
            foreach ($p in $Path) {
                if ($null -eq (Split-RegistryPath $p)) {
                    $parameters = @{} + $PSBoundParameters
                    $parameters.Path = $p
                    $ErrorActionPreference = Get-CallerPreference $PSCmdlet
                    Microsoft.PowerShell.Management\Join-Path @parameters
                    continue
                }
                $joined = if ([string]::IsNullOrEmpty($ChildPath)) { $p } else { $p.TrimEnd('\', '/') + '\' + $ChildPath.TrimStart('\', '/') }
                if (-not $Resolve) { $joined; continue }
                $keys = @(Resolve-RegistryKeys (Split-RegistryPath $joined) $false)
                if ($keys.Count -eq 0) { Write-PathNotFound $PSCmdlet $joined 'JoinPathCommand'; continue }
                $qualified = $joined.Contains('::')
                foreach ($k in $keys) {
                    $drive = $script:Hives[$k.Names[0]]
                    if ($qualified -or -not $script:Drives.ContainsKey($drive)) { "$script:ProviderName::$($k.Names -join '\')" }
                    else { "${drive}:\" + (($k.Names | Select-Object -Skip 1) -join '\') }
                }
            }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}
