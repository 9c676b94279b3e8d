# The commands that the two scripts of assets/ call, with every parameter each one has in Windows
# PowerShell 5.1 (Windows 10 and 11), as its reference documentation for that version lists them
# (syntax sections, all parameter sets; the Storage module's for Windows Server 2019 / Windows 10).
# PowerShell 7 has more for some of them (ConvertTo-Json -EscapeHandling, ForEach-Object -Parallel,
# Join-Path -AdditionalChildPath, Select-Object -SkipIndex and others), which the product's Windows
# PowerShell would refuse. A script that calls another command needs its entry here first, taken
# from that documentation.
@{
    # Taken by every cmdlet and advanced function of Windows PowerShell 5.1.
    CommonParameters = @(
        'Debug', 'ErrorAction', 'ErrorVariable', 'InformationAction', 'InformationVariable', 'OutVariable',
        'OutBuffer', 'PipelineVariable', 'Verbose', 'WarningAction', 'WarningVariable'
    )
    Commands = @{
        'Add-Type' = @(
            'AssemblyName', 'CodeDomProvider', 'CompilerParameters', 'IgnoreWarnings', 'Language', 'LiteralPath',
            'MemberDefinition', 'Name', 'Namespace', 'OutputAssembly', 'OutputType', 'PassThru', 'Path',
            'ReferencedAssemblies', 'TypeDefinition', 'UsingNamespace'
        )
        'ConvertTo-Json' = @('Compress', 'Depth', 'InputObject')
        'ForEach-Object' = @(
            'ArgumentList', 'Begin', 'Confirm', 'End', 'InputObject', 'MemberName', 'Process', 'RemainingScripts', 'WhatIf'
        )
        'Get-ChildItem' = @(
            'Attributes', 'Depth', 'Directory', 'Exclude', 'File', 'Filter', 'Force', 'Hidden', 'Include', 'LiteralPath',
            'Name', 'Path', 'ReadOnly', 'Recurse', 'System', 'UseTransaction'
        )
        'Get-CimClass' = @(
            'CimSession', 'ClassName', 'ComputerName', 'MethodName', 'Namespace', 'OperationTimeoutSec', 'PropertyName',
            'QualifierName'
        )
        'Get-CimInstance' = @(
            'CimSession', 'ClassName', 'ComputerName', 'Filter', 'InputObject', 'KeyOnly', 'Namespace',
            'OperationTimeoutSec', 'Property', 'Query', 'QueryDialect', 'ResourceUri', 'Shallow'
        )
        'Get-Date' = @(
            'Date', 'Day', 'DisplayHint', 'Format', 'Hour', 'Millisecond', 'Minute', 'Month', 'Second', 'UFormat', 'Year'
        )
        'Get-ItemProperty' = @('Credential', 'Exclude', 'Filter', 'Include', 'LiteralPath', 'Name', 'Path', 'UseTransaction')
        'Get-PhysicalDisk' = @(
            'CanPool', 'CimSession', 'Description', 'FriendlyName', 'HasAllocations', 'HealthStatus', 'InputObject',
            'Manufacturer', 'Model', 'NoRedundancy', 'ObjectId', 'PhysicallyConnected', 'SelectedForUse', 'SerialNumber',
            'StorageEnclosure', 'StorageNode', 'StoragePool', 'StorageSubsystem', 'UniqueId', 'Usage', 'VirtualDisk',
            'VirtualRangeMax', 'VirtualRangeMin'
        )
        'Get-StorageReliabilityCounter' = @('AsJob', 'CimSession', 'Disk', 'PhysicalDisk', 'ThrottleLimit')
        'Get-WinEvent' = @(
            'ComputerName', 'Credential', 'FilterHashtable', 'FilterXml', 'FilterXPath', 'Force', 'ListLog', 'ListProvider',
            'LogName', 'MaxEvents', 'Oldest', 'Path', 'ProviderName'
        )
        'Invoke-CimMethod' = @(
            'Arguments', 'CimClass', 'CimSession', 'ClassName', 'ComputerName', 'Confirm', 'InputObject', 'MethodName',
            'Namespace', 'OperationTimeoutSec', 'Query', 'QueryDialect', 'ResourceUri', 'WhatIf'
        )
        'Join-Path' = @('ChildPath', 'Credential', 'Path', 'Resolve', 'UseTransaction')
        'New-Object' = @('ArgumentList', 'ComObject', 'Property', 'Strict', 'TypeName')
        'Select-Object' = @(
            'ExcludeProperty', 'ExpandProperty', 'First', 'Index', 'InputObject', 'Last', 'Property', 'Skip', 'SkipLast',
            'Unique', 'Wait'
        )
        'Test-Path' = @(
            'Credential', 'Exclude', 'Filter', 'Include', 'IsValid', 'LiteralPath', 'NewerThan', 'OlderThan', 'Path',
            'PathType', 'UseTransaction'
        )
        'Where-Object' = @(
            'CContains', 'CEQ', 'CGE', 'CGT', 'CIn', 'CLE', 'CLike', 'CLT', 'CMatch', 'CNE', 'CNotContains', 'CNotIn',
            'CNotLike', 'CNotMatch', 'Contains', 'EQ', 'FilterScript', 'GE', 'GT', 'In', 'InputObject', 'Is', 'IsNot', 'LE',
            'Like', 'LT', 'Match', 'NE', 'NotContains', 'NotIn', 'NotLike', 'NotMatch', 'Property', 'Value'
        )
    }
}
