# The save at exit, interrupted: the real program killed with SIGKILL at every call of
# every step of writing its files (through a preloaded library, so the program needs no
# test hook), and then on a full disk. Afterwards TESTRESU.LTS and TESTRESU.CSV are each
# the complete old or new file and the backups are valid; the full disk leaves all four
# files byte-identical and says so on the screen.
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1

SHIM=${ZEMTOVA_KILL_SHIM:-}
[ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
HERE=$(cd "$(dirname "$0")" && pwd)
FILES="TESTRESU.LTS TESTRESU.BAK TESTRESU.CSV TESTRESU.CBK"

# The program in the run directory: delete the first entry, leave through the exit.
delete_first_and_exit() {
    start
    to_main_menu
    keys 3
    wait_styled "Result Functions" "[47m"
    keys Enter
    wait_styled "Browse Through Entries" "[47m"
    keys 4
    wait_styled "Delete An Entry" "[47m"
    keys Enter
    wait_styled "$1" "[47m"
    keys Enter
    wait_for "DELETE ENTRY \"$1\"? Yes/No?"
    keys y
    # The menus behind the dialogs show their bars all along: wait for the dialog and
    # the menu to go first, or the next key comes before the program waits for it.
    wait_gone "Yes/No?"
    wait_styled "Delete An Entry" "[47m"
    keys Escape
    wait_gone "Examine Results Menu"
    wait_styled "Result Functions" "[47m"
    keys 4
    wait_styled "Exit Program" "[47m"
    keys Enter
}

# The run directory as a save left it, kept as state $1.
keep_state() {
    mkdir -p "$E2E_WORK/state$1"
    local f
    for f in $FILES; do
        rm -f "$E2E_WORK/state$1/$f"
        [ -f "$E2E_WORK/run/$f" ] && cp "$E2E_WORK/run/$f" "$E2E_WORK/state$1/$f"
    done
    return 0
}

# Does file $1 of the run directory equal file $1 of one of the states $2...? ("-" as a
# state: the file may be missing.)
is_one_of() {
    local f=$1 s
    shift
    for s in "$@"; do
        if [ "$s" = - ]; then
            [ -e "$E2E_WORK/run/$f" ] || return 0
        elif [ -f "$E2E_WORK/state$s/$f" ]; then
            cmp -s "$E2E_WORK/run/$f" "$E2E_WORK/state$s/$f" && return 0
        fi
    done
    return 1
}

# State 0: five entries from an older program, no companion yet.
BASE="$E2E_WORK/base"
cp -r "$E2E_RUN_SOURCE" "$BASE"
{
    printf 'ZEMTOVA v 1.3\032'
    head -c 6 /dev/zero
    for n in E1 E2 E3 E4 E5; do record "$n"; done
} >"$BASE/TESTRESU.LTS"
E2E_RUN_SOURCE="$BASE"

# Two plain saves bring every file into being: state 2 has all four, state 3 is what
# the save from state 2 writes, counted step by step.
delete_first_and_exit E1
[ "$(wait_exit)" = 0 ] || fail "the first save did not end well"
keep_state 1
cp "$E2E_WORK"/run/TESTRESU.* "$BASE"/
delete_first_and_exit E2
[ "$(wait_exit)" = 0 ] || fail "the second save did not end well"
keep_state 2
cp "$E2E_WORK"/run/TESTRESU.* "$BASE"/
for f in $FILES; do [ -f "$BASE/$f" ] || fail "no $f after two saves"; done
E2E_ENV="LD_PRELOAD=$SHIM ZEMTOVA_STEP_COUNTS=$E2E_WORK/counts ASAN_OPTIONS=verify_asan_link_order=0"
delete_first_and_exit E3
[ "$(wait_exit)" = 0 ] || fail "the counted save did not end well"
keep_state 3
pass "three saves; the last one counted: $(tr '\n' ' ' <"$E2E_WORK/counts")"

kills=0
while read -r step calls; do
    [ "$calls" -gt 0 ] || fail "the save never takes the step $step"
    for ((n = 1; n <= calls; n++)); do
        E2E_ENV="LD_PRELOAD=$SHIM ZEMTOVA_KILL_STEP=$step ZEMTOVA_KILL_AT=$n ASAN_OPTIONS=verify_asan_link_order=0"
        delete_first_and_exit E3
        status=$(wait_exit)
        [ "$status" = 137 ] || fail "$step #$n: ended with $status, not killed"
        is_one_of TESTRESU.LTS 2 3 || fail "$step #$n: TESTRESU.LTS is neither the old nor the new file"
        is_one_of TESTRESU.BAK 2 3 || fail "$step #$n: TESTRESU.BAK is no valid backup"
        is_one_of TESTRESU.CSV 2 3 || fail "$step #$n: TESTRESU.CSV is neither the old nor the new file"
        is_one_of TESTRESU.CBK 2 3 || fail "$step #$n: TESTRESU.CBK is no valid backup"
        kills=$((kills + 1))
    done
done <"$E2E_WORK/counts"
pass "killed at each of $kills calls: every file complete, old or new"
E2E_ENV=

# A full disk: a small file system of its own in a private mount namespace, or, where
# that is refused, a file size limit. Every file stays as it was and the user is told.
methods=()
unshare -m sh -c "mount -t tmpfs -o size=64k none '$E2E_WORK' && umount '$E2E_WORK'" 2>/dev/null && methods+=(tmpfs)
(ulimit -f 0) 2>/dev/null && methods+=(ulimit)
[ ${#methods[@]} -gt 0 ] || { echo "SKIP: neither a private mount nor a file size limit is possible"; exit 77; }
for method in "${methods[@]}"; do
    out="$E2E_WORK/after-$method"
    mkdir -p "$out"
    if [ "$method" = tmpfs ]; then
        E2E_WRAP="unshare -m sh $HERE/full_disk_run.sh tmpfs $out"
    else
        E2E_WRAP="sh $HERE/full_disk_run.sh ulimit $out"
    fi
    delete_first_and_exit E3
    wait_for "Error Writing Test Result File."
    keys Space
    status=$(wait_exit)
    [ "$status" = 1 ] || fail "$method: a full disk ended with $status, not 1"
    [ -f "$out/ready" ] || fail "$method: the disk was never full"
    for f in $FILES; do
        cmp -s "$out/$f" "$BASE/$f" || fail "$method: $f changed on a full disk"
    done
    grep -qF '$' "$out/listing" && fail "$method: a temporary file was left: $(grep -F '$' "$out/listing")"
    pass "$method: a full disk leaves every file as it was and says so"
done
E2E_WRAP=
