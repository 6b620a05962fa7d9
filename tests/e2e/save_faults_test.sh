# The save at exit, interrupted: the real program killed with SIGKILL at every call of
# every step of writing its files (through a preloaded library, so the program needs no
# test hook), sent a hang-up, terminate or interrupt signal in the middle of its save,
# and run on a full disk. Each save renames the first entry, so that a result file and a
# companion of different saves would not match.
#
# After a kill, TESTRESU.LTS and TESTRESU.CSV are each the complete old or new file, the
# backups are valid, and the next start finds every entry's precise values and keeps
# every row of the companion at its save (e2e_pair_check, the program's own loading and
# saving). A signal waits for the save to end (also while the save waits for another
# copy's), then ends the program as it would and the terminal comes back. The full disk leaves all four files byte-identical and says so.
#
# Usage: bash save_faults_test.sh <zemtova> <run-dir> PART, PART one of
#   setup               the saves that make the states the other parts start from, and
#                       the count of each step's calls (in $ZEMTOVA_SAVE_FAULTS_DIR)
#   STEP                killed at each call of one step: create, write, flush, close,
#                       link, rename or dirflush
#   signals | waiting | full_disk
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1

SHIM=${ZEMTOVA_KILL_SHIM:-}
[ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
CHECK=${ZEMTOVA_PAIR_CHECK:-}
SHARED=${ZEMTOVA_SAVE_FAULTS_DIR:-}
[ -n "$SHARED" ] || fail "no directory for the states (ZEMTOVA_SAVE_FAULTS_DIR)"
PART=${3:-}
HERE=$(cd "$(dirname "$0")" && pwd)
FILES="TESTRESU.LTS TESTRESU.BAK TESTRESU.CSV TESTRESU.CBK"
PRELOAD="LD_PRELOAD=$SHIM ASAN_OPTIONS=verify_asan_link_order=0"

# The program in a copy of the run directory with the files of state $1: the first entry
# (named $2) renamed to $2x through the result functions, then the exit. Its session is
# "run"; the command $BEFORE_START, if any, runs just before it starts.
RUN="$E2E_WORK/run"
rename_first_and_exit() {
    local state=$1 name=$2
    shift 2
    e2e_tmux kill-session -t run 2>/dev/null
    rm -rf "$RUN"
    cp -r "$E2E_RUN_SOURCE" "$RUN"
    cp "$SHARED/state$state"/TESTRESU.* "$RUN"/
    ${BEFORE_START:-}
    start_in run "$RUN" "$@"
    in_to_main_menu run
    in_keys run 3
    in_wait run "Result Functions" "[47m"
    in_keys run Enter
    in_wait run "Browse Through Entries" "[47m"
    in_keys run 3
    in_wait run "Change Name Of Entry" "[47m"
    in_keys run Enter
    in_wait run "Select Entry To Change Name"
    in_wait run "$name" "[47m"
    in_keys run Enter
    in_wait run "> $name"
    in_keys run -l x
    in_wait run "> ${name}x"
    in_keys run Enter
    in_wait run "Change Name Of Entry" "[47m"
    in_keys run Escape
    in_wait run "Result Functions" "[47m"
    in_keys run 4
    in_wait run "Exit Program" "[47m"
    in_keys run Enter
}

# The run directory as a save left it, kept as state $1.
keep_state() {
    rm -rf "$SHARED/state$1"
    mkdir -p "$SHARED/state$1"
    local f
    for f in $FILES; do [ -f "$RUN/$f" ] && cp "$RUN/$f" "$SHARED/state$1/$f"; done
    return 0
}

# Does file $1 of the run directory equal file $1 of one of the states $2...?
is_one_of() {
    local f=$1 s
    shift
    for s in "$@"; do
        [ -f "$SHARED/state$s/$f" ] && cmp -s "$RUN/$f" "$SHARED/state$s/$f" && return 0
    done
    return 1
}

case "$PART" in
setup)
    # State 0: five entries from an older program with a companion of precise values.
    rm -rf "$SHARED"
    mkdir -p "$SHARED/state0"
    { header; for n in E1 E2 E3 E4 E5; do record "$n"; done; } >"$SHARED/state0/TESTRESU.LTS"
    { companion_header; for n in E1 E2 E3 E4 E5; do companion_row "$n" 1.5; done; } >"$SHARED/state0/TESTRESU.CSV"
    # Two plain saves bring every file into being: state 2 has all four, state 3 is what
    # the save from state 2 writes, counted step by step.
    rename_first_and_exit 0 E1
    [ "$(in_exit run)" = 0 ] || fail "the first save did not end well"
    keep_state 1
    rename_first_and_exit 1 E1x
    [ "$(in_exit run)" = 0 ] || fail "the second save did not end well"
    keep_state 2
    for f in $FILES; do [ -f "$SHARED/state2/$f" ] || fail "no $f after two saves"; done
    rename_first_and_exit 2 E1xx $PRELOAD "ZEMTOVA_STEP_COUNTS=$SHARED/counts"
    [ "$(in_exit run)" = 0 ] || fail "the counted save did not end well"
    keep_state 3
    "$CHECK" "$SHARED/state3" || fail "the saved pair does not read whole"
    pass "three saves; the last one counted: $(tr '\n' ' ' <"$SHARED/counts")"
    ;;

signals)
    # Just before the result file's own step, the companion already new: a death there
    # would leave a pair of two saves. Status 128 + the signal, as its default action.
    for sig in HUP TERM INT; do
        n=$(kill -l "$sig")
        rename_first_and_exit 2 E1xx $PRELOAD ZEMTOVA_KILL_STEP=rename ZEMTOVA_KILL_AT=4 ZEMTOVA_KILL_SIGNAL="$n"
        status=$(in_exit run)
        [ "$status" = $((128 + n)) ] || fail "SIG$sig: ended with $status"
        for f in $FILES; do is_one_of "$f" 3 || fail "SIG$sig: $f is not the saved one"; done
        in_terminal_restored run
    done
    pass "hang-up, terminate and interrupt wait for the save, then end the program"
    ;;

waiting)
    # Another copy holds the lock: the save waits for it and says so. A hang-up or
    # terminate signal then waits too; once the other copy is done the save ends, and the
    # program ends as the signal ends it.
    for sig in TERM HUP; do
        n=$(kill -l "$sig")
        BEFORE_START="hold_lock $RUN/TESTRESU.LCK" rename_first_and_exit 2 E1xx
        in_wait run "Another Copy Is Saving, Please Wait..."
        kill -"$sig" "$(in_program_pid run)"
        in_still_running run || fail "SIG$sig ended the wait for the lock at once"
        release_lock
        status=$(in_exit run)
        [ "$status" = $((128 + n)) ] || fail "SIG$sig: ended with $status"
        for f in $FILES; do is_one_of "$f" 3 || fail "SIG$sig: $f is not the saved one"; done
        in_terminal_restored run
    done
    pass "hang-up and terminate while waiting for another copy's save: the save ends first"
    ;;

full_disk)
    # A small file system of its own in a private mount namespace, or, where that is
    # refused, a file size limit. Every file stays as it was and the user is told.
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
        rename_first_and_exit 2 E1xx
        in_wait run "Error Writing Test Result File."
        in_keys run Space
        status=$(in_exit run)
        [ "$status" = 1 ] || fail "$method: a full disk ended with $status, not 1"
        [ -f "$out/ready" ] || fail "$method: the disk was never full"
        for f in $FILES; do
            cmp -s "$out/$f" "$SHARED/state2/$f" || fail "$method: $f changed on a full disk"
        done
        grep -qF '$' "$out/listing" && fail "$method: a temporary file was left: $(grep -F '$' "$out/listing")"
        pass "$method: a full disk leaves every file as it was and says so"
    done
    E2E_WRAP=
    ;;

create | write | flush | close | link | rename | dirflush)
    step=$PART
    calls=$(awk -v s="$step" '$1 == s { print $2 }' "$SHARED/counts")
    [ -n "$calls" ] && [ "$calls" -gt 0 ] || fail "the save never takes the step $step"
    for ((k = 1; k <= calls; k++)); do
        rename_first_and_exit 2 E1xx $PRELOAD ZEMTOVA_KILL_STEP="$step" ZEMTOVA_KILL_AT="$k"
        status=$(in_exit run)
        [ "$status" = 137 ] || fail "$step #$k: ended with $status, not killed"
        is_one_of TESTRESU.LTS 2 3 || fail "$step #$k: TESTRESU.LTS is neither the old nor the new file"
        is_one_of TESTRESU.BAK 2 3 || fail "$step #$k: TESTRESU.BAK is no valid backup"
        is_one_of TESTRESU.CSV 2 3 || fail "$step #$k: TESTRESU.CSV is neither the old nor the new file"
        is_one_of TESTRESU.CBK 2 3 || fail "$step #$k: TESTRESU.CBK is no valid backup"
        "$CHECK" "$RUN" || fail "$step #$k: the next start loses precise values"
    done
    pass "killed at each of the $calls calls of $step: every file complete, old or new, and the pair reads whole"
    ;;

*) fail "no such part: $PART" ;;
esac
