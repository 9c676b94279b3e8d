# Sourced, as root, by .ci/run and .ci/check-user.sh: the user CI makes for itself and the clones
# it runs in.
#
# The user is CI's alone. CI makes it when it is missing and marks it as its own with a file that
# only root writes ($VELARIN_CI_STATE/users/NAME, holding the user's number); a user without that
# mark, whatever its name, is refused and never changed. Its password is locked, its home folder
# private (700), and it may run nothing as root: no sudo at all (CI installs what set-up needs
# itself, as root, before it hands over). A name that is a group's, or whose home folder is there
# already, is refused before anything is written; a step that fails after the user was made takes
# the user back. Each run gets a fresh clone in a folder of its own in that home, made and filled
# by the user itself, and removes it at the end. The user and its caches stay for the next run;
# ci_user_remove takes them away.
#
# VELARIN_CI_STATE (default /var/lib/velarin-ci) is where the marks and locks are kept.

ci_state="${VELARIN_CI_STATE:-/var/lib/velarin-ci}"

ci_say() { echo "ci: $*" >&2; }

# "$@" (from the second word on) run as the user NAME, in a session of its own: whatever the user
# runs never has root's terminal as its own, so it cannot push input into it (TIOCSTI). A login
# shell as the user (runuser --login --command) gets a session of its own by itself.
ci_as_user() { setsid --wait runuser -u "$1" -- "${@:2}"; }

# Whether NAME can be a user CI makes: what useradd takes on every system, and no more.
ci_name_valid() { [[ "$1" =~ ^[a-z_][a-z0-9_.-]{0,30}$ ]]; }

# The sudoers file that an earlier CI wrote for NAME (when its user had sudo for the package
# installer), under a name sudo reads; CI takes it away where it finds it.
ci_sudoers_file() { printf '/etc/sudoers.d/%s\n' "${1//[^A-Za-z0-9_-]/_}"; }

# Its first line named the user it was made for.
ci_sudoers_mark() { printf '# Made by Velarin'"'"'s CI (.ci/run) for the user %s.\n' "$1"; }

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
# home private, no sudoers file); a user CI did not make is refused, unchanged. Its home folder on
# standard output.
ci_user_ready() {
    if ! ci_name_valid "$1"; then
        ci_say "refused: \"$1\" is not a user name CI makes"
        return 1
    fi
    ci_locked ci_user_ready_locked "$1"
}

ci_user_ready_locked() {
    local name=$1 home
    if id -u -- "$name" >/dev/null 2>&1; then
        if ! ci_user_is_ours "$name"; then
            ci_say "refused: the user $name exists and CI did not make it; nothing of it is changed (VELARIN_CI_USER names another user)"
            return 1
        fi
        ci_user_set "$name"
        return
    fi
    ci_user_can_be_made "$name" || return 1
    ci_say "making the user $name"
    # From here on, what was written is taken back when a step fails (useradd may fail having
    # made the user, without its home folder).
    if ! useradd --create-home --shell /bin/bash --comment "Velarin CI (made by .ci/run)" -- "$name" >&2; then
        ci_say "the user $name could not be made"
        ci_user_take_back "$name"
        return 1
    fi
    if ! id -u -- "$name" >"$ci_state/users/$name.new" || ! mv -f -- "$ci_state/users/$name.new" "$ci_state/users/$name" ||
        ! home=$(ci_user_set "$name"); then
        ci_say "the user $name could not be made as CI needs it"
        ci_user_take_back "$name"
        return 1
    fi
    printf '%s\n' "$home"
}

# Whether a user NAME can be made here, before anything is written: no group has that name (useradd
# would refuse it, or make a user of another's group), and its home folder is not there already
# (useradd would take a folder it did not make, which taking the user back would remove).
ci_user_can_be_made() {
    local name=$1 base
    if getent group "$name" >/dev/null; then
        ci_say "refused: \"$name\" is the name of a group; CI makes its user with a group of its own (VELARIN_CI_USER names another user)"
        return 1
    fi
    base=$(useradd -D | sed -n 's/^HOME=//p')
    if [ -z "$base" ] || [ -e "$base/$name" ] || [ -L "$base/$name" ]; then
        ci_say "refused: the home folder ${base:-?}/$name of a user $name is there already, or unknown"
        return 1
    fi
}

# The user NAME, which CI made, set as CI needs it: password locked, home folder private and its
# own, and no sudoers file of an earlier CI. Its home folder on standard output.
ci_user_set() {
    local name=$1 rules home
    rules=$(ci_sudoers_file "$name")
    if ! usermod --lock -- "$name" >&2; then
        ci_say "the password of $name could not be locked"
        return 1
    fi
    home=$(getent passwd "$name" | cut -d: -f6)
    if [ -z "$home" ] || [ ! -d "$home" ] || [ -L "$home" ] || [ "$(stat -c %u -- "$home")" != "$(id -u -- "$name")" ] ||
        ! chmod 700 -- "$home"; then
        ci_say "the home folder of $name (${home:-none}) is not its own, or could not be made private"
        return 1
    fi
    if [ -e "$rules" ] && ci_sudoers_is_ours "$name" "$rules" && ! rm -f -- "$rules"; then
        ci_say "the sudoers file $rules of an earlier CI could not be removed"
        return 1
    fi
    printf '%s\n' "$home"
}

# NAME, made in this run, taken back with its home folder and its mark (when useradd made it).
ci_user_take_back() {
    local name=$1
    rm -f -- "$ci_state/users/$name.new" "$ci_state/users/$name"
    id -u -- "$name" >/dev/null 2>&1 || return 0
    if userdel --remove -- "$name" >/dev/null 2>&1 || ! id -u -- "$name" >/dev/null 2>&1; then
        ci_say "took back the user $name"
    else
        ci_say "the user $name could not be taken back: sudo userdel --remove $name"
    fi
}

# Whether NAME may run nothing as root (nor as anyone else) through sudo: sudo's own list of
# what NAME may run is empty, which covers every command line, however its words are grouped
# into arguments, and every option of every program. Without sudo on the machine, nobody gains
# anything through it.
ci_user_rights_hold() {
    local name=$1 listing
    command -v sudo >/dev/null 2>&1 || return 0
    if ! listing=$(LC_ALL=C sudo -n -l -U "$name" 2>&1); then
        ci_say "sudo could not list what the user $name may run: $listing"
        return 1
    fi
    if [ "$(printf '%s\n' "$listing" | wc -l)" != 1 ] || [[ "$listing" != "User $name is not allowed to run sudo on "* ]]; then
        ci_say "the user $name may run commands through sudo (sudo -l -U $name):"
        printf '%s\n' "$listing" >&2
        return 1
    fi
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
            ci_as_user "$name" bash -c 'kill -KILL -1' 2>/dev/null || true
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
    run=$(ci_as_user "$name" mktemp -d "$home/velarin-ci.XXXXXX")
    tar -C "$work" -cf - velarin | ci_as_user "$name" tar -xf - -C "$run"
    rm -rf -- "$work"
    printf '%s\n' "$run"
}

# The folder of a run, removed by its user (who made it).
ci_clone_remove() { ci_as_user "$2" rm -rf -- "$1"; }
