# The real program without the full-screen interface, with no terminal anywhere (a
# session of its own, standard input /dev/null, standard output a file) unless a case
# says otherwise.
#
# Usage: bash headless_test.sh <zemtova> <run-dir> CASE, CASE one of
#   json      --run processor --format json: valid JSON, the 15 tests with their
#             precise values, status 0, nothing on standard error, no file made
#   save      --run all --save NAME: the entry with all 34 scores and the precise values
#             of every measured test, the output tests' from the reference terminal;
#             the full-screen program (started with --precise) shows them
#   formats   the text report in 80 columns, the CSV report's columns, --list
#   errors    bad command lines, files that cannot be written or are no result files,
#             a full table at --merge, standard output that takes nothing: one line, the
#             documented status, and no file changed
#   tty       --terminal tty: the run on the terminal the program was started from,
#             named in the report, the terminal given back; a terminal too small refused
#   progress  the progress line on a terminal's standard error, cleared at the end
#   noterminal  no pseudo-terminal to be had: the output tests' rows are dashes, the
#             report says why, and the entry is saved all the same
#   repeat    --repeat N: each test's median between the fewest and the most of N rounds
#             in the JSON, the output and disk tests repeated too, the median saved and
#             kept in the history with its spread; the rounds in the progress line and
#             the text report
#   signals   a hang-up, terminate or interrupt signal while the tests run ends the run
#             with 128 + n and clears the progress line; one that comes while the save
#             waits for another copy's lock waits for the save, and the report is written
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1
CASE=${3:-}
out="$E2E_WORK/out"
err="$E2E_WORK/err"

# A fresh directory for the case's files.
dir="$E2E_WORK/files"
rm -rf "$dir"
mkdir -p "$dir"


# The number of fields of a CSV line whose quoted fields hold no quote.
csv_fields() { sed 's/"[^"]*"//g' <<<"$1" | awk -F, '{ print NF }'; }

case $CASE in
json)
    headless "$dir" --run processor --format json
    expect_status 0 "--run processor --format json"
    [ ! -s "$err" ] || fail "standard error: $(cat "$err")"
    json "$out" || fail "not valid JSON: $(head -c 300 "$out")"
    [ "$(json "$out" /schemaVersion)" = 1 ] || fail "schema version"
    [ "$(json "$out" /kind)" = run ] || fail "kind"
    [ "$(json "$out" /host/name)" = "$(hostname)" ] || fail "host name: $(json "$out" /host/name)"
    [ "$(json "$out" /host/kernelRelease)" = "$(uname -r)" ] || fail "kernel release"
    [ "$(json "$out" /host/processorCount)" = "$(getconf _NPROCESSORS_ONLN)" ] || fail "processors"
    [ "$(json "$out" /tests count)" = 15 ] || fail "$(json "$out" /tests count) tests"
    for ((i = 0; i < 15; i++)); do
        [ "$(json "$out" /tests/$i/number)" = $((i + 1)) ] || fail "test $i: number"
        [ "$(json "$out" /tests/$i/group)" = processor ] || fail "test $i: group"
        precise=$(json "$out" /tests/$i/precise)
        [ "$precise" != null ] || fail "test $i: no precise value"
    done
    [ "$(json "$out" /tests/0/unit)" = "µs" ] || fail "unit"
    [ "$(json "$out" /disk)" = null ] && [ "$(json "$out" /terminal)" = null ] ||
        fail "disk or terminal facts for groups not run"
    [ -z "$(ls -A "$dir")" ] || fail "files made: $(ls -A "$dir")"
    pass "--run processor --format json without a terminal: 15 tests, precise values, status 0"
    ;;

save)
    headless "$dir" --run all --save "Headless PC"
    expect_status 0 "--run all --save"
    [ ! -s "$err" ] || fail "standard error: $(cat "$err")"
    report="$E2E_WORK/report.txt"
    cp "$out" "$report"
    grep -qF "Terminal    reference: libvterm" "$report" || fail "no reference terminal named: $(head -n 8 "$report")"
    [ "$(stat -c %s "$dir/TESTRESU.LTS")" = $((20 + 172)) ] || fail "TESTRESU.LTS is not one entry"
    [ "$(grep -c . "$dir/TESTRESU.CSV")" = 2 ] || fail "the companion is not one row"
    headless "$dir" --list --format json
    expect_status 0 "--list"
    list="$E2E_WORK/list.json"
    cp "$out" "$list"
    [ "$(json "$list" /entries count)" = 1 ] || fail "entries"
    [ "$(json "$list" /entries/0/name)" = "Headless PC" ] || fail "name"
    [ "$(json "$list" /entries/0/tests count)" = 34 ] || fail "not 34 tests"
    # Every test measured has its precise value: the processor group always, the first
    # disk's where there is a disk or the test image, the output tests on the reference
    # terminal; the second disk's where there is one.
    disk=0
    grep -q '^Fixed disk  /' "$report" && disk=1
    for ((i = 0; i < 34; i++)); do
        precise=$(json "$list" /entries/0/tests/$i/precise)
        classic=$(json "$list" /entries/0/tests/$i/classic)
        if ((i < 15 || i >= 27 || (disk && i < 21))); then
            [ "$precise" != null ] || fail "test $((i + 1)) has no precise value"
        fi
        [ "$classic" = 0 ] || [ "$precise" != null ] || fail "test $((i + 1)): classic $classic without precise"
    done
    pass "--run all --save without a terminal: one entry, 34 scores, precise values"

    # The full-screen program shows it, started in the precise form: the output tests'
    # exact times in the comparison against the index PCs.
    seed="$E2E_WORK/seed"
    rm -rf "$seed"
    cp -r "$E2E_RUN_SOURCE" "$seed"
    cp "$dir"/TESTRESU.LTS "$dir"/TESTRESU.CSV "$seed"/
    E2E_RUN_SOURCE=$seed
    E2E_ARGS=--precise
    start
    to_main_menu
    to_examine_menu
    keys Enter
    wait_for "Use ↑ ↓ → ← ESC ENTER"
    [ "$(listed)" = "Headless PC|" ] || fail "browse list: $(listed)"
    keys Escape
    back_to_examine_menu "Browse Through Entries"
    key_until 2 shows "Compare And Print Entries" "[47m"
    keys Enter
    wait_for "Comparison Type"
    wait_styled "Compare Two Database Entries" "[47m"
    keys Down
    wait_styled "Compare Database With Index-PC's" "[47m"
    keys Enter
    wait_for "Select FIRST Computer For Comparison"
    wait_styled "Headless PC" "[47m"
    keys Enter
    wait_for "Processor And Memory Benchmarks"
    wait_for "Precise form: F2 shows classic"
    keys Down
    wait_for "Fixed Disk Benchmarks"
    keys Down
    wait_for "BIOS And DOS Benchmarks"
    wait_for "ANSI Driver Speed Test"
    for row in "BIOS Scroll Up 256 Lines" "MSDOS Output Without Scroll" "ANSI Driver Speed Test"; do
        value=$(screen_text | grep -F "$row" | head -n 1 | awk -F'│' '{ print $2 }')
        grep -qE '[0-9] s' <<<"$value" || fail "$row shows no precise time: '$value'"
    done
    keys F2
    wait_gone "Precise form: F2 shows classic"
    pass "the full-screen program shows the entry, the output tests' precise times too; F2 switches"
    ;;

formats)
    headless "$dir" --run processor
    expect_status 0 "--run processor"
    [ "$(LC_ALL=C.UTF-8 wc -L <"$out")" -le 79 ] || fail "lines wider than 79 columns: $(cat "$out")"
    grep -qF "Processor And Memory Benchmarks" "$out" || fail "no table: $(cat "$out")"
    grep -qE '^ROM Read, Block Size 32 Bits +µs +(--|[0-9.]+) +[0-9.e-]+ ' "$out" ||
        fail "no row of the last test: $(tail -n 3 "$out")"
    pass "text: the group table in 80 columns"

    headless "$dir" --run processor --format csv
    expect_status 0 "--run processor --format csv"
    [ "$(wc -l <"$out")" = 2 ] || fail "not two lines"
    header=$(head -n 1 "$out" | tr -d '\r')
    row=$(tail -n 1 "$out" | tr -d '\r')
    [ "$(csv_fields "$header")" = 79 ] && [ "$(csv_fields "$row")" = 79 ] ||
        fail "columns: $(csv_fields "$header") and $(csv_fields "$row")"
    [[ $header == '"Computer Name","Processor Loop With CLC-commands, classic score (1/100 µs)"'* ]] ||
        fail "header: ${header:0:100}"
    [[ $header == *'"Groups Run","Fixed Disk 0","Fixed Disk 1","Terminal"' ]] || fail "facts: $header"
    [[ $row == '"■This Computer■",'* ]] || fail "row: ${row:0:60}"
    [[ $row == *',"processor","","",""' ]] || fail "row's facts: ${row: -80}"
    pass "csv: the companion's 69 columns and 10 of the run's facts"

    {
        header
        record "Lab 486" 4 4 252 1867
    } >"$dir/TESTRESU.LTS"
    headless "$dir" --list
    expect_status 0 "--list"
    grep -qF "1. Lab 486 (80486, coprocessor 80486, model byte FCh)" "$out" || fail "list: $(head -n 4 "$out")"
    grep -qE '^Processor Loop With CLC-commands +µs +18\.67 +-- +11\.8 +2\.67 +1\.90 +1\.00$' "$out" ||
        fail "list row: $(grep CLC "$out")"
    headless "$dir" --list --format csv
    expect_status 0 "--list --format csv"
    [ "$(wc -l <"$out")" = 2 ] && grep -q '^"Lab 486",1867,0,' "$out" || fail "list csv: $(cut -c1-80 "$out")"
    pass "--list in text and csv"
    ;;

errors)
    {
        header
        record "One"
    } >"$dir/TESTRESU.LTS"
    # A companion of no precise values: a source without one is told as such.
    printf '"Computer Name"\r\n' >"$dir/TESTRESU.CSV"
    {
        header
        for ((i = 0; i < 170; i++)); do record "Full $i"; done
    } >"$dir/FULL.LTS"
    printf 'not a result file\n' >"$dir/NOTES.TXT"
    cp "$dir/TESTRESU.LTS" "$dir/RO.LTS"
    chmod 444 "$dir/RO.LTS"
    mkdir "$dir/sub"
    before=$(files_digest "$dir")
    long=$(printf 'x%.0s' {1..30})
    # arguments | status | standard error's first line
    cases=(
        "--run cpu|2|zemtova: unknown group in --run: \"cpu\" (all, or processor, disk and output)"
        "--run all --format xml|2|zemtova: unknown format: \"xml\" (text, csv, json, jsonl or junit)"
        "--run processor --save Lab|2|zemtova: --save needs all three groups: --run all"
        "--run all --save $long|2|zemtova: --save: the name \"$long\" is longer than 29 characters"
        "--list --run all|2|zemtova: --run does not go with --list"
        "--merge --file ALL.LTS|2|zemtova: --merge needs at least one result file"
        "--run output --terminal tty|2|zemtova: no terminal to measure on (/dev/tty: No such device or address)"
        "--list --file NOTES.TXT|1|zemtova: NOTES.TXT is not a result file"
        "--list --file NONE.LTS|1|zemtova: NONE.LTS: no such file"
        "--run all --save Lab --file RO.LTS|1|zemtova: RO.LTS is read-only"
        "--run all --save Lab --file NOTES.TXT|1|zemtova: NOTES.TXT is not a result file"
        "--run all --save Lab --file sub|1|zemtova: sub is not a file that can be read"
        "--run all --save Lab --file nodir/R.LTS|1|zemtova: nodir/R.LTS: no such directory: nodir"
        "--run all --save Lab --file FULL.LTS|1|zemtova: FULL.LTS is full (170 entries); the entry is not saved"
        "--merge NOTES.TXT --file ALL.LTS|1|zemtova: NOTES.TXT is not a result file"
        "--merge TESTRESU.LTS NONE.LTS --file ALL.LTS|1|zemtova: NONE.LTS: no such file"
        "--merge TESTRESU.LTS --file FULL.LTS|1|zemtova: FULL.LTS is full (170 entries); left out, still in their files: \"One\" (TESTRESU.LTS entry 1)"
    )
    for c in "${cases[@]}"; do
        IFS='|' read -r args want text <<<"$c"
        # shellcheck disable=SC2086 # the arguments are split as a shell would
        headless "$dir" $args
        expect_status "$want" "$args"
        [ "$(head -n 1 "$err")" = "$text" ] || fail "$args: stderr '$(head -n 1 "$err")'"
        if [ "$want" = 2 ]; then
            [ "$(wc -l <"$err")" = 2 ] && [ "$(tail -n 1 "$err")" = "Try 'zemtova --help' for more information." ] ||
                [[ $args == *--terminal* ]] || fail "$args: not the two lines: $(cat "$err")"
        else
            [ "$(wc -l <"$err")" = 1 ] || fail "$args: not one line: $(cat "$err")"
        fi
        [ "$(files_digest "$dir")" = "$before" ] || fail "$args: a file changed"
        pass "$args: status $want, $text"
    done
    # A merge into a full table says how many it added, none.
    headless "$dir" --merge TESTRESU.LTS --file FULL.LTS
    [ "$(cat "$out")" = "Added 0 entries to FULL.LTS (170 in all)." ] || fail "merge into a full table: $(cat "$out")"

    # Standard output that takes nothing: a write error, status 1.
    (cd "$dir" && setsid -w "$E2E_BIN" --run processor </dev/null >/dev/full 2>"$err")
    expect_status 1 "--run processor >/dev/full"
    [ "$(cat "$err")" = "zemtova: write error: No space left on device" ] || fail "/dev/full: $(cat "$err")"
    [ "$(files_digest "$dir")" = "$before" ] || fail "/dev/full: a file changed"
    pass "standard output that takes nothing: status 1"
    ;;

tty)
    # The run in a pane: the pane is the terminal measured, the report goes to a file.
    fresh_server
    rm -f "$E2E_WORK/status"
    printf 'set -g status off\n' >"$E2E_WORK/tmux.conf"
    e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s e2e -x 80 -y 25 \
        "cd '$dir' && env TERM=$E2E_TERM LANG=C.UTF-8 '$E2E_BIN' --run output --terminal tty --format json >'$out' 2>'$err'; echo \$? >'$E2E_WORK/status'; exec cat" ||
        fail "tmux did not start"
    E2E_STARTED=1
    [ "$(wait_exit 30)" = 0 ] || fail "status $(cat "$E2E_WORK/status"): $(cat "$err")"
    [ ! -s "$err" ] || fail "standard error: $(cat "$err")"
    [ "$(json "$out" /terminal/kind)" = tty ] || fail "terminal: $(json "$out" /terminal)"
    pane_tty=$(pane_format '#{pane_tty}')
    [ "$(json "$out" /terminal/name)" = "$pane_tty ($E2E_TERM)" ] || fail "terminal name: $(json "$out" /terminal/name), not $pane_tty"
    for ((i = 0; i < 7; i++)); do
        [ "$(json "$out" /tests/$i/precise)" != null ] || fail "output test $((i + 28)) has no precise value"
    done
    expect_terminal_restored
    pass "--terminal tty: the pane measured and named, the terminal given back"

    fresh_server
    rm -f "$E2E_WORK/status"
    e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s e2e -x 60 -y 20 \
        "cd '$dir' && env TERM=$E2E_TERM '$E2E_BIN' --run output --terminal tty >'$out' 2>'$err'; echo \$? >'$E2E_WORK/status'; exec cat" ||
        fail "tmux did not start"
    [ "$(wait_exit)" = 2 ] || fail "a small terminal: status $(cat "$E2E_WORK/status")"
    [ "$(cat "$err")" = "zemtova: the terminal is 60 x 20, smaller than 80 x 25" ] || fail "small: $(cat "$err")"
    pass "--terminal tty on a terminal smaller than 80 x 25: status 2"
    ;;

progress)
    # Standard error a terminal (script's), standard output a file.
    log="$E2E_WORK/typescript"
    (cd "$dir" && setsid -w script -qfec "env TERM=$E2E_TERM '$E2E_BIN' --run processor >'$out'" "$log" </dev/null >/dev/null)
    expect_status 0 "--run processor under script"
    grep -qF "Processor And Memory Benchmarks" "$out" || fail "no report"
    transcript=$(tr '\r' '\n' <"$log")
    grep -qxF "zemtova: 1 of 15, Processor Loop With CLC-commands" <<<"$transcript" || fail "no first progress line: $(head -c 200 "$log" | od -c | head)"
    grep -qxF "zemtova: 15 of 15, ROM Read, Block Size 32 Bits" <<<"$transcript" || fail "no last progress line"
    # It ends cleared: blanks over the last line, and the cursor back at its start.
    behind=$(<"$log")
    behind=${behind##*"ROM Read, Block Size 32 Bits"}
    [[ $behind =~ ^$'\r'\ +$'\r' ]] || fail "the progress line is not cleared: $(od -c <<<"${behind:0:80}" | head -n 3)"
    pass "progress on a terminal's standard error, one line, cleared at the end"
    ;;

signals)
    SHIM=${ZEMTOVA_KILL_SHIM:-}
    [ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
    printf 'set -g status off\n' >"$E2E_WORK/tmux.conf"
    for sig in TERM INT HUP; do
        n=$(kill -l "$sig")
        # The signal comes as the third progress line is written, on the reference
        # terminal; standard error is the pane.
        session=run$sig
        rm -f "$E2E_WORK/status-$session"
        e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s $session -x 80 -y 25 \
            "cd '$dir' && env TERM=$E2E_TERM LD_PRELOAD=$SHIM ASAN_OPTIONS=verify_asan_link_order=0 ZEMTOVA_KILL_STEP=stderr ZEMTOVA_KILL_AT=3 ZEMTOVA_KILL_SIGNAL=$n '$E2E_BIN' --run processor >'$out'; echo \$? >'$E2E_WORK/status-$session'; exec cat" ||
            fail "tmux did not start"
        status=$(in_exit $session)
        [ "$status" = $((128 + n)) ] || fail "SIG$sig while measuring: status $status"
        e2e_tmux capture-pane -p -t $session | grep -F "zemtova:" && fail "SIG$sig: the progress line stays"
        [ ! -s "$out" ] || fail "SIG$sig: a report of a run cut short"

        # Another copy holds the lock: the signal waits with the save, the report follows.
        session=save$sig
        rm -f "$dir"/TESTRESU.* "$E2E_WORK/status-$session"
        hold_lock "$dir/TESTRESU.LCK"
        e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s $session -x 80 -y 25 \
            "cd '$dir' && env TERM=$E2E_TERM '$E2E_BIN' --run all --save 'Saved $sig' --format json >'$out' 2>'$err'; echo \$? >'$E2E_WORK/status-$session'; exec cat" ||
            fail "tmux did not start"
        pid=$(in_program_pid $session)
        for ((i = 0; i < E2E_TIMEOUT * 50; i++)); do
            ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF TESTRESU.LCK && break
            sleep 0.02
        done
        ls -l "/proc/$pid/fd" | grep -qF TESTRESU.LCK || fail "SIG$sig: the run never came to the lock"
        kill -"$sig" "$pid"
        in_still_running $session || fail "SIG$sig ended the wait for the lock at once"
        release_lock
        status=$(in_exit $session)
        [ "$status" = $((128 + n)) ] || fail "SIG$sig while waiting: status $status: $(cat "$err")"
        json "$out" || fail "SIG$sig: no report: $(head -c 200 "$out")"
        [ "$(json "$out" /name)" = "Saved $sig" ] || fail "SIG$sig: the report of $(json "$out" /name)"
        [ "$(stat -c %s "$dir/TESTRESU.LTS")" = $((20 + 172)) ] || fail "SIG$sig: the entry was not saved"
    done
    pass "signals: 128 + n, the progress line cleared; in the wait for the lock, the save and the report first"
    ;;

noterminal)
    # /dev/ptmx is /dev/null in a mount namespace of the run's own.
    unshare -m true 2>/dev/null || { echo "SKIP: no mount namespace here"; exit 77; }
    E2E_WRAPPED="mount --bind /dev/null /dev/ptmx && exec \"\$@\""
    (cd "$dir" && setsid -w unshare -m sh -c "$E2E_WRAPPED" sh env LANG=C.UTF-8 "$E2E_BIN" \
        --run all --save "No Terminal" --format json </dev/null >"$out" 2>"$err")
    expect_status 0 "--run all --save without a pseudo-terminal"
    [ ! -s "$err" ] || fail "standard error: $(cat "$err")"
    [ "$(json "$out" /terminal/kind)" = null ] || fail "terminal: $(json "$out" /terminal)"
    [[ $(json "$out" /terminal/whyNone) == "no pseudo-terminal for the reference terminal ("* ]] ||
        fail "why: $(json "$out" /terminal/whyNone)"
    for ((i = 27; i < 34; i++)); do
        [ "$(json "$out" /tests/$i/classic)" = 0 ] && [ "$(json "$out" /tests/$i/precise)" = null ] ||
            fail "test $((i + 1)) has a value without a terminal"
    done
    [ "$(json "$out" /tests/0/precise)" != null ] || fail "the processor tests were not measured"
    [ "$(stat -c %s "$dir/TESTRESU.LTS")" = $((20 + 172)) ] || fail "the entry was not saved"
    pass "no pseudo-terminal: the output rows are dashes, the run is saved"
    ;;

repeat)
    headless "$dir" --run processor --repeat 3 --format json --no-history
    expect_status 0 "--run processor --repeat 3"
    [ ! -s "$err" ] || fail "standard error: $(cat "$err")"
    [ "$(json "$out" /tests count)" = 15 ] || fail "$(json "$out" /tests count) tests"
    for ((i = 0; i < 15; i++)); do
        read -r n lo mid hi < <(echo "$(json "$out" /tests/$i/spread/n) $(json "$out" /tests/$i/spread/min)" \
            "$(json "$out" /tests/$i/precise) $(json "$out" /tests/$i/spread/max)")
        [ "$n" = 3 ] || fail "test $((i + 1)): n $n"
        awk -v lo="$lo" -v mid="$mid" -v hi="$hi" 'BEGIN { exit !(lo + 0 <= mid + 0 && mid + 0 <= hi + 0) }' ||
            fail "test $((i + 1)): precise $mid not within $lo to $hi"
    done
    pass "--run processor --repeat 3 --format json: n 3, min <= precise <= max for each test"

    # All groups, saved: the disk and output tests repeat too; the entry and the history
    # hold the median that the report shows.
    headless "$dir" --run all --repeat 2 --save "Two Rounds" --format json
    expect_status 0 "--run all --repeat 2 --save"
    report="$E2E_WORK/report.json"
    cp "$out" "$report"
    headless "$dir" --list --format json
    expect_status 0 "--list"
    list="$E2E_WORK/list.json"
    cp "$out" "$list"
    headless "$dir" --history last --format json
    expect_status 0 "--history last"
    for ((i = 0; i < 34; i++)); do
        precise=$(json "$report" /tests/$i/precise)
        n=$(json "$report" /tests/$i/spread/n 2>/dev/null || echo null)
        if [ "$precise" = null ]; then
            [ "$n" = null ] || fail "test $((i + 1)): a spread without a precise value"
        else
            [ "$n" = 2 ] || fail "test $((i + 1)): n $n"
        fi
        [ "$(json "$list" /entries/0/tests/$i/classic)" = "$(json "$report" /tests/$i/classic)" ] &&
            [ "$(json "$list" /entries/0/tests/$i/precise)" = "$precise" ] ||
            fail "test $((i + 1)): saved $(json "$list" /entries/0/tests/$i/precise), reported $precise"
        [ "$(json "$out" /tests/$i/spread)" = "$(json "$report" /tests/$i/spread)" ] ||
            fail "test $((i + 1)): the history's spread $(json "$out" /tests/$i/spread)"
    done
    [ "$(json "$report" /tests/27/spread/n)" = 2 ] || fail "the output tests were not repeated"
    if [ "$(json "$report" /disk/used count)" != 0 ]; then
        [ "$(json "$report" /tests/15/spread/n)" = 2 ] || fail "the disk tests were not repeated"
    fi
    pass "--run all --repeat 2 --save: every measured test twice, the median saved and kept with its spread"

    # The rounds on the progress line, and in the text report.
    log="$E2E_WORK/typescript"
    (cd "$dir" && setsid -w script -qfec "env TERM=$E2E_TERM '$E2E_BIN' --run processor --repeat 2 --no-history >'$out'" "$log" </dev/null >/dev/null)
    expect_status 0 "--run processor --repeat 2 under script"
    transcript=$(tr '\r' '\n' <"$log")
    grep -qxF "zemtova: 1 of 15, round 1 of 2, Processor Loop With CLC-commands" <<<"$transcript" &&
        grep -qxF "zemtova: 15 of 15, round 2 of 2, ROM Read, Block Size 32 Bits" <<<"$transcript" ||
        fail "no rounds on the progress line: $(head -c 300 "$log" | od -c | head)"
    [ "$(LC_ALL=C.UTF-8 wc -L <"$out")" -le 79 ] || fail "lines wider than 79 columns: $(cat "$out")"
    grep -qF "Rounds      2: each test's median" "$out" || fail "no rounds line: $(head -n 10 "$out")"
    grep -qE '^ROM Read, Block Size 32 Bi +µs +(--|[0-9.]+) +[0-9.e-]+ +±[0-9.]+ % ' "$out" ||
        fail "no spread in the last row: $(tail -n 2 "$out")"
    pass "--repeat on the progress line and in the text report's Spread column"
    ;;

*)
    echo "usage: $0 <zemtova> <run-dir> json|save|formats|errors|tty|progress|noterminal|signals|repeat" >&2
    exit 2
    ;;
esac
