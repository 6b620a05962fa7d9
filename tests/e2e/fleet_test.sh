# Fleets, as the README runs them: `zemtova --run all` on every machine, each result file
# collected, one --merge. Here the machines are directories, and the runs start together.
#
# Usage: bash fleet_test.sh <zemtova> <run-dir> CASE, CASE one of
#   merge   8 runs at once in 8 directories, each saving its entry into its own result
#           file; they share one fresh test image, which one of them writes and the
#           others wait for. Then one --merge: 8 entries, each with its precise values
#           (the companion row it had, byte for byte).
#   shared  8 runs at once saving into one result file, each save made slow on the disk
#           so that they overlap: 8 entries, none lost, nothing kept aside, no temporary
#           file left.
#   nolock  8 merges at once into one file on a host whose flock fails (ENOLCK, as an NFS
#           mount without its lock manager): record locks take over, 8 entries.
#   nolocks the same where record locks fail too: each saves under a numbered name,
#           says so and ends with status 1; no entry is lost, none claims success.
#   slow    32 merges at once into one file, 16 of them slow on the disk (each flush 0.2 s,
#           their saves some 1.2 s each, on a clock sped up 10 times): they take turns
#           for far longer than 10 s in all, but none holds the lock 10 s, so none goes
#           to a numbered name.
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1
CASE=${3:-}
RUNS=8
# The test image needs a disk (not tmpfs, as the temporary directory may be).
CACHE="${ZEMTOVA_FLEET_CACHE:-$E2E_WORK/cache}-$CASE"
IMAGE="$CACHE/zemtova/fixed-disk.img"
rm -rf "$CACHE"
trap 'rm -rf "$CACHE"; e2e_cleanup' EXIT

# fleet NAME-PREFIX ARGS...: $RUNS runs at once without a terminal, run i in
# $E2E_WORK/m<i> with the name "<prefix> <i>", its report in report.json there, its
# standard error in err, its status in status and the bytes it wrote (its own and those
# of what it ran) in wchar.
fleet() {
    local prefix=$1 i
    shift
    for ((i = 1; i <= RUNS; i++)); do
        local m="$E2E_WORK/m$i"
        mkdir -p "$m"
        (
            cd "$m" || exit 1
            setsid -w sh -c '"$@" </dev/null >report.json 2>err; echo $? >status; grep "^wchar:" /proc/$$/io >wchar' \
                sh env XDG_CACHE_HOME="$CACHE" $E2E_ENV "$E2E_BIN" --run all --format json \
                --save "$prefix $i" "$@"
        ) &
    done
    wait
    for ((i = 1; i <= RUNS; i++)); do
        [ "$(cat "$E2E_WORK/m$i/status")" = 0 ] || fail "run $i: status $(cat "$E2E_WORK/m$i/status"): $(cat "$E2E_WORK/m$i/err")"
        [ ! -s "$E2E_WORK/m$i/err" ] || fail "run $i: $(cat "$E2E_WORK/m$i/err")"
        json "$E2E_WORK/m$i/report.json" || fail "run $i: the report is no JSON"
    done
}

# merges N ENV [SLOW_ENV]: N --merge at once into $E2E_WORK/shared/TESTRESU.LTS, merge i
# adding the one entry "Merge i" of a source of its own, with the environment ENV, and
# every second one SLOW_ENV too. Merge i leaves its status, output and error in
# $E2E_WORK/merge<i>.
merges() {
    local n=$1 env=$2 slow=${3:-} i pids=()
    shared="$E2E_WORK/shared"
    mkdir -p "$shared"
    for ((i = 1; i <= n; i++)); do
        mkdir -p "$E2E_WORK/merge$i"
        { header; record "Merge $i"; } >"$E2E_WORK/merge$i/SOURCE.LTS"
        { companion_header; companion_row "Merge $i" "$i.5"; } >"$E2E_WORK/merge$i/SOURCE.CSV"
    done
    for ((i = 1; i <= n; i++)); do
        local m="$E2E_WORK/merge$i" extra=
        ((i % 2 == 0)) && extra=$slow
        (cd "$shared" && env $env $extra "$E2E_BIN" --merge "$m/SOURCE.LTS" </dev/null >"$m/out" 2>"$m/err"
            echo $? >"$m/status") &
        pids+=($!)
    done
    wait "${pids[@]}"
}

# The names of the entries in result file $1, sorted, one a line.
entry_names() {
    headless "$(dirname "$1")" --list --file "$(basename "$1")" --format json
    local n i
    n=$(json "$E2E_WORK/out" /entries count)
    for ((i = 0; i < n; i++)); do json "$E2E_WORK/out" /entries/$i/name; done | LC_ALL=C sort
}
expected_names() { for ((i = 1; i <= $1; i++)); do echo "Merge $i"; done | LC_ALL=C sort; }

SHIM=${ZEMTOVA_KILL_SHIM:-}
PRELOAD="LD_PRELOAD=$SHIM ASAN_OPTIONS=verify_asan_link_order=0"
ENOLCK=37

case $CASE in
nolock | nolocks | slow)
    [ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
    ;;&
nolock)
    merges $RUNS "$PRELOAD ZEMTOVA_FLOCK_ERRNO=$ENOLCK ZEMTOVA_SLOW_FLUSH_MS=40"
    for ((i = 1; i <= RUNS; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 0 ] && [ ! -s "$m/err" ] || fail "merge $i: status $(cat "$m/status"): $(cat "$m/err")"
    done
    [ "$(entry_names "$shared/TESTRESU.LTS")" = "$(expected_names $RUNS)" ] || fail "entries: $(entry_names "$shared/TESTRESU.LTS" | tr '\n' ,)"
    left=$(cd "$shared" && ls -A | grep -vxE 'TESTRESU\.(LTS|CSV|BAK|CBK|LCK)')
    [ -z "$left" ] || fail "kept aside or left behind: $left"
    pass "$RUNS merges at once without flock: record locks, $RUNS entries"
    ;;
nolocks)
    merges $RUNS "$PRELOAD ZEMTOVA_FLOCK_ERRNO=$ENOLCK ZEMTOVA_RECORD_LOCK_ERRNO=$ENOLCK"
    for ((i = 1; i <= RUNS; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 1 ] || fail "merge $i: status $(cat "$m/status"): $(cat "$m/out") $(cat "$m/err")"
        [ ! -s "$m/out" ] || fail "merge $i claims: $(cat "$m/out")"
        [[ $(cat "$m/err") =~ ^"zemtova: the file system of TESTRESU.LTS takes no lock (neither flock nor record locks), so another copy's save could go unnoticed; the table is saved as TESTR"[0-9]{3}".LTS"$ ]] ||
            fail "merge $i said: $(cat "$m/err")"
    done
    [ ! -e "$shared/TESTRESU.LTS" ] || fail "the result file was written without a lock"
    all=$(for f in "$shared"/TESTR[0-9][0-9][0-9].LTS; do entry_names "$f"; done | LC_ALL=C sort)
    [ "$all" = "$(expected_names $RUNS)" ] || fail "the numbered files hold: $(tr '\n' , <<<"$all")"
    pass "$RUNS merges at once with no lock at all: each under a numbered name, said so, none lost"
    ;;
slow)
    runs=32
    merges $runs "$PRELOAD ZEMTOVA_CLOCK_SCALE=10" "ZEMTOVA_SLOW_FLUSH_MS=20"
    for ((i = 1; i <= runs; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 0 ] && [ ! -s "$m/err" ] || fail "merge $i: status $(cat "$m/status"): $(cat "$m/err")"
    done
    [ "$(entry_names "$shared/TESTRESU.LTS")" = "$(expected_names $runs)" ] || fail "entries: $(entry_names "$shared/TESTRESU.LTS" | tr '\n' ,)"
    left=$(cd "$shared" && ls -A | grep -vxE 'TESTRESU\.(LTS|CSV|BAK|CBK|LCK)')
    [ -z "$left" ] || fail "kept aside or left behind: $left"
    pass "$runs merges taking turns, half of them slow: none waited out a lock held 10 s"

    # A copy that keeps the lock 10 s without handing it on (here flock(1), stuck in a
    # sleep) sends the others to numbered names, and they say what happened.
    rm -rf "$shared" "$E2E_WORK"/merge*
    mkdir -p "$shared"
    hold_lock "$shared/TESTRESU.LCK"
    merges 2 "$PRELOAD ZEMTOVA_CLOCK_SCALE=10"
    release_lock
    for ((i = 1; i <= 2; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 1 ] || fail "stuck: merge $i: status $(cat "$m/status")"
        [[ $(cat "$m/err") =~ ^"zemtova: TESTRESU.LTS is in use: another copy has held its lock for 10 s without handing it on; the table is saved as TESTR00"[12]".LTS"$ ]] ||
            fail "stuck: merge $i said: $(cat "$m/err")"
    done
    pass "a copy stuck with the lock for 10 s: the others save under numbered names and say why"
    ;;
merge)
    fleet Machine
    pass "$RUNS runs at once in $RUNS directories"
    # One image for all, made by one of them, and nothing else left beside it.
    if [ "$(json "$E2E_WORK/m1/report.json" /disk/testImage)" = true ]; then
        writers=0
        for ((i = 1; i <= RUNS; i++)); do
            [ "$(json "$E2E_WORK/m$i/report.json" /disk/used/0)" = "$IMAGE" ] || fail "run $i used $(json "$E2E_WORK/m$i/report.json" /disk/used)"
            written=$(awk '{ print $2 }' "$E2E_WORK/m$i/wchar")
            ((written >= 128 * 1024 * 1024)) && writers=$((writers + 1))
        done
        [ "$writers" = 1 ] || fail "the test image was written by $writers runs"
        [ "$(ls -A "$CACHE/zemtova")" = fixed-disk.img ] || fail "beside the image: $(ls -A "$CACHE/zemtova")"
        [ "$(stat -c %s "$IMAGE")" = $((128 * 1024 * 1024)) ] || fail "the image is not whole"
        pass "one test image, made once, whole"
    else
        echo "note: the runs measured the host's own disk, not the test image"
    fi

    all="$E2E_WORK/all"
    mkdir -p "$all"
    sources=()
    for ((i = 1; i <= RUNS; i++)); do sources+=("$E2E_WORK/m$i/TESTRESU.LTS"); done
    headless "$all" --merge "${sources[@]}" --file FLEET.LTS
    expect=$?
    [ "$expect" = 0 ] || fail "merge: status $expect: $(cat "$E2E_WORK/err")"
    [ "$(cat "$E2E_WORK/out")" = "Added $RUNS entries to FLEET.LTS ($RUNS in all)." ] || fail "merge: $(cat "$E2E_WORK/out")"
    headless "$all" --list --file FLEET.LTS --format json
    list="$E2E_WORK/list.json"
    cp "$E2E_WORK/out" "$list"
    [ "$(json "$list" /entries count)" = "$RUNS" ] || fail "$(json "$list" /entries count) entries"
    for ((i = 1; i <= RUNS; i++)); do
        [ "$(json "$list" /entries/$((i - 1))/name)" = "Machine $i" ] || fail "entry $i: $(json "$list" /entries/$((i - 1))/name)"
        [ "$(json "$list" /entries/$((i - 1))/tests/33/precise)" != null ] || fail "entry $i: no precise value of the last output test"
        row=$(grep -F "\"Machine $i\"," "$E2E_WORK/m$i/TESTRESU.CSV")
        merged=$(grep -F "\"Machine $i\"," "$all/FLEET.CSV")
        [ -n "$row" ] && [ "$row" = "$merged" ] || fail "entry $i: its precise values changed in the merge"
    done
    pass "one merge: $RUNS entries, precise values kept"
    ;;

shared)
    SHIM=${ZEMTOVA_KILL_SHIM:-}
    [ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
    shared="$E2E_WORK/shared"
    mkdir -p "$shared"
    E2E_ENV="LD_PRELOAD=$SHIM ZEMTOVA_SLOW_FLUSH_MS=40 ASAN_OPTIONS=verify_asan_link_order=0"
    fleet Run --file "$shared/TESTRESU.LTS"
    headless "$shared" --list --format json
    list="$E2E_WORK/list.json"
    cp "$E2E_WORK/out" "$list"
    [ "$(json "$list" /entries count)" = "$RUNS" ] || fail "$(json "$list" /entries count) entries, not $RUNS"
    names=$(for ((i = 0; i < RUNS; i++)); do json "$list" /entries/$i/name; done | sort)
    [ "$names" = "$(for ((i = 1; i <= RUNS; i++)); do echo "Run $i"; done | sort)" ] || fail "names: $names"
    [ "$(grep -c . "$shared/TESTRESU.CSV")" = $((RUNS + 1)) ] || fail "the companion has not $RUNS rows"
    left=$(cd "$shared" && ls -A | grep -vxE 'TESTRESU\.(LTS|CSV|BAK|CBK|LCK)')
    [ -z "$left" ] || fail "kept aside or left behind: $left"
    pass "$RUNS runs saving into one file at once: $RUNS entries, none lost"
    ;;

*)
    echo "usage: $0 <zemtova> <run-dir> merge|shared|nolock|nolocks|slow" >&2
    exit 2
    ;;
esac
