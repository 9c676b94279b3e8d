#!/usr/bin/env bash
# Installs PowerShell 7 as a .NET global tool, for the tests that run the two PowerShell scripts
# of assets/. Needs the .NET SDK; without it, says so in one line and leaves (those tests are then
# skipped). Running it again changes nothing once the wanted version is there.
set -euo pipefail
version="${VELARIN_PWSH_VERSION:-7.6.9}"

if ! command -v dotnet >/dev/null 2>&1 || [ -z "$(dotnet --list-sdks 2>/dev/null)" ]; then
  echo "PowerShell: not installed, no .NET SDK on this machine (the PowerShell script tests will be skipped)"
  exit 0
fi

# Where `dotnet tool install -g` puts its commands; the tests look there too.
pwsh="${DOTNET_CLI_HOME:-$HOME}/.dotnet/tools/pwsh"

installed=$(dotnet tool list -g 2>/dev/null | awk 'tolower($1) == "powershell" { print $2 }')
if [ "$installed" != "$version" ]; then
  verb=install
  [ -n "$installed" ] && verb=update
  echo "PowerShell: ${verb} ${version} as a .NET global tool"
  dotnet tool "$verb" -g PowerShell --version "$version" >/dev/null
fi

if ! out=$("$pwsh" -NoLogo -NoProfile -NonInteractive -Command '$PSVersionTable.PSVersion.ToString()' 2>&1); then
  echo "PowerShell: $pwsh does not run: $out" >&2
  exit 1
fi
[ "$installed" = "$version" ] || echo "PowerShell: $pwsh runs (version $out)"
