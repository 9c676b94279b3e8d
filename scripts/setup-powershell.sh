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

# dotnet and NuGet keep scratch files in the temporary folder, NuGet under a name of its own
# choosing (NuGetScratch<user>) that another user of /tmp could make first: give them a folder
# made for this run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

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

# The reference assemblies of .NET Framework 4.8, the runtime of Windows PowerShell 5.1: the C# code
# that the keyboard script compiles with Add-Type is compiled against them by its test, so that a
# member only newer .NET has fails here as it would there. Fetched by NuGet's own client (a restore
# that only downloads the package) into the NuGet cache, where the test looks for it.
refs_version=1.0.3
packages="${NUGET_PACKAGES:-${DOTNET_CLI_HOME:-$HOME}/.nuget/packages}"
if [ ! -f "$packages/microsoft.netframework.referenceassemblies.net48/$refs_version/build/.NETFramework/v4.8/mscorlib.dll" ]; then
  echo "PowerShell: fetch the .NET Framework 4.8 reference assemblies ($refs_version)"
  sdk_major=$(dotnet --version | cut -d. -f1)
  project="$work/fetch"
  mkdir "$project"
  cat >"$project/fetch.csproj" <<PROJECT
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>net${sdk_major}.0</TargetFramework></PropertyGroup>
  <ItemGroup><PackageDownload Include="Microsoft.NETFramework.ReferenceAssemblies.net48" Version="[$refs_version]" /></ItemGroup>
</Project>
PROJECT
  if ! dotnet restore "$project/fetch.csproj" >"$project/restore.log" 2>&1; then
    echo "PowerShell: the reference assemblies could not be fetched (the keyboard script's C# is then compiled against newer .NET):" >&2
    tail -5 "$project/restore.log" >&2
  fi
fi
