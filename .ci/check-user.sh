#!/usr/bin/env bash
# The rows of CI's handling of its user (.ci/user.sh), each checked with the real tools (useradd,
# visudo, sudo, git) in a throwaway copy of this machine's /etc and empty /home and /var/log
# folders, mounted over them in a mount namespace of its own: nothing of the machine changes, and
# nothing of its logs is copied. Run by .ci/run, as root, before it makes its user; by hand:
# sudo bash .ci/check-user.sh. Takes a few seconds.
#
#   a new user               made, password locked, home private, marked as CI's, no sudoers
#                            file; it may run nothing as root
#   a user CI did not make   refused, and nothing of it changed; not removed either
#   a name CI cannot make    a group's name (users, sudo, adm), or one whose home folder is there
#                            already: refused, nothing written, the folder untouched
#   a failed step            each step after the user was made failing in turn: the user, its
#                            home, its group and its mark taken back
#   nothing as root          as the user, sudo with the words of the rule an earlier CI gave it,
#                            grouped into arguments every way, and the installer's options that
#                            run a program: none gives uid 0 (with sudo on the machine)
#   an earlier rule          that rule, planted: the rights check refuses the user, and its
#                            regrouped form does give uid 0 (the row above would see it); CI's
#                            own earlier sudoers file is taken away when the user is readied
#   a dotted name            made, and may run nothing as root
#   run twice                the user found as CI's own; a fresh clone each time, the first run's
#                            removed, what the user keeps between runs kept
#   two at once              both get the user and a clone of their own; removing one leaves
#                            the other
#   from a clone of another  a checkout that root does not own (git refuses it) is cloned
#   removal                  the user, its home and its mark gone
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
        cat /etc/passwd /etc/shadow /etc/group /etc/gshadow /etc/subuid /etc/subgid 2>/dev/null
        ls -la /etc/sudoers.d
        ls -A /home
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
check test ! -e /etc/sudoers.d/ci-new
check ci_user_rights_hold ci-new

row="a name CI cannot make"
mkdir /home/ci-homeless
echo kept >/home/ci-homeless/file
before=$(fingerprint)
for name in users sudo adm ci-homeless; do
    refused ci_user_ready "$name"
    check test "$(fingerprint)" = "$before"
done
check test ! -e /home/users
check test "$(stat -c %U -- /home/ci-homeless)" = root
check test "$(cat /home/ci-homeless/file)" = kept
rm -rf /home/ci-homeless

row="a failed step"
# Each step from useradd on fails in turn (useradd having made the user all the same, as it does
# when it cannot make the home folder); whatever was written is taken back.
before=$(fingerprint)
# STEP:CALL, the call of the step that fails (useradd -D, getent group and the first id come
# first, and succeed); the calls are counted in a file, some being made in a subshell.
for step_call in useradd:2 id:2 mv:1 usermod:1 getent:2 chmod:1; do
    step=${step_call%:*}
    echo 0 >"$scratch/calls"
    eval "$step() {
        local calls=\$((\$(cat \"\$scratch/calls\") + 1))
        echo \"\$calls\" >\"\$scratch/calls\"
        if [ \"\$calls\" -eq ${step_call#*:} ]; then
            [ $step = useradd ] && command useradd \"\$@\" >/dev/null 2>&1
            return 1
        fi
        command $step \"\$@\"
    }"
    refused ci_user_ready ci-failing
    unset -f "$step"
    check test "$(fingerprint)" = "$before"
    check test ! -e /home/ci-failing
done
refused id ci-failing

row="nothing as root"
# The words of the rule an earlier CI gave its user (sudo for the package installer), and what
# it takes to become root with them: one attempt a line, its arguments apart by a unit separator,
# each run as the user with `id -u` on its input.
rule_words=(DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends)
apart=$'\x1f'
attempt() { (IFS=$apart && printf '%s\n' "$*"); }
as_root_attempts() {
    local count
    # The first COUNT words as one argument: env takes it as one variable's value, and runs the
    # next word as the program (with all six, a program of the caller's choosing).
    for count in $(seq 1 "${#rule_words[@]}"); do
        attempt env "${rule_words[*]:0:count}" "${rule_words[@]:count}" bash
    done
    attempt apt-get update -qq -o 'APT::Update::Pre-Invoke::=id -u'
    attempt env "${rule_words[@]}" -o 'DPkg::Pre-Invoke::=id -u' -o 'Dir::Bin::dpkg=/bin/sh' hello
    attempt env "${rule_words[@]}" -c /dev/stdin hello
    attempt env DEBIAN_FRONTEND=editor apt-get install -y -qq --no-install-recommends hello
}
# Whether USER, running sudo -n with the arguments of ATTEMPT, became root.
gives_root() {
    local -a words
    IFS=$apart read -r -a words <<<"$2"
    printf 'id -u\n' | ci_as_user "$1" sudo -n "${words[@]}" 2>/dev/null | grep -qx 0
}
if command -v sudo >/dev/null 2>&1; then
    while IFS= read -r attempt; do
        ! gives_root ci-new "$attempt" || fail "as root: sudo -n ${attempt//$apart/ | }"
    done < <(as_root_attempts)
else
    echo "ci: check-user: $row: no sudo on this machine; nobody becomes root through it"
fi

row="an earlier rule"
# CI's own earlier file, with that rule: taken away when the user is readied.
old_rule() {
    printf '"%s" ALL=(root) NOPASSWD: /usr/bin/apt-get ^update -qq$, ' "$1"
    printf '/usr/bin/env ^DEBIAN_FRONTEND\\=noninteractive apt-get install -y -qq --no-install-recommends'
    printf '( [a-z0-9][a-z0-9+.-]*[a-z0-9+])+$\n'
}
{ ci_sudoers_mark ci-new; old_rule ci-new; } >/etc/sudoers.d/ci-new
chmod 440 /etc/sudoers.d/ci-new
ci_user_ready ci-new >/dev/null || fail "the user was not readied"
check test ! -e /etc/sudoers.d/ci-new
check ci_user_rights_hold ci-new
if command -v sudo >/dev/null 2>&1; then
    # The same rule in a file of another's: kept, and the user refused by the rights check.
    old_rule ci-new >/etc/sudoers.d/ci-other
    chmod 440 /etc/sudoers.d/ci-other
    ci_user_ready ci-new >/dev/null || fail "the user was not readied"
    check test -e /etc/sudoers.d/ci-other
    refused ci_user_rights_hold ci-new
    check gives_root ci-new "$(as_root_attempts | tail -n +"${#rule_words[@]}" | head -n 1)"
    rm -f /etc/sudoers.d/ci-other
    check ci_user_rights_hold ci-new
fi

row="a dotted name"
home=$(ci_user_ready ci.dotted)
check test "$home" = /home/ci.dotted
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
check test "$(ci_as_user ci-new git -C "$second/velarin" rev-parse HEAD)" = "$commit"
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
check test "$(ci_as_user ci-twin git -C "$two/velarin" rev-parse HEAD)" = "$commit"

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
check test "$(ci_as_user ci-new git -C "$cloned/velarin" rev-parse HEAD)" = "$commit"
ci_clone_remove "$cloned" ci-new

row="removal"
check ci_user_remove ci-new
check test ! -e /home/ci-new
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
