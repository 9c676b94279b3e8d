# What the runs here cannot follow of Windows, for run-scripts.ps1 (dot-sourced in its main
# process): found in a script's text, so that a test that fails there says why instead of showing
# only a wrong value. Written to limits.txt for the two scripts; planted-scripts.ps1 names them for
# a copy that uses them.
#
# The keyboard script's C# code runs here on .NET for Linux, where the character set Auto of
# platform calls is UTF-8; on the .NET Framework of Windows it is Unicode (UTF-16). A string
# marshalled that way (Marshal.PtrToStringAuto, CharSet.Auto, LPTStr...) is right there and reads
# otherwise here, so no run here can say whether the script is right.
$unfollowed = @(
    @{ Pattern = '\bMarshal\s*\.\s*(?:PtrToStringAuto|StringToHGlobalAuto|StringToCoTaskMemAuto|SystemDefaultCharSize)\b|\bCharSet\s*\.\s*Auto\b|\bUnmanagedType\s*\.\s*(?:LPTStr|ByValTStr|TBStr)\b'
        Why = 'the character set Auto is Unicode on .NET Framework for Windows and UTF-8 on .NET for Linux, where the runs here compile the script''s C# code' }
)

# The lines of a script that use what the runs cannot follow: "line N: <the text>: <why>".
function Find-Unfollowed([string]$Text) {
    $lines = $Text -split "`n"
    for ($i = 0; $i -lt $lines.Count; $i++) {
        foreach ($u in $unfollowed) {
            $found = [regex]::Match($lines[$i], $u.Pattern)
            if ($found.Success) { "line $($i + 1): $($found.Value): $($u.Why)" }
        }
    }
}

Write-Text ([System.IO.Path]::Combine($Out, 'limits.txt')) ((@(Find-Unfollowed $reportText | ForEach-Object { "system-report.ps1 $_`n" }) +
        @(Find-Unfollowed $keyboardText | ForEach-Object { "keyboard-backlight.ps1 $_`n" })) -join '')
