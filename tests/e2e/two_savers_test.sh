# Two copies of the program saving in one directory at the same moment: Enter pressed in
# both at once, each save made slow on the disk. Every round, each program's table is in
# a file afterwards, the one that saved second says that it kept the other's file aside,
# both end well, and no temporary file is left. Usage: ... <zemtova> <run-dir> [rounds]
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1

SHIM=${ZEMTOVA_KILL_SHIM:-}
[ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
ROUNDS=${3:-20}
SLOW="LD_PRELOAD=$SHIM ZEMTOVA_SLOW_FLUSH_MS=40 ASAN_OPTIONS=verify_asan_link_order=0"

# The table with entry $1 of E1..E4 deleted: header and records.
table_without() {
    header
    local n
    for n in E1 E2 E3 E4; do [ "$n" = "$1" ] || record "$n"; done
}
table_without E1 >"$E2E_WORK/without-E1"
table_without E2 >"$E2E_WORK/without-E2"

# In session $1: the result functions, delete the entry $2 rows down, back to the main
# menu with its bar on the exit.
delete_and_stand_at_exit() {
    local s=$1 down=$2 name=$3
    in_keys "$s" 3
    in_wait "$s" "Result Functions" "[47m"
    in_keys "$s" Enter
    in_wait "$s" "Browse Through Entries" "[47m"
    in_keys "$s" 4
    in_wait "$s" "Delete An Entry" "[47m"
    in_keys "$s" Enter
    in_wait "$s" "E1" "[47m"
    [ "$down" = 0 ] || {
        in_keys "$s" Down
        in_wait "$s" "$name" "[47m"
    }
    in_keys "$s" Enter
    in_wait "$s" "DELETE ENTRY \"$name\"? Yes/No?"
    in_keys "$s" y
    in_wait "$s" "Delete An Entry" "[47m"
    in_keys "$s" Escape
    in_wait "$s" "Result Functions" "[47m"
    in_keys "$s" 4
    in_wait "$s" "Exit Program" "[47m"
}

# After the Enter: the program in session $1 ends, closing the message it shows on the
# way, if any; prints the message (or nothing), then the status.
finish() {
    local s=$1 i told= screen line
    for ((i = 0; i < E2E_TIMEOUT * 50; i++)); do
        [ -s "$E2E_WORK/status-$s" ] && break
        # A message box at (20, 12): its text on row 13 from column 22, its prompt below.
        screen=$(e2e_tmux capture-pane -p -t "$s")
        line=$(echo "$screen" | sed -n 15p)
        if [ "${line:20:29}" = "║ Press Space Bar To Continue" ]; then
            told=$(echo "$screen" | sed -n 14p)
            told=${told:22}
            told=${told%%║*}
            told=${told%"${told##*[! ]}"}
            in_keys "$s" Space
            break
        fi
        sleep 0.02
    done
    echo "$told"
    in_exit "$s"
}

for ((round = 1; round <= ROUNDS; round++)); do
    dir="$E2E_WORK/round$round"
    rm -rf "$dir"
    cp -r "$E2E_RUN_SOURCE" "$dir"
    { header; for n in E1 E2 E3 E4; do record "$n"; done; } >"$dir/TESTRESU.LTS"
    { companion_header; for n in E1 E2 E3 E4; do companion_row "$n" "$round.5"; done; } >"$dir/TESTRESU.CSV"
    a=a$round b=b$round
    start_in $a "$dir" "$SLOW"
    start_in $b "$dir" "$SLOW"
    in_to_main_menu $a
    in_to_main_menu $b
    delete_and_stand_at_exit $a 0 E1
    delete_and_stand_at_exit $b 1 E2
    e2e_tmux send-keys -t $a Enter \; send-keys -t $b Enter
    out_a=$(finish $a)
    out_b=$(finish $b)
    e2e_tmux kill-session -t $a \; kill-session -t $b
    told_a=$(echo "$out_a" | head -n 1) status_a=$(echo "$out_a" | tail -n 1)
    told_b=$(echo "$out_b" | head -n 1) status_b=$(echo "$out_b" | tail -n 1)
    [ "$status_a" = 0 ] && [ "$status_b" = 0 ] || fail "round $round: ended with $status_a and $status_b ($told_a / $told_b)"
    kept="Result File Changed On Disk, Kept As TESTR001.LTS"
    if [ "$told_a" = "$kept" ] && [ -z "$told_b" ]; then
        second=E1 first=E2
    elif [ "$told_b" = "$kept" ] && [ -z "$told_a" ]; then
        second=E2 first=E1
    else
        fail "round $round: the messages were '$told_a' and '$told_b'"
    fi
    # The second saver's table is the result file; the first one's, kept aside.
    cmp -s "$dir/TESTRESU.LTS" "$E2E_WORK/without-$second" || fail "round $round: TESTRESU.LTS is not the second saver's table"
    cmp -s "$dir/TESTR001.LTS" "$E2E_WORK/without-$first" || fail "round $round: TESTR001.LTS is not the first saver's table"
    for f in TESTRESU.CSV TESTR001.CSV; do
        [ "$(grep -c ",$round.5," "$dir/$f")" = 3 ] || fail "round $round: $f does not hold the three entries' precise values"
    done
    grep -q "\"$second\"" "$dir/TESTRESU.CSV" && fail "round $round: the deleted entry is back in TESTRESU.CSV"
    ls -a "$dir" | grep -F '$' && fail "round $round: a temporary file was left"
    [ -e "$dir/TESTR002.LTS" ] && fail "round $round: a third file"
done
pass "$ROUNDS rounds of two saves at once: both tables kept, each program told the truth"
