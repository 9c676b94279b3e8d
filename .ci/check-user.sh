#!/usr/bin/env bash
# The rows of CI's handling of its user (.ci/user.sh), each checked with the real tools (useradd,
# visudo, sudo, git) in a throwaway copy of this machine's /etc and empty /home and /var/log
# folders, mounted over them in a mount namespace of its own: nothing of the machine changes, and
# nothing of its logs is copied. Run by .ci/run, as root, before it makes its user; by hand:
# sudo bash .ci/check-user.sh. Takes a few seconds.
#
#   a new user               made, password locked, home private, marked as CI's, sudo for the
#                            package installer only, in a sudoers file sudo reads
#   a user CI did not make   refused, and nothing of it changed; not removed either
#   a dotted name            its sudoers file has a name sudo reads, and sudo reads it
#   run twice                the user found as CI's own; a fresh clone each time, the first run's
#                            removed, what the user keeps between runs kept
#   two at once              both get the user and a clone of their own; removing one leaves
#                            the other
#   from a clone of another  a checkout that root does not own (git refuses it) is cloned
#   removal                  the user, its home, its sudoers file and its mark gone
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "ci: the checks of CI's user need root (sudo bash .ci/check-user.sh)" >&2
    exit 2
fi
if [ "${1:-}" != --inside ]; then
    if ! unshare --mount --propagation private true 2>/dev/null; then
        echo "ci: no mount namespace here (unshare --mount): the checks of CI's user are skipped"
        exit 0
    fi
    exec unshare --mount --propagation private bash "$0" --inside
fi

scratch=$(mktemp -d)
trap 'umount /etc /home /var/log 2>/dev/null || true; rm -rf -- "$scratch"' EXIT
cp -a /etc "$scratch/etc"
mkdir "$scratch/log"
mkdir "$scratch/home"
mount --bind "$scratch/etc" /etc
mount --bind "$scratch/home" /home
mount --bind "$scratch/log" /var/log
export VELARIN_CI_STATE="$scratch/state"
source .ci/user.sh

failures=0
row=""
fail() {
    echo "ci: check-user: $row: $*" >&2
    failures=$((failures + 1))
}
check() { "$@" || fail "$*"; }
refused() { ! "$@" 2>/dev/null || fail "not refused: $*"; }
fingerprint() {
    {
        cat /etc/passwd /etc/shadow /etc/group /etc/gshadow
        ls -la /etc/sudoers.d
        ls -laR "$ci_state" 2>/dev/null || echo "no state of CI's"
    } | md5sum
}
home_mode() { stat -c %a -- "$1"; }
locked() { [ "$(passwd --status -- "$1" | cut -d' ' -f2)" = L ]; }

row="a user CI did not make"
useradd --create-home --shell /bin/bash ci-plain
echo kept >/home/ci-plain/file
before=$(fingerprint)
refused ci_user_ready ci-plain
refused ci_user_remove ci-plain
check test "$(fingerprint)" = "$before"
check test ! -e "$ci_state"
check test "$(cat /home/ci-plain/file)" = kept
# Nor a user whose mark holds another's number, or is not root's.
useradd ci-copied
mkdir -p "$ci_state/users"
id -u ci-plain >"$ci_state/users/ci-copied"
refused ci_user_ready ci-copied
id -u ci-copied >"$ci_state/users/ci-copied"
chown ci-copied "$ci_state/users/ci-copied"
refused ci_user_ready ci-copied
check test ! -e /etc/sudoers.d/ci-copied
rm -rf -- "$ci_state"

row="a new user"
home=$(ci_user_ready ci-new)
check test "$home" = /home/ci-new
check locked ci-new
check test "$(home_mode "$home")" = 700
check ci_user_is_ours ci-new
check test "$(stat -c '%u %a' /etc/sudoers.d/ci-new)" = "0 440"
check visudo -cq
check ci_user_rights_hold ci-new

row="a dotted name"
home=$(ci_user_ready ci.dotted)
check test -f /etc/sudoers.d/ci_dotted
check ci_user_rights_hold ci.dotted
refused ci_user_ready "ci user"
refused ci_user_ready "../ci"

row="run twice"
commit=$(git -c safe.directory="$PWD" rev-parse HEAD)
home=$(ci_user_ready ci-new)
echo cache >"$home/.cache-of-an-earlier-run"
first=$(ci_clone "$PWD" "$commit" ci-new "$home")
ci_clone_remove "$first" ci-new
home=$(ci_user_ready ci-new)
second=$(ci_clone "$PWD" "$commit" ci-new "$home")
check test "$first" != "$second"
check test ! -e "$first"
check test "$(cat "$home/.cache-of-an-earlier-run")" = cache
check test "$(runuser -u ci-new -- git -C "$second/velarin" rev-parse HEAD)" = "$commit"
check test "$(stat -c '%U %a' -- "$second")" = "ci-new 700"
check test "$(stat -c %U -- "$second/velarin/.ci/run")" = ci-new
ci_clone_remove "$second" ci-new

row="two at once"
ci_user_ready ci-twin >"$scratch/one" &
first_run=$!
ci_user_ready ci-twin >"$scratch/two" &
wait "$!" || fail "the second run was refused"
wait "$first_run" || fail "the first run was refused"
home=$(cat "$scratch/one")
check test "$home" = "$(cat "$scratch/two")"
ci_clone "$PWD" "$commit" ci-twin "$home" >"$scratch/one" &
first_run=$!
ci_clone "$PWD" "$commit" ci-twin "$home" >"$scratch/two" &
wait "$!" || fail "the second clone failed"
wait "$first_run" || fail "the first clone failed"
one=$(cat "$scratch/one")
two=$(cat "$scratch/two")
check test "$one" != "$two"
ci_clone_remove "$one" ci-twin
check test ! -e "$one"
check test "$(runuser -u ci-twin -- git -C "$two/velarin" rev-parse HEAD)" = "$commit"

row="from a clone of another user"
# git as root with no configuration of its own (none that trusts every folder).
as_root_alone() { HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 "$@"; }
other="$scratch/other-checkout"
git -c safe.directory="$PWD" -C "$PWD" bundle create - HEAD 2>/dev/null >"$scratch/bundle"
git clone --quiet --no-checkout "$scratch/bundle" "$other"
git -C "$other" checkout --quiet --detach "$commit"
chown -R ci-plain: "$other"
refused as_root_alone git -C "$other" rev-parse HEAD
home=$(ci_user_ready ci-new)
cloned=$(as_root_alone ci_clone "$other" "$commit" ci-new "$home") || fail "no clone"
check test "$(runuser -u ci-new -- git -C "$cloned/velarin" rev-parse HEAD)" = "$commit"
ci_clone_remove "$cloned" ci-new

row="removal"
check ci_user_remove ci-new
check test ! -e /home/ci-new
check test ! -e /etc/sudoers.d/ci-new
check test ! -e "$ci_state/users/ci-new"
refused id ci-new
check ci_user_remove ci.dotted
check ci_user_remove ci-twin
check test ! -e "$ci_state"
check test "$(cat /home/ci-plain/file)" = kept

if [ "$failures" -ne 0 ]; then
    echo "ci: check-user: $failures checks failed" >&2
    exit 1
fi
echo "ci: check-user: every row holds"
