# The Get-WinEvent stand-in (dot-sourced by WindowsFakes.psm1), with the parameter sets of Windows
# PowerShell 5.1's. Every way of asking becomes the structured query Windows reads: a hash filter is
# turned into the one 5.1 builds from it (each value written with its ToString(), an array as "or",
# an unknown key as 5.1's malformed named-data predicate), -LogName/-ProviderName with -FilterXPath
# into a query of those logs, -FilterXml taken as written. The query is then read with the XPath
# subset of the event log (EventQuery.cs): what falls outside it, "Level=Error" say, is an invalid
# query, and each recorded event is matched against it as the event log matches its XML.
#
# The recordings were made on $EventClock (local time): an event's age is its distance from that
# moment, so that a script's "last seven days" from its own clock select the same events today.

$script:EventClock = [datetime]::new(2026, 11, 22, 0, 0, 0, [DateTimeKind]::Local)
$script:EventLogs = @('Application', 'Security', 'Setup', 'System', 'Windows PowerShell')
# EventLogClassic: what the events of the classic logs carry.
$script:ClassicKeywords = 0x80000000000000

# ---- The query 5.1 builds from a hash filter --------------------------------------------------

# A value as 5.1 writes it into the query: its own ToString() (the culture's, for a number).
function Get-HashText($Value) { return $Value.ToString() }

# One key's part of the XPath, as 5.1 writes it; $null when 5.1 leaves it out (its error written).
function Get-HashPredicate($Cmdlet, [string]$Key, $Value, [hashtable]$Hash) {
    $template = switch ($Key.ToLowerInvariant()) {
        'id' { '(System/EventID={0})' }
        'level' { '(System/Level={0})' }
        'data' { "(EventData/Data='{0}')" }
    }
    if ($template) {
        if ($Value -isnot [Array]) { return $template.Replace('{0}', $Value.ToString()) }
        return '(' + (@(foreach ($v in $Value) { $template.Replace('{0}', $v.ToString()) }) -join ' or ') + ')'
    }
    switch ($Key.ToLowerInvariant()) {
        { $_ -in 'logname', 'path', 'providername' } { return $null }
        'keywords' {
            $mask = [long]0
            foreach ($k in @($Value)) {
                try { $mask = $mask -bor [Convert]::ToInt64((Get-HashText $k), [cultureinfo]::InvariantCulture) }
                catch { Write-FakeError $Cmdlet (Fail "Keywords value $k is not a long integer." 'KeywordLongExpected') 'InvalidArgument'; return $null }
            }
            return "System[band(Keywords,$mask)]"
        }
        'userid' {
            if ((Get-HashText $Value) -notmatch '^S-1-[0-9-]+$') { Write-FakeError $Cmdlet (Fail "'$Value' is not a valid user." 'InvalidContext') 'InvalidArgument'; return $null }
            return "(System/Security[@UserID='$(Get-HashText $Value)'])"
        }
        { $_ -in 'starttime', 'endtime' } {
            $times = @{}
            foreach ($name in 'starttime', 'endtime') {
                if (-not $Hash.ContainsKey($name)) { continue }
                try { $time = [datetime]::Parse((Get-HashText $Hash[$name]), [cultureinfo]::CurrentCulture).ToUniversalTime() }
                catch { Write-FakeError $Cmdlet (Fail "'$($Hash[$name])' is not a date and time." 'DateTimeExpected') 'InvalidArgument'; return $null }
                $times[$name] = $time.ToString('s', [cultureinfo]::InvariantCulture) + '.' + $time.Millisecond.ToString('d3', [cultureinfo]::InvariantCulture) + 'Z'
            }
            if ($times.Count -eq 2) { return "(System/TimeCreated[@SystemTime&gt;='$($times.starttime)' and @SystemTime&lt;='$($times.endtime)'])" }
            if ($times.starttime) { return "(System/TimeCreated[@SystemTime&gt;='$($times.starttime)'])" }
            return "(System/TimeCreated[@SystemTime&lt;='$($times.endtime)'])"
        }
    }
    # 5.1's reading of any other key: a named data field, written as a predicate the event log
    # refuses.
    return "([EventData[Data[@Name='$Key']='$Value']] or [UserData/*/$Key='$Value'])"
}

# The providers of the recorded events, by log.
function Get-ProvidersByLog {
    $byLog = @{}
    foreach ($e in $script:Machine.Events) {
        if (-not $e.ProviderName) { continue }
        $log = if ($e.LogName) { $e.LogName } else { 'System' }
        if (-not $byLog.ContainsKey($log)) { $byLog[$log] = [System.Collections.Generic.List[string]]::new() }
        if (-not $byLog[$log].Contains($e.ProviderName.ToLowerInvariant())) { $byLog[$log].Add($e.ProviderName.ToLowerInvariant()) }
    }
    return $byLog
}

# The log names that patterns match; each pattern that matches none is an error.
function Resolve-LogNames($Cmdlet, [string[]]$Patterns) {
    $logs = [System.Collections.Generic.List[string]]::new()
    foreach ($pattern in $Patterns) {
        $matched = @(foreach ($log in $script:EventLogs) { if ($log -like $pattern) { $log } })
        if ($matched.Count -eq 0) { Write-FakeError $Cmdlet (Fail (Get-FakeText NoLog $pattern) 'NoMatchingLogsFound') 'ObjectNotFound'; continue }
        foreach ($m in $matched) { if (-not $logs.Contains($m)) { $logs.Add($m) } }
    }
    return , $logs
}

# The logs a provider pattern writes to, with a predicate on its providers (as 5.1 builds it).
function Get-ProviderQueries($Cmdlet, [string[]]$Patterns) {
    $byLog = Get-ProvidersByLog
    $wanted = @{}
    foreach ($pattern in $Patterns) {
        $found = $false
        foreach ($log in $byLog.Keys) {
            foreach ($p in $byLog[$log]) {
                if ($p -notlike $pattern) { continue }
                $found = $true
                if (-not $wanted.ContainsKey($log)) { $wanted[$log] = [System.Collections.Generic.List[string]]::new() }
                if (-not $wanted[$log].Contains($p)) { $wanted[$log].Add($p) }
            }
        }
        if (-not $found) { Write-FakeError $Cmdlet (Fail "There is not an event provider on the localhost computer that matches `"$pattern`"." 'NoMatchingProvidersFound') 'ObjectNotFound' }
    }
    $queries = [ordered]@{}
    foreach ($log in $wanted.Keys) { $queries[$log] = 'System/Provider[' + (($wanted[$log] | ForEach-Object { "@Name='$_'" }) -join ' or ') + ']' }
    return $queries
}

# The structured query of the hash filters, as 5.1 builds it.
function Get-HashQuery($Cmdlet, [hashtable[]]$Hashes) {
    foreach ($hash in $Hashes) {
        foreach ($key in @($hash.Keys)) {
            $value = $hash[$key]
            if ($null -eq $value -or ($value -is [Array] -and $value.Contains($null))) {
                Stop-FakeCommand $Cmdlet (Fail "The value of the $key key is null." 'NullNotAllowedInHashtable') 'InvalidArgument' $key
            }
        }
    }
    $query = [System.Text.StringBuilder]::new('<QueryList>')
    $id = 0
    foreach ($hash in $Hashes) {
        if (-not ($hash.ContainsKey('logname') -or $hash.ContainsKey('providername') -or $hash.ContainsKey('path'))) {
            Stop-FakeCommand $Cmdlet (Fail 'Log name, provider name, or the path to a log file must be specified.' 'LogProviderOrPathNeeded') 'InvalidArgument'
        }
        if ($hash.ContainsKey('path')) { Stop-FakeCommand $Cmdlet (Fail (Get-FakeText NotRecorded 'event log files') 'NotRecorded') }
        $opened = [ordered]@{}
        if ($hash.ContainsKey('logname')) {
            $patterns = if ($hash['logname'] -is [Array]) { @($hash['logname'] | ForEach-Object { Get-HashText $_ }) } else { @(Get-HashText $hash['logname']) }
            foreach ($log in (Resolve-LogNames $Cmdlet $patterns)) { $opened[$log] = '*' }
        }
        if ($hash.ContainsKey('providername')) {
            $patterns = if ($hash['providername'] -is [Array]) { @($hash['providername'] | ForEach-Object { Get-HashText $_ }) } else { @(Get-HashText $hash['providername']) }
            $byProvider = Get-ProviderQueries $Cmdlet $patterns
            if ($opened.Count -eq 0) { foreach ($log in $byProvider.Keys) { $opened[$log] = '*[' + $byProvider[$log] } }
            else {
                foreach ($log in @($opened.Keys)) {
                    if ($byProvider.Contains($log)) { $opened[$log] = '*[' + $byProvider[$log] } else { $opened.Remove($log) }
                }
            }
        }
        if ($opened.Count -eq 0) { continue }
        # Start and end times make one predicate, written at the first of the two keys.
        $timeDone = $false
        $parts = foreach ($key in @($hash.Keys)) {
            if ($key -in 'starttime', 'endtime') { if ($timeDone) { continue }; $timeDone = $true }
            Get-HashPredicate $Cmdlet $key $hash[$key] $hash
        }
        $xpath = @($parts | Where-Object { $_ }) -join ' and '
        foreach ($log in $opened.Keys) {
            $select = $opened[$log]
            if ($select -eq '*') { if ($xpath) { $select += "[$xpath]" } }
            else { $select += $(if ($xpath) { " and $xpath" }) + ']' }
            $null = $query.Append("<Query Id=`"$id`" Path=`"$log`"><Select Path=`"$log`">$select</Select></Query>")
            $id++
        }
    }
    return $query.Append('</QueryList>').ToString()
}

# The events a structured query selects, newest first; $null when the event log refuses it.
function Find-QueriedEvents([string]$QueryList) {
    try { $document = [xml]$QueryList } catch { return $null }
    if ($null -eq $document.QueryList) { return $null }
    $rules = [System.Collections.Generic.List[object]]::new()
    foreach ($query in $document.QueryList.ChildNodes) {
        if ($query.LocalName -ne 'Query') { continue }
        foreach ($rule in $query.ChildNodes) {
            if ($rule.LocalName -notin 'Select', 'Suppress') { continue }
            $path = [VelarinFakes.EventXPath]::Parse($rule.InnerText)
            if ($null -eq $path) { return $null }
            $log = if ($rule.GetAttribute('Path')) { $rule.GetAttribute('Path') } else { $query.GetAttribute('Path') }
            $rules.Add(@{ Kind = $rule.LocalName; Log = $log; Path = $path })
        }
    }
    return , [VelarinFakes.EventXPath]::SelectEvents($script:Machine.Events, $rules, $script:EventClock, $script:ClassicKeywords, [Environment]::MachineName)
}

function Get-WinEvent {
    [CmdletBinding(DefaultParameterSetName = 'GetLogSet')]
    param(
        [Parameter(ParameterSetName = 'ListLogSet', Mandatory, Position = 0)][AllowEmptyCollection()][string[]]$ListLog,
        [Parameter(ParameterSetName = 'GetLogSet', Position = 0, ValueFromPipeline, ValueFromPipelineByPropertyName)][string[]]$LogName = '*',
        [Parameter(ParameterSetName = 'ListProviderSet', Mandatory, Position = 0)][AllowEmptyCollection()][string[]]$ListProvider,
        [Parameter(ParameterSetName = 'GetProviderSet', Mandatory, Position = 0, ValueFromPipelineByPropertyName)][string[]]$ProviderName,
        [Parameter(ParameterSetName = 'FileSet', Mandatory, Position = 0, ValueFromPipelineByPropertyName)][Alias('PSPath')][string[]]$Path,
        [Parameter(ParameterSetName = 'FileSet')]
        [Parameter(ParameterSetName = 'GetProviderSet')]
        [Parameter(ParameterSetName = 'GetLogSet')]
        [Parameter(ParameterSetName = 'HashQuerySet')]
        [Parameter(ParameterSetName = 'XmlQuerySet')]
        [ValidateRange(1, [long]::MaxValue)][long]$MaxEvents = -1,
        [Parameter(ParameterSetName = 'ListProviderSet')]
        [Parameter(ParameterSetName = 'GetProviderSet')]
        [Parameter(ParameterSetName = 'ListLogSet')]
        [Parameter(ParameterSetName = 'GetLogSet')]
        [Parameter(ParameterSetName = 'HashQuerySet')]
        [Parameter(ParameterSetName = 'XmlQuerySet')]
        [ValidateNotNull()][Alias('Cn')][string]$ComputerName,
        [System.Management.Automation.Credential()][pscredential]$Credential = [pscredential]::Empty,
        [Parameter(ParameterSetName = 'FileSet')]
        [Parameter(ParameterSetName = 'GetProviderSet')]
        [Parameter(ParameterSetName = 'GetLogSet')]
        [ValidateNotNull()][string]$FilterXPath = '*',
        [Parameter(ParameterSetName = 'XmlQuerySet', Mandatory, Position = 0)][xml]$FilterXml,
        [Parameter(ParameterSetName = 'HashQuerySet', Mandatory, Position = 0)][hashtable[]]$FilterHashtable,
        [Parameter(ParameterSetName = 'ListLogSet')]
        [Parameter(ParameterSetName = 'GetProviderSet')]
        [Parameter(ParameterSetName = 'GetLogSet')]
        [Parameter(ParameterSetName = 'HashQuerySet')]
        [switch]$Force,
        [Parameter(ParameterSetName = 'FileSet')]
        [Parameter(ParameterSetName = 'GetProviderSet')]
        [Parameter(ParameterSetName = 'GetLogSet')]
        [Parameter(ParameterSetName = 'HashQuerySet')]
        [Parameter(ParameterSetName = 'XmlQuerySet')]
        [switch]$Oldest
    )
    process {
        $traced = Suspend-MemberTrace
        try {
            $set = $PSCmdlet.ParameterSetName
            # Another computer's logs are read through the event log's own RPC, not WS-Management: a
            # name of this machine reaches its own logs, any other is not recorded.
            if ($ComputerName -and $ComputerName -notin '.', 'localhost', '127.0.0.1', '::1', [Environment]::MachineName) {
                Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotRecorded "computer $ComputerName") 'NotRecorded') 'ConnectionError' $ComputerName
            }
            if ($set -in 'ListLogSet', 'ListProviderSet', 'FileSet') { Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText NotRecorded "Get-WinEvent -$($set -replace 'Set$')") 'NotRecorded') }
            $events = $script:Machine.Events
            if (Test-Failure $events) { Add-Call "Get-WinEvent ($set)"; Write-FakeError $PSCmdlet $events; return }
            $query = switch ($set) {
                'HashQuerySet' { Get-HashQuery $PSCmdlet $FilterHashtable }
                'XmlQuerySet' { $FilterXml.OuterXml }
                'GetLogSet' {
                    $logs = Resolve-LogNames $PSCmdlet $LogName
                    '<QueryList>' + (@(for ($i = 0; $i -lt $logs.Count; $i++) { "<Query Id=`"$i`" Path=`"$($logs[$i])`"><Select Path=`"$($logs[$i])`">$([System.Security.SecurityElement]::Escape($FilterXPath))</Select></Query>" }) -join '') + '</QueryList>'
                }
                'GetProviderSet' {
                    $byLog = Get-ProviderQueries $PSCmdlet $ProviderName
                    $i = 0
                    '<QueryList>' + (@(foreach ($log in $byLog.Keys) {
                                $filter = if ($FilterXPath -eq '*') { "*[$($byLog[$log])]" } elseif ($FilterXPath.LastIndexOf(']') -lt 0) { "$FilterXPath[$($byLog[$log])]" } else { $FilterXPath.Insert($FilterXPath.LastIndexOf(']'), " and $($byLog[$log])") }
                                "<Query Id=`"$i`" Path=`"$log`"><Select Path=`"$log`">$([System.Security.SecurityElement]::Escape($filter))</Select></Query>"; $i++
                            }) -join '') + '</QueryList>'
                }
            }
            Add-Call "Get-WinEvent $query"
            if ($query -eq '<QueryList></QueryList>') { return }
            $found = Find-QueriedEvents $query
            if ($null -eq $found) {
                Stop-FakeCommand $PSCmdlet (Fail (Get-FakeText InvalidEventQuery) 'System.Diagnostics.Eventing.Reader.EventLogException,Microsoft.PowerShell.Commands.GetWinEventCommand')
            }
            $ordered = @($found)
            if ($Oldest) { [array]::Reverse($ordered) }
            if ($MaxEvents -gt 0) { $ordered = @($ordered | Select-Object -First $MaxEvents) }
            if ($ordered.Count -eq 0) {
                Write-FakeError $PSCmdlet (Fail (Get-FakeText NoEvents) 'NoMatchingEventsFound,Microsoft.PowerShell.Commands.GetWinEventCommand') 'ObjectNotFound'
                return
            }
            foreach ($e in $ordered) { $e }
        } finally { if ($traced) { Resume-MemberTrace } }
    }
}
