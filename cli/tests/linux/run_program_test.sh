#!/usr/bin/env bash
# The built velarin on the sample ThinkPad X260 tree with the shipped profiles: `detect` prints the
# expected report (the number of shipped profiles aside), and the service commands explain that
# there is no Windows service manager here.
#   run_program_test.sh VELARIN SOURCE_ROOT EXPECTED_REPORT
set -euo pipefail
velarin="$1" root="$2" expected="$3"
status=0

report="$(VELARIN_SYSFS_ROOT="$root/testdata/machines/thinkpad-x260" "$velarin" detect --profiles "$root/profiles")"
if ! diff <(printf '%s\n' "$report" | grep -v '"profiles_loaded"') <(grep -v '"profiles_loaded"' "$expected"); then
  echo "detect: unexpected report"; status=1
fi
if ! printf '%s\n' "$report" | grep -Eq '^  "profiles_loaded": [1-9][0-9]*,$'; then
  echo "detect: no profile loaded"; status=1
fi

for action in install uninstall; do
  set +e
  err="$("$velarin" service "$action" 2>&1 >/dev/null)"
  code=$?
  set -e
  want="erreur : gestionnaire de services Windows indisponible ici : lancez « velarin --service » au premier plan, en root"
  if [ "$code" -ne 1 ] || [ "$err" != "$want" ]; then
    echo "service $action: exit $code, stderr: $err"; status=1
  fi
done
exit $status
