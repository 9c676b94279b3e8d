# The manifest of the fakes' module, so that PowerShell's module auto-loading finds its commands
# (they are defined in the files WindowsFakes.psm1 dot-sources).
@{
    RootModule = 'WindowsFakes.psm1'
    ModuleVersion = '1.0'
    GUID = '6f0b7a52-3d1e-4c55-9a43-0c3c2f1e7d10'
    FunctionsToExport = @(
        'Get-CimInstance', 'Get-CimClass', 'Invoke-CimMethod', 'Get-WinEvent', 'Get-ChildItem', 'Get-ItemProperty', 'Test-Path', 'Join-Path',
        'Get-PhysicalDisk', 'Get-StorageReliabilityCounter', 'Add-Type', 'Fail', 'Use-Machine', 'Get-FakeCalls', 'Test-StandIn',
        'Enable-MemberTraceMarks', 'Resume-MemberTrace', 'Suspend-MemberTrace', 'Invoke-RegistryKeyMethod'
    )
    CmdletsToExport = @()
    VariablesToExport = @()
    AliasesToExport = @()
}
