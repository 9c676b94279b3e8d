# The Storage module's stand-ins (dot-sourced by WindowsFakes.psm1): Get-PhysicalDisk and
# Get-StorageReliabilityCounter, with the parameter sets of the module's CDXML cmdlets in Windows
# 10 and 11. A disk is selected by its properties as the module selects it (text with wildcards,
# a value that matches no disk an error); a disk passed on must be an MSFT_PhysicalDisk instance.

$script:DiskFilters = 'UniqueId', 'ObjectId', 'FriendlyName', 'SerialNumber', 'Usage', 'Description', 'Manufacturer', 'Model', 'CanPool', 'HealthStatus'

function Get-PhysicalDisk {
    [CmdletBinding(DefaultParameterSetName = 'ByName', PositionalBinding = $false)]
    param(
        [Parameter(ParameterSetName = 'ByUniqueId', Mandatory, ValueFromPipelineByPropertyName)][Alias('Id')][string[]]$UniqueId,
        [Parameter(ParameterSetName = 'ByObjectId', Mandatory, ValueFromPipelineByPropertyName)][string[]]$ObjectId,
        [Parameter(ParameterSetName = 'ByName', Position = 0)][string[]]$FriendlyName,
        [Parameter(ParameterSetName = 'ByName', Position = 1)][string[]]$SerialNumber,
        [Parameter(ParameterSetName = 'InputObject', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_PhysicalDisk')][psobject[]]$InputObject,
        [Parameter(ParameterSetName = 'ByStorageSubsystem', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_StorageSubsystem')][psobject]$StorageSubsystem,
        [Parameter(ParameterSetName = 'ByStorageEnclosure', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_StorageEnclosure')][psobject]$StorageEnclosure,
        [Parameter(ParameterSetName = 'ByStorageNode', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_StorageNode')][psobject]$StorageNode,
        [Parameter(ParameterSetName = 'ByStorageNode')][switch]$PhysicallyConnected,
        [Parameter(ParameterSetName = 'ByStoragePool', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_StoragePool')][psobject]$StoragePool,
        [Parameter(ParameterSetName = 'ByVirtualDisk', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_VirtualDisk')][psobject]$VirtualDisk,
        [Parameter(ParameterSetName = 'ByVirtualDisk')][uint64]$VirtualRangeMin,
        [Parameter(ParameterSetName = 'ByVirtualDisk')][uint64]$VirtualRangeMax,
        [Parameter(ParameterSetName = 'ByVirtualDisk')][bool]$HasAllocations,
        [Parameter(ParameterSetName = 'ByVirtualDisk')][bool]$SelectedForUse,
        [Parameter(ParameterSetName = 'ByVirtualDisk')][switch]$NoRedundancy,
        [Parameter(ParameterSetName = 'ByUniqueId')]
        [Parameter(ParameterSetName = 'ByObjectId')]
        [Parameter(ParameterSetName = 'ByName')]
        [Parameter(ParameterSetName = 'ByStorageSubsystem')]
        [Parameter(ParameterSetName = 'ByStorageEnclosure')]
        [Parameter(ParameterSetName = 'ByStorageNode')]
        [Parameter(ParameterSetName = 'ByStoragePool')]
        [ValidateSet('Unknown', 'Auto-Select', 'Manual-Select', 'Hot Spare', 'Retired', 'Journal', 'AutoSelect', 'ManualSelect', 'HotSpare')][string[]]$Usage,
        [Parameter(ParameterSetName = 'ByUniqueId')]
        [Parameter(ParameterSetName = 'ByObjectId')]
        [Parameter(ParameterSetName = 'ByName')]
        [Parameter(ParameterSetName = 'ByStorageSubsystem')]
        [Parameter(ParameterSetName = 'ByStorageEnclosure')]
        [Parameter(ParameterSetName = 'ByStorageNode')]
        [Parameter(ParameterSetName = 'ByStoragePool')]
        [string[]]$Description,
        [Parameter(ParameterSetName = 'ByUniqueId')]
        [Parameter(ParameterSetName = 'ByObjectId')]
        [Parameter(ParameterSetName = 'ByName')]
        [Parameter(ParameterSetName = 'ByStorageSubsystem')]
        [Parameter(ParameterSetName = 'ByStorageEnclosure')]
        [Parameter(ParameterSetName = 'ByStorageNode')]
        [Parameter(ParameterSetName = 'ByStoragePool')]
        [string[]]$Manufacturer,
        [Parameter(ParameterSetName = 'ByUniqueId')]
        [Parameter(ParameterSetName = 'ByObjectId')]
        [Parameter(ParameterSetName = 'ByName')]
        [Parameter(ParameterSetName = 'ByStorageSubsystem')]
        [Parameter(ParameterSetName = 'ByStorageEnclosure')]
        [Parameter(ParameterSetName = 'ByStorageNode')]
        [Parameter(ParameterSetName = 'ByStoragePool')]
        [string[]]$Model,
        [Parameter(ParameterSetName = 'ByUniqueId')]
        [Parameter(ParameterSetName = 'ByObjectId')]
        [Parameter(ParameterSetName = 'ByName')]
        [Parameter(ParameterSetName = 'ByStorageSubsystem')]
        [Parameter(ParameterSetName = 'ByStorageEnclosure')]
        [Parameter(ParameterSetName = 'ByStorageNode')]
        [Parameter(ParameterSetName = 'ByStoragePool')]
        [bool[]]$CanPool,
        [Parameter(ParameterSetName = 'ByUniqueId')]
        [Parameter(ParameterSetName = 'ByObjectId')]
        [Parameter(ParameterSetName = 'ByName')]
        [Parameter(ParameterSetName = 'ByStorageSubsystem')]
        [Parameter(ParameterSetName = 'ByStorageEnclosure')]
        [Parameter(ParameterSetName = 'ByStorageNode')]
        [Parameter(ParameterSetName = 'ByStoragePool')]
        [ValidateSet('Healthy', 'Warning', 'Unhealthy', 'Unknown')][string[]]$HealthStatus,
        [ValidateNotNullOrEmpty()][Alias('Session')][Microsoft.Management.Infrastructure.CimSession[]]$CimSession,
        [int]$ThrottleLimit,
        [switch]$AsJob
    )
    begin {
        $traced = Suspend-MemberTrace
        try {
            Add-Call ('Get-PhysicalDisk' + ((@($PSBoundParameters.Keys | Where-Object { $_ -in $script:DiskFilters }) | ForEach-Object { " -$_ $($PSBoundParameters[$_])" }) -join ''))
            if ($AsJob) { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotRecorded 'jobs') 'NotRecorded') }
            if ($PSCmdlet.ParameterSetName -like 'ByStorage*' -or $PSCmdlet.ParameterSetName -eq 'ByVirtualDisk') {
                Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotRecorded 'storage pools, nodes, enclosures and virtual disks') 'NotRecorded')
            }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
    process {
        $traced = Suspend-MemberTrace
        try {
            if (Test-Failure $script:Machine.Disks) { Write-FakeError $PSCmdlet $script:Machine.Disks; return }
            $disks = @($script:Machine.Disks)
            if ($PSCmdlet.ParameterSetName -like 'InputObject*') {
                $ids = @($InputObject | ForEach-Object { $_.ObjectId })
                return @($disks | Where-Object { $_.ObjectId -in $ids })
            }
            foreach ($filter in $script:DiskFilters) {
                if (-not $PSBoundParameters.ContainsKey($filter)) { continue }
                $kept = [System.Collections.Generic.HashSet[object]]::new([System.Collections.Generic.ReferenceEqualityComparer]::Instance)
                foreach ($wanted in $PSBoundParameters[$filter]) {
                    $matching = @($disks | Where-Object {
                            if ($wanted -is [bool]) { $_.$filter -eq $wanted }
                            else { $null -ne $_.$filter -and ([string]$_.$filter -like $wanted -or [string]$_.$filter -eq ($wanted -replace '-|\s', '')) }
                        })
                    if ($matching.Count -eq 0 -and -not ($wanted -is [string] -and [WildcardPattern]::ContainsWildcardCharacters($wanted))) {
                        Write-FakeError $PSCmdlet (Fail (Get-FakeText NoDisk $filter $wanted) 'CmdletizationQuery_NotFound_Disk,Get-PhysicalDisk') 'ObjectNotFound' $wanted
                    }
                    foreach ($m in $matching) { $null = $kept.Add($m) }
                }
                $disks = @($disks | Where-Object { $kept.Contains($_) })
            }
            foreach ($disk in $disks) { $disk }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}

function Get-StorageReliabilityCounter {
    [CmdletBinding(DefaultParameterSetName = 'ByPhysicalDisk')]
    param(
        [Parameter(ParameterSetName = 'ByPhysicalDisk', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_PhysicalDisk')][psobject]$PhysicalDisk,
        [Parameter(ParameterSetName = 'ByDisk', Mandatory, ValueFromPipeline)]
        [PSTypeName('Microsoft.Management.Infrastructure.CimInstance#MSFT_Disk')][psobject]$Disk,
        [ValidateNotNullOrEmpty()][Alias('Session')][Microsoft.Management.Infrastructure.CimSession[]]$CimSession,
        [int]$ThrottleLimit,
        [switch]$AsJob
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            if ($AsJob) { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotRecorded 'jobs') 'NotRecorded') }
            if ($PSCmdlet.ParameterSetName -eq 'ByDisk') { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotRecorded 'MSFT_Disk') 'NotRecorded') }
            Add-Call ("Get-StorageReliabilityCounter $($PhysicalDisk.DeviceId)")
            $counter = $script:Machine.Reliability[[string]$PhysicalDisk.DeviceId]
            if (Test-Failure $counter) { Write-FakeError $PSCmdlet $counter 'PermissionDenied'; return }
            if ($null -ne $counter) { $counter }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}
