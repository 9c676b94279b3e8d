# What the two scripts of assets/ use of Windows PowerShell 5.1 (Windows 10 and 11): the commands
# they call, with every parameter each one has there, as its reference documentation for that
# version lists them (syntax sections, all parameter sets; the Storage module's for Windows Server
# 2019 / Windows 10), and the .NET types they name, with the static members they use. PowerShell 7
# has more (ConvertTo-Json -EscapeHandling, ForEach-Object -Parallel, Join-Path
# -AdditionalChildPath, the [uint] type accelerator, [Math]::Clamp and others), which the product's
# Windows PowerShell would refuse. A script that uses anything else needs its entry here first,
# taken from that documentation.
@{
    # The modules of those commands in Windows PowerShell 5.1 on Windows 10 and 11, with their version
    # there (what a #requires -Modules is checked against).
    Modules = @{
        'CimCmdlets' = '1.0.0.0'
        'Microsoft.PowerShell.Diagnostics' = '3.0.0.0'
        'Microsoft.PowerShell.Management' = '3.1.0.0'
        'Microsoft.PowerShell.Security' = '3.0.0.0'
        'Microsoft.PowerShell.Utility' = '3.1.0.0'
        'Storage' = '2.0.0.0'
    }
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
        # A cmdlet of the Storage module's CDXML: every one has -CimSession, -ThrottleLimit and -AsJob
        # (the reference leaves the last two out of its syntax).
        'Get-PhysicalDisk' = @(
            'AsJob', 'CanPool', 'CimSession', 'Description', 'FriendlyName', 'HasAllocations', 'HealthStatus', 'InputObject',
            'Manufacturer', 'Model', 'NoRedundancy', 'ObjectId', 'PhysicallyConnected', 'SelectedForUse', 'SerialNumber',
            'StorageEnclosure', 'StorageNode', 'StoragePool', 'StorageSubsystem', 'ThrottleLimit', 'UniqueId', 'Usage',
            'VirtualDisk', 'VirtualRangeMax', 'VirtualRangeMin'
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
    # The parameters that 5.1 refuses an empty string, an empty list or null at binding ("Cannot
    # bind argument to parameter"), where PowerShell 7 takes them (Test-Path then says False).
    EmptyRefused = @{
        'Test-Path' = @('LiteralPath', 'Path')
    }
    # By the name the scripts write them: the type accelerators of Windows PowerShell 5.1
    # (about_Type_Accelerators; [ordered] is syntax of 3.0 and later), then .NET Framework 4.5 types,
    # which 5.1 also finds without their System. prefix. Arrays of them are allowed too. Types that a
    # script compiles itself with Add-Type are its own. Each .NET type lists every public static
    # member that the reference assemblies of .NET Framework 4.8 give it (mscorlib, System).
    Types = @{
        'bool' = @()
        'byte' = @()
        'char' = @()
        'double' = @()
        'int' = @()
        'int32' = @()
        'int64' = @()
        'long' = @()
        'ordered' = @()
        'ref' = @()
        'regex' = @(
            'CacheSize', 'CompileToAssembly', 'Escape', 'InfiniteMatchTimeout', 'IsMatch', 'Match', 'Matches',
            'Replace', 'Split', 'Unescape'
        )
        'string' = @(
            'Compare', 'CompareOrdinal', 'Concat', 'Copy', 'Empty', 'Equals', 'Format', 'Intern', 'IsInterned',
            'IsNullOrEmpty', 'IsNullOrWhiteSpace', 'Join'
        )
        'uint32' = @()
        'uint64' = @()
        'ValidateSet' = @()
        'BitConverter' = @(
            'DoubleToInt64Bits', 'GetBytes', 'Int64BitsToDouble', 'IsLittleEndian', 'ToBoolean', 'ToChar', 'ToDouble',
            'ToInt16', 'ToInt32', 'ToInt64', 'ToSingle', 'ToString', 'ToUInt16', 'ToUInt32', 'ToUInt64'
        )
        'Console' = @(
            'BackgroundColor', 'Beep', 'BufferHeight', 'BufferWidth', 'CancelKeyPress', 'CapsLock', 'Clear',
            'CursorLeft', 'CursorSize', 'CursorTop', 'CursorVisible', 'Error', 'ForegroundColor', 'In', 'InputEncoding',
            'IsErrorRedirected', 'IsInputRedirected', 'IsOutputRedirected', 'KeyAvailable', 'LargestWindowHeight',
            'LargestWindowWidth', 'MoveBufferArea', 'NumberLock', 'OpenStandardError', 'OpenStandardInput',
            'OpenStandardOutput', 'Out', 'OutputEncoding', 'Read', 'ReadKey', 'ReadLine', 'ResetColor', 'SetBufferSize',
            'SetCursorPosition', 'SetError', 'SetIn', 'SetOut', 'SetWindowPosition', 'SetWindowSize', 'Title',
            'TreatControlCAsInput', 'WindowHeight', 'WindowLeft', 'WindowTop', 'WindowWidth', 'Write', 'WriteLine'
        )
        'Environment' = @(
            'CommandLine', 'CurrentDirectory', 'CurrentManagedThreadId', 'Exit', 'ExitCode',
            'ExpandEnvironmentVariables', 'FailFast', 'GetCommandLineArgs', 'GetEnvironmentVariable',
            'GetEnvironmentVariables', 'GetFolderPath', 'GetLogicalDrives', 'HasShutdownStarted',
            'Is64BitOperatingSystem', 'Is64BitProcess', 'MachineName', 'NewLine', 'OSVersion', 'ProcessorCount',
            'SetEnvironmentVariable', 'StackTrace', 'SystemDirectory', 'SystemPageSize', 'TickCount', 'UserDomainName',
            'UserInteractive', 'UserName', 'Version', 'WorkingSet'
        )
        'Globalization.CultureInfo' = @(
            'CreateSpecificCulture', 'CurrentCulture', 'CurrentUICulture', 'DefaultThreadCurrentCulture',
            'DefaultThreadCurrentUICulture', 'GetCultureInfo', 'GetCultureInfoByIetfLanguageTag', 'GetCultures',
            'InstalledUICulture', 'InvariantCulture', 'ReadOnly'
        )
        'Math' = @(
            'Abs', 'Acos', 'Asin', 'Atan', 'Atan2', 'BigMul', 'Ceiling', 'Cos', 'Cosh', 'DivRem', 'E', 'Exp', 'Floor',
            'IEEERemainder', 'Log', 'Log10', 'Max', 'Min', 'PI', 'Pow', 'Round', 'Sign', 'Sin', 'Sinh', 'Sqrt', 'Tan',
            'Tanh', 'Truncate'
        )
        'MidpointRounding' = @('AwayFromZero', 'ToEven')
        'StringComparison' = @(
            'CurrentCulture', 'CurrentCultureIgnoreCase', 'InvariantCulture', 'InvariantCultureIgnoreCase', 'Ordinal',
            'OrdinalIgnoreCase'
        )
        'Microsoft.Management.Infrastructure.CimException' = @()
        'System.Management.Automation.MethodInvocationException' = @()
    }
}
