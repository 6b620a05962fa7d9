# Fleets, as the README runs them: `zemtova --run all` on every machine, each result file
# collected, one --merge. Here the machines are directories, and the runs start together;
# the Ansible way runs its tools for real.
#
# Usage: bash fleet_test.sh <zemtova> <run-dir> CASE, CASE one of
#   merge   8 runs at once in 8 directories, each saving its entry into its own result
#           file; they share one fresh test image, which one of them writes and the
#           others wait for. Then one --merge: 8 entries, each with its precise values
#           (the companion row it had, byte for byte).
#   shared  8 runs at once saving into one result file, each save made slow on the disk
#           so that they overlap: 8 entries, none lost, nothing kept aside, no temporary
#           file left.
#   ansible examples/ansible against 4 local inventory hosts, twice, one host failing the
#           second time.
# The last needs the run history (--import, --history); a program without it skips it,
# as do hosts without Ansible.
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1
CASE=${3:-}
RUNS=8
# The test image needs a disk (not tmpfs, as the temporary directory may be).
CACHE="${ZEMTOVA_FLEET_CACHE:-$E2E_WORK/cache}-$CASE"
IMAGE="$CACHE/zemtova/fixed-disk.img"
rm -rf "$CACHE"
SOURCE=$(realpath "$(dirname "$0")/../..")
trap 'rm -rf "$CACHE"; e2e_cleanup' EXIT
trap 'exit 1' INT TERM

skip() {
    echo "SKIP: $*"
    exit 77
}

needs_history() {
    "$E2E_BIN" --help 2>/dev/null | grep -q -- '--import' || skip "this zemtova has no run history"
}

# entry_names FILE: the names of the entries of a result file, one a line.
entry_names() {
    headless "$(dirname "$1")" --list --file "$(basename "$1")" --format json ||
        fail "--list $1: $(cat "$E2E_WORK/err")"
    cp "$E2E_WORK/out" "$E2E_WORK/list.json"
    local i n
    n=$(json "$E2E_WORK/list.json" /entries count) || fail "--list $1: no entries"
    for ((i = 0; i < n; i++)); do json "$E2E_WORK/list.json" "/entries/$i/name"; done
}

# history_names FILE: the names of the runs in a history, sorted, one a line.
history_names() {
    headless "$E2E_WORK" --history --format json --history-file "$1" ||
        fail "--history $1: $(cat "$E2E_WORK/err")"
    cp "$E2E_WORK/out" "$E2E_WORK/history.json"
    local i n
    n=$(json "$E2E_WORK/history.json" /runs count) || fail "--history $1: no runs"
    for ((i = 0; i < n; i++)); do json "$E2E_WORK/history.json" "/runs/$i/name"; done | LC_ALL=C sort
}

lines() { printf '%s\n' "$@"; }

case $CASE in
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

ansible)
    command -v ansible-playbook >/dev/null || skip "ansible-playbook is not installed"
    needs_history
    w="$E2E_WORK/ansible"
    ctl="$w/controller"
    mkdir -p "$ctl" "$w/home"
    hosts=(alpha bravo charlie delta)
    # inventory FILE [HOST]: the 4 hosts, all this machine; HOST's program fails.
    inventory() {
        {
            echo "[bench]"
            for h in "${hosts[@]}"; do
                if [ "$h" = "${2:-}" ]; then echo "$h zemtova_bin=/bin/false"; else echo "$h"; fi
            done
            echo "[bench:vars]"
            echo "ansible_connection=local"
            echo "ansible_python_interpreter=/usr/bin/python3"
            echo "zemtova_bin=$E2E_BIN"
        } >"$1"
    }
    # play INVENTORY: the playbook, started in the controller's directory; the hosts'
    # home is one.
    play() {
        (cd "$ctl" && env HOME="$w/home" ANSIBLE_HOME="$w/ansible" ANSIBLE_LOCAL_TEMP="$w/ansible/tmp" \
            ANSIBLE_REMOTE_TEMP="$w/ansible/tmp" ANSIBLE_NOCOLOR=1 $E2E_ENV \
            ansible-playbook -i "$1" "$SOURCE/examples/ansible/zemtova.yml" \
            -e "{\"zemtova_controller_bin\": \"$E2E_BIN\", \"zemtova_environment\": {\"XDG_CACHE_HOME\": \"$CACHE\"}}" \
            </dev/null >"$w/play.log" 2>&1)
    }
    # run_dir KNOWN: the one run directory in fleet/ that is not KNOWN.
    run_dir() {
        local d found=()
        for d in "$ctl"/fleet/*/; do [ "${d%/}" != "${1:-}" ] && found+=("${d%/}"); done
        [ ${#found[@]} = 1 ] || fail "new run directories: ${found[*]}"
        echo "${found[0]}"
    }
    history="$ctl/fleet/history.sqlite"

    inventory "$w/all.ini"
    begin=$SECONDS
    play "$w/all.ini" || fail "play 1: status $?: $(tail -n 40 "$w/play.log")"
    run1=$(run_dir)
    for h in "${hosts[@]}"; do
        [ "$(json "$run1/$h/report.json" /name)" = "$h" ] || fail "play 1, $h: its report: $(ls -A "$run1/$h")"
        [ -s "$run1/$h/TESTRESU.LTS" ] && [ -s "$run1/$h/TESTRESU.CSV" ] || fail "play 1, $h: no result file"
        [ -s "$w/home/zemtova-runs/${run1##*/}/$h/report.json" ] || fail "play 1, $h: not run in its own directory"
    done
    [ ! -e "$run1/FAILED" ] || fail "play 1: failed: $(cat "$run1/FAILED")"
    [ "$(entry_names "$run1/FLEET.LTS")" = "$(lines "${hosts[@]}")" ] || fail "play 1: merged: $(entry_names "$run1/FLEET.LTS")"
    [ "$(history_names "$history")" = "$(lines "${hosts[@]}")" ] || fail "play 1: the history: $(cat "$E2E_WORK/history.json")"
    pass "play 1: 4 hosts, each in its own directory, fetched, merged and in the history ($((SECONDS - begin)) s)"

    inventory "$w/charlie-fails.ini" charlie
    begin=$SECONDS
    play "$w/charlie-fails.ini"
    status=$?
    [ "$status" = 2 ] || fail "play 2: status $status, not 2 (a host failed): $(tail -n 40 "$w/play.log")"
    run2=$(run_dir "$run1")
    for h in alpha bravo delta; do
        [ "$(json "$run2/$h/report.json" /name)" = "$h" ] || fail "play 2, $h: its report: $(ls -A "$run2/$h")"
    done
    [ ! -e "$run2/charlie/report.json" ] || fail "play 2: charlie has a report"
    [ "$(cat "$run2/FAILED")" = charlie ] || fail "play 2: failed: $(cat "$run2/FAILED")"
    grep -q "No results from: charlie" "$w/play.log" || fail "play 2 does not name charlie: $(tail -n 20 "$w/play.log")"
    [ "$(entry_names "$run2/FLEET.LTS")" = "$(lines alpha bravo delta)" ] || fail "play 2: merged: $(entry_names "$run2/FLEET.LTS")"
    [ "$(entry_names "$run1/FLEET.LTS")" = "$(lines "${hosts[@]}")" ] || fail "play 2 changed play 1's result file"
    [ "$(history_names "$history")" = "$(lines alpha alpha bravo bravo charlie delta delta)" ] ||
        fail "play 2: the history: $(cat "$E2E_WORK/history.json")"
    pass "play 2: a new directory; charlie failed and is named, not taken from play 1 ($((SECONDS - begin)) s)"
    ;;

*)
    echo "usage: $0 <zemtova> <run-dir> merge|shared|ansible" >&2
    exit 2
    ;;
esac
