# Sourced, as root, by .ci/run and .ci/check-user.sh: the user CI makes for itself and the clones
# it runs in.
#
# The user is CI's alone. CI makes it when it is missing and marks it as its own with a file that
# only root writes ($VELARIN_CI_STATE/users/NAME, holding the user's number); a user without that
# mark, whatever its name, is refused and never changed. Its password is locked, its home folder
# private (700), and its sudo limited to what set-up runs: the package installer, with the
# arguments set-up gives it (scripts/setup.sh), in a sudoers file under a name sudo reads (sudo
# skips names with a dot). Each run gets a fresh clone in a folder of its own in that home, made
# and filled by the user itself, and removes it at the end. The user and its caches stay for the
# next run; ci_user_remove takes them away.
#
# VELARIN_CI_STATE (default /var/lib/velarin-ci) is where the marks and locks are kept.

ci_state="${VELARIN_CI_STATE:-/var/lib/velarin-ci}"

ci_say() { echo "ci: $*" >&2; }

# Whether NAME can be a user CI makes: what useradd takes on every system, and no more.
ci_name_valid() { [[ "$1" =~ ^[a-z_][a-z0-9_.-]{0,30}$ ]]; }

# The sudoers file of NAME: a name sudo reads (letters, digits, _ and - only).
ci_sudoers_file() { printf '/etc/sudoers.d/%s\n' "${1//[^A-Za-z0-9_-]/_}"; }

# Its first line names the user it was made for.
ci_sudoers_mark() { printf '# Made by Velarin'"'"'s CI (.ci/run) for the user %s.\n' "$1"; }

# The sudoers rules of NAME: `apt-get update -qq` and
# `env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends PACKAGE…`,
# as set-up runs them, nothing else: no option, no file, no other front end (debconf's editor
# front end would start an editor as root), no package name ending in - (a removal).
ci_sudoers_rules() {
    ci_sudoers_mark "$1"
    printf '# The package installer only, as set-up runs it. Removed by: sudo bash .ci/run --remove\n'
    printf '"%s" ALL=(root) NOPASSWD: /usr/bin/apt-get ^update -qq$, ' "$1"
    printf '/usr/bin/env ^DEBIAN_FRONTEND\\=noninteractive apt-get install -y -qq --no-install-recommends'
    printf '( [a-z0-9][a-z0-9+.-]*[a-z0-9+])+$\n'
}

# Whether NAME is a user CI made: its mark is a regular file owned by root that holds its number.
ci_user_is_ours() {
    local name=$1 mark="$ci_state/users/$1" uid
    uid=$(id -u -- "$name" 2>/dev/null) || return 1
    [ -f "$mark" ] && [ ! -L "$mark" ] && [ "$(stat -c %u -- "$mark")" = 0 ] && [ "$(cat -- "$mark")" = "$uid" ]
}

# Whether the sudoers file at PATH is one CI made for NAME (or is not there).
ci_sudoers_is_ours() {
    [ ! -e "$2" ] && return 0
    [ -f "$2" ] && [ ! -L "$2" ] && [ "$(head -n 1 -- "$2")" = "$(ci_sudoers_mark "$1")" ]
}

# Runs "$@" under CI's lock: one run at a time makes, changes or removes its user. Without a user
# of CI's left, nothing of CI's state is left either (the lock included: a run that was waiting for
# a lock removed meanwhile takes a new one).
ci_locked() {
    local lock status=0
    while :; do
        mkdir -p -m 755 "$ci_state/users"
        exec {lock}>>"$ci_state/lock"
        flock "$lock"
        [ "$(stat -L -c %i "/dev/fd/$lock")" = "$(stat -c %i "$ci_state/lock" 2>/dev/null)" ] && break
        exec {lock}>&-
    done
    "$@" || status=$?
    if rmdir -- "$ci_state/users" 2>/dev/null; then
        rm -f -- "$ci_state/lock" "$ci_state/setup.lock"
        rmdir -- "$ci_state" 2>/dev/null || true
    fi
    exec {lock}>&-
    return "$status"
}

# NAME made when it is missing, or found as CI's own, and set as CI needs it (password locked,
# home private, sudoers rules); a user CI did not make is refused, unchanged. Its home folder on
# standard output.
ci_user_ready() {
    if ! ci_name_valid "$1"; then
        ci_say "refused: \"$1\" is not a user name CI makes"
        return 1
    fi
    ci_locked ci_user_ready_locked "$1"
}

ci_user_ready_locked() {
    local name=$1 rules home
    rules=$(ci_sudoers_file "$name")
    if id -u -- "$name" >/dev/null 2>&1; then
        if ! ci_user_is_ours "$name"; then
            ci_say "refused: the user $name exists and CI did not make it; nothing of it is changed (VELARIN_CI_USER names another user)"
            return 1
        fi
    else
        if ! ci_sudoers_is_ours "$name" "$rules"; then
            ci_say "refused: $rules exists and CI did not make it"
            return 1
        fi
        ci_say "making the user $name"
        useradd --create-home --shell /bin/bash --comment "Velarin CI (made by .ci/run)" -- "$name" >&2
        id -u -- "$name" >"$ci_state/users/$name.new"
        mv -f -- "$ci_state/users/$name.new" "$ci_state/users/$name"
    fi
    if ! ci_sudoers_is_ours "$name" "$rules"; then
        ci_say "refused: $rules exists and CI did not make it"
        return 1
    fi
    usermod --lock -- "$name" >&2
    home=$(getent passwd "$name" | cut -d: -f6)
    chmod 700 -- "$home"
    # Written under a name with a dot, which sudo skips, checked, then put in place at once.
    ci_sudoers_rules "$name" >"$rules.new"
    chmod 440 -- "$rules.new"
    if ! visudo -cqf "$rules.new"; then
        rm -f -- "$rules.new"
        ci_say "refused: the sudoers rules of $name do not pass visudo"
        return 1
    fi
    mv -f -- "$rules.new" "$rules"
    printf '%s\n' "$home"
}

# Whether NAME may run as root exactly what set-up runs and nothing else: each command of the
# table, asked of sudo (sudo -l -U), is allowed or refused as it says.
ci_user_rights_hold() {
    local name=$1 status=0 verdict command
    local -a table=(
        "allowed apt-get update -qq"
        "allowed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends cmake g++-mingw-w64-x86-64-posix"
        "refused true"
        "refused bash"
        "refused env"
        "refused apt-get"
        "refused apt-get install cmake"
        "refused apt-get update -qq -o APT::Update::Pre-Invoke::=/bin/sh"
        "refused env DEBIAN_FRONTEND=editor apt-get install -y -qq --no-install-recommends cmake"
        "refused env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends cmake -o APT::Install::Pre-Invoke::=/bin/sh"
        "refused env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ./package.deb"
        "refused env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo-"
        "refused env DEBIAN_FRONTEND=noninteractive LD_PRELOAD=/tmp/x.so apt-get install -y -qq --no-install-recommends cmake"
        "refused env DEBIAN_FRONTEND=noninteractive apt-get remove -y sudo"
        "refused dpkg -i package.deb"
    )
    for row in "${table[@]}"; do
        verdict=${row%% *}
        command=${row#* }
        # shellcheck disable=SC2086 # a command line, split into its words
        if sudo -n -l -U "$name" $command >/dev/null 2>&1; then
            [ "$verdict" = allowed ] && continue
        else
            [ "$verdict" = refused ] && continue
        fi
        ci_say "the user $name: sudo $command should be $verdict"
        status=1
    done
    return "$status"
}

# NAME, its home folder (with its caches), its sudoers rules and its mark, when CI made it; the
# processes it still runs (a Wine server a run left) are ended first. A user CI did not make is
# refused, unchanged.
ci_user_remove() { ci_locked ci_user_remove_locked "$1"; }

ci_user_remove_locked() {
    local name=$1 rules uid tries=0
    rules=$(ci_sudoers_file "$name")
    if uid=$(id -u -- "$name" 2>/dev/null); then
        if ! ci_user_is_ours "$name"; then
            ci_say "refused: the user $name exists and CI did not make it; nothing of it is changed"
            return 1
        fi
        # Every process of the user, ended by the user itself; userdel refuses a user that runs.
        until userdel --remove -- "$name" 2>/dev/null; do
            tries=$((tries + 1))
            if [ "$tries" -gt 50 ]; then
                userdel --remove -- "$name"
                return 1
            fi
            runuser -u "$name" -- bash -c 'kill -KILL -1' 2>/dev/null || true
            sleep 0.1
        done
        ci_say "removed the user $name (number $uid) and its home folder"
    fi
    if [ -e "$rules" ] && ci_sudoers_is_ours "$name" "$rules"; then rm -f -- "$rules"; fi
    rm -f -- "$ci_state/users/$name"
}

# A clone of COMMIT of the checkout SRC, whoever owns it, in a folder made for this run in the home
# HOME of NAME: a bundle of SRC's HEAD is cloned by root in a private folder of its own, then the
# clone is copied into the run's folder by NAME, so that root writes nothing in NAME's home. The
# run's folder on standard output; the clone is its velarin/.
ci_clone() {
    local src=$1 commit=$2 name=$3 home=$4 work run
    work=$(mktemp -d)
    # git refuses a checkout that root does not own; this one command is told it is safe.
    if ! git -c safe.directory="$src" -C "$src" bundle create - HEAD 2>/dev/null >"$work/velarin.bundle" ||
        ! git clone --quiet --no-checkout "$work/velarin.bundle" "$work/velarin" ||
        ! git -C "$work/velarin" checkout --quiet --detach "$commit"; then
        rm -rf -- "$work"
        ci_say "the checkout $src could not be cloned"
        return 1
    fi
    rm -f -- "$work/velarin.bundle"
    run=$(runuser -u "$name" -- mktemp -d "$home/velarin-ci.XXXXXX")
    tar -C "$work" -cf - velarin | runuser -u "$name" -- tar -xf - -C "$run"
    rm -rf -- "$work"
    printf '%s\n' "$run"
}

# The folder of a run, removed by its user (who made it).
ci_clone_remove() { runuser -u "$2" -- rm -rf -- "$1"; }
