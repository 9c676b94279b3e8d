# Windows PowerShell 5.1 in the runs, for run-scripts.ps1 (dot-sourced in every process): the
# variables whose default differs there, and a proxy per command of the table that refuses what
# 5.1 refuses at binding before it runs the command (built-in or faked).

# What differs in a run of Windows PowerShell 5.1, set in the run's own scope before the script
# starts: $OutputEncoding is ASCII there; the automatic variables of PowerShell 6 and later do not
# exist (PowerShell 7's are constants, so the run's own scope holds them as nothing); native
# programs get their arguments the legacy way.
$windowsDefaults = {
    $OutputEncoding = [System.Text.ASCIIEncoding]::new()
    $ErrorView = 'NormalView'
    $PSNativeCommandArgumentPassing = 'Legacy'
    foreach ($velarinName in 'PSStyle', 'IsWindows', 'IsLinux', 'IsMacOS', 'IsCoreCLR', 'EnabledExperimentalFeatures', 'PSNativeCommandUseErrorActionPreference') {
        New-Variable -Name $velarinName -Value $null -Force -ErrorAction Ignore  # some are in every scope
    }
    foreach ($velarinProxy in $windowsProxies.GetEnumerator()) { Set-Item -LiteralPath "function:local:$($velarinProxy.Key)" -Value $velarinProxy.Value }
    Remove-Variable -Name velarinName, velarinProxy
}

# The commands of the table, as Windows PowerShell 5.1 binds them: each, built-in or faked, is
# called through a proxy that refuses a parameter 5.1 does not have (named, abbreviated or
# splatted: the binder has resolved it by then; PowerShell 7's own common parameters too) and an
# argument 5.1 refuses at binding, then runs the command itself. Each refusal is also noted for
# the run's .refused file.
$refusals = [System.Collections.Generic.List[string]]::new()
function Get-WindowsBindingRefusal([string]$Command, [System.Collections.IDictionary]$Bound) {
    foreach ($parameter in $Bound.Keys) {
        $value = $Bound[$parameter]
        if ($windowsCommands.Commands[$Command] -notcontains $parameter -and $windowsCommands.CommonParameters -notcontains $parameter) {
            $message = "A parameter cannot be found that matches parameter name '$parameter'."
            $id = 'NamedParameterNotFound'
        } elseif ($windowsCommands.EmptyRefused[$Command] -contains $parameter -and
            ($null -eq $value -or ($value -is [string] -and $value.Length -eq 0) -or (@($value).Count -eq 0) -or (@($value) -contains ''))) {
            $message = "Cannot bind argument to parameter '$parameter' because it is an empty string or null."
            $id = 'ParameterArgumentValidationErrorEmptyStringNotAllowed'
        } else { continue }
        $refusals.Add("$Command -${parameter}: $message")
        return [System.Management.Automation.ErrorRecord]::new(
            [System.Management.Automation.ParameterBindingException]::new($message), "$id,$Command", 'InvalidArgument', $null)
    }
    return $null
}
$windowsProxies = @{}
if ($Batch) {
    foreach ($name in $windowsCommands.Commands.Keys) {
        # A fake stands in for the Windows-only ones and the registry reads: the proxy runs it by
        # its module's name (its own name is the proxy's).
        $command = Get-Command -Name $name -CommandType Function -ErrorAction SilentlyContinue
        if ($null -eq $command) { $command = Get-Command -Name $name -CommandType Cmdlet -ErrorAction SilentlyContinue }
        if ($null -eq $command) { continue }
        # The parameters refused empty are taken by the proxy, so that its own check notes them.
        $metadata = [System.Management.Automation.CommandMetadata]::new($command)
        foreach ($p in $windowsCommands.EmptyRefused[$name]) {
            foreach ($allow in [AllowNull]::new(), [AllowEmptyString]::new(), [AllowEmptyCollection]::new()) { $metadata.Parameters[$p].Attributes.Add($allow) }
        }
        $proxy = [System.Management.Automation.ProxyCommand]::Create($metadata)
        if ($command.CommandType -eq 'Function') {
            $proxy = $proxy.Replace("GetCommand('$name',", "GetCommand('$($command.ModuleName)\$name',")
        }
        $check = "begin`n{`n    `$refusal = Get-WindowsBindingRefusal '$name' `$PSBoundParameters`n    if (`$null -ne `$refusal) { `$PSCmdlet.ThrowTerminatingError(`$refusal) }"
        $proxy = $proxy -replace '(?m)^begin\r?\n\{', $check
        # What reaches ConvertTo-Json, as 5.1 writes it (windows-engine.ps1).
        if ($name -eq 'ConvertTo-Json') { $proxy = $proxy -replace '(?m)^process\r?\n\{', "process`n{`n    Test-Windows51Json `$PSBoundParameters" }
        $windowsProxies[$name] = [scriptblock]::Create($proxy)
    }
}

# The proxies on calls that PowerShell 7 takes and 5.1 refuses, beside one that both take:
# binding-planted.txt.
function Write-BindingPlanted {
    $refusals.Clear()
    & {
        . $windowsDefaults
        $options = @{ InputObject = 1; Compress = $true; EscapeHandling = 'Default' }
        $quiet = @{ ClassName = 'Win32_Battery'; ProgressAction = 'SilentlyContinue' }
        foreach ($planted in { ConvertTo-Json @options }, { Test-Path -LiteralPath '' }, { Join-Path -Path 'a' -ChildPath 'b' },
            { Get-CimInstance @quiet }) {
            try { $null = & $planted } catch { }
        }
    }
    Write-Text ([System.IO.Path]::Combine($Out, 'binding-planted.txt')) (($refusals | ForEach-Object { "$_`n" }) -join '')
}
