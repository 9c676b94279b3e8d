# The keyboard script's level rules, for run-scripts.ps1 (dot-sourced in the Finnish batch, after
# its runs): its own functions taken from its text and its C# classes (the code its runs gave
# Add-Type) called on a table of inputs, the rules that give another value written to
# keyboard-rules.txt.

# The script's own functions, taken from its text, and its classes, which its runs here compiled
# (compiled again when they did not: Add-Type takes a text it has compiled once as done).
$rulesAst = [System.Management.Automation.Language.Parser]::ParseFile($keyboardPath, [ref]$null, [ref]$null)
foreach ($f in $rulesAst.FindAll({ param($a) $a -is [System.Management.Automation.Language.FunctionDefinitionAst] }, $true)) {
    if ($f.Name -in 'Get-Percent', 'Get-FrameworkLevel', 'Get-FrameworkPercent') { . ([scriptblock]::Create($f.Extent.Text)) }
}
foreach ($source in Get-ScriptCSharp) { Add-Type -TypeDefinition $source -Language CSharp }

$rules = @(
    @{ Rule = { Get-Percent 'Current: 60%' }; Expected = 60 }
    @{ Rule = { Get-Percent 'level 80 %' }; Expected = 80 }
    @{ Rule = { Get-Percent "1234%`n" }; Expected = 234 }
    @{ Rule = { Get-Percent 'no backlight' }; Expected = $null }
    @{ Rule = { Get-FrameworkLevel 75 }; Expected = 2 }
    @{ Rule = { Get-FrameworkLevel 74 }; Expected = 1 }
    @{ Rule = { Get-FrameworkLevel 25 }; Expected = 1 }
    @{ Rule = { Get-FrameworkLevel 24 }; Expected = 0 }
    @{ Rule = { (0..2 | ForEach-Object { Get-FrameworkPercent $_ }) -join ',' }; Expected = '0,50,100' }
    @{ Rule = { [TpKbBacklight]::Level(0x00050201) }; Expected = 1 }
    @{ Rule = { [TpKbBacklight]::MaxLevel(0x00050201) }; Expected = 2 }
    @{ Rule = { [TpKbBacklight]::MaxLevel(0x00050001) }; Expected = 1 }
    @{ Rule = { [TpKbBacklight]::MaxLevel(0x00050F01) }; Expected = 2 }
    @{ Rule = { [TpKbBacklight]::Level(0x00050203) }; Expected = 2 }
    @{ Rule = { [TpKbBacklight]::IsReady(0x00040201) }; Expected = $false }
    @{ Rule = { [TpKbBacklight]::SetInput(0x00250230, 2) }; Expected = 0x132 }
    @{ Rule = { [TpKbBacklight]::SetInput(0x00050230, 1) }; Expected = 0x31 }
    @{ Rule = { [HidKbBacklight]::MaxLevelFor(0, 100) }; Expected = 2 }
    @{ Rule = { [HidKbBacklight]::MaxLevelFor(0, 1) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::RawFor(1, 0, 100, 2) }; Expected = 40 }
    @{ Rule = { [HidKbBacklight]::RawFor(2, 0, 100, 2) }; Expected = 100 }
    @{ Rule = { [HidKbBacklight]::RawFor(0, 0, 100, 2) }; Expected = 0 }
    @{ Rule = { [HidKbBacklight]::RawFor(0, 1, 3, 2) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::RawFor(1, 0, 2, 2) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::RawFor(1, 0, 1, 1) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::Normalize(67, 0, 100, 2) }; Expected = 2 }
    @{ Rule = { [HidKbBacklight]::Normalize(66, 0, 100, 2) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::Normalize(0, 0, 100, 2) }; Expected = 0 }
    @{ Rule = { [HidKbBacklight]::Normalize(1, 0, 1, 1) }; Expected = 1 }
    @{ Rule = { [HidKbBacklight]::Normalize(-3, -5, 5, 2) }; Expected = 0 }
)
$wrong = foreach ($r in $rules) {
    $got = & $r.Rule
    $same = if ($null -eq $r.Expected) { $null -eq $got } else { $null -ne $got -and "$got" -ceq "$($r.Expected)" }
    if (-not $same) { "$($r.Rule.ToString().Trim()): got '$got', expected '$($r.Expected)'`n" }
}
Write-Text ([System.IO.Path]::Combine($Out, 'keyboard-rules.txt')) (@($wrong) -join '')
