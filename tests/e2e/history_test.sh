# The run history as scripts, CI and fleets use it: the real program without a terminal
# (as headless_test.sh runs it), its history in the test's own data folder, read back
# with the sqlite3 program.
#
# Usage: bash history_test.sh <zemtova> <run-dir> CASE, CASE one of
#   writers   16 writers at once into one history (8 runs, 8 imports of 25 reports
#             each): every run kept, the database whole
#   compare   a run against a slower copy of itself: status 3 and a JUnit file with a
#             failure where it got slower; the other way round, or under a looser
#             threshold, status 0; reports and result files imported once
#   ci        the README's CI job, twice: the second run held against the first, the
#             JUnit file kept
#   save      --save '%h-%d': the entry and the history carry the name made; one too
#             long is refused (status 2) before anything runs
#   unwritable  a history that cannot be written: the report and the result file's
#             entry are there all the same, standard error says why, status 1
#   session   the full-screen program: a session that measured is kept at its end with
#             the name it was saved under; one that measured nothing is not
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1
command -v sqlite3 >/dev/null || { echo "SKIP: sqlite3 is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
CASE=${3:-}
out="$E2E_WORK/out"
err="$E2E_WORK/err"
HISTORY="$XDG_DATA_HOME/zemtova/history.sqlite"

dir="$E2E_WORK/files"
rm -rf "$dir"
mkdir -p "$dir"

sql() { sqlite3 -batch "${2:-$HISTORY}" "$1"; }

# junit FILE: the JUnit XML read back: "suites tests failures skipped" and, for each
# test suite, its name and counts (every test case with a time, each failure in one).
junit() {
    python3 - "$1" <<'EOF'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "testsuites", root.tag
suites = root.findall("testsuite")
cases = [c for s in suites for c in s.findall("testcase")]
for c in cases:
    float(c.get("time"))
    assert len(c.findall("failure")) <= 1
failures = sum(len(c.findall("failure")) for c in cases)
skipped = sum(len(c.findall("skipped")) for c in cases)
assert int(root.get("tests")) == len(cases) and int(root.get("failures")) == failures
for s in suites:
    assert int(s.get("tests")) == len(s.findall("testcase"))
    assert int(s.get("failures")) == sum(len(c.findall("failure")) for c in s.findall("testcase"))
print(len(suites), len(cases), failures, skipped)
for s in suites:
    props = {p.get("name"): p.get("value") for p in s.find("properties")}
    print(s.get("name"), s.get("tests"), s.get("failures"), props.get("baseline", ""))
EOF
}

case $CASE in
writers)
    # 200 reports to import, made from one real run.
    headless "$dir" --run processor --format json --no-history
    expect_status 0 "--run processor --no-history"
    [ ! -e "$HISTORY" ] || fail "--no-history made a history"
    for ((i = 1; i <= 8; i++)); do
        mkdir -p "$dir/i$i"
        python3 - "$out" "$dir/i$i" <<'EOF'
import json, sys, uuid
run = json.load(open(sys.argv[1]))
for n in range(25):
    run["id"] = str(uuid.uuid4())
    json.dump(run, open(f"{sys.argv[2]}/r{n}.json", "w"))
EOF
    done
    for ((i = 1; i <= 8; i++)); do
        (cd "$dir" && setsid -w "$E2E_BIN" --run processor --format json </dev/null >"run$i.json" 2>"run$i.err"
            echo $? >"run$i.status") &
        (cd "$dir" && setsid -w "$E2E_BIN" --import "i$i"/*.json </dev/null >"import$i.out" 2>"import$i.err"
            echo $? >"import$i.status") &
    done
    wait
    for w in run{1..8} import{1..8}; do
        [ "$(cat "$dir/$w.status")" = 0 ] || fail "$w: status $(cat "$dir/$w.status"): $(cat "$dir/$w.err")"
        [ ! -s "$dir/$w.err" ] || fail "$w: $(cat "$dir/$w.err")"
    done
    [ "$(sql 'SELECT count(*) FROM runs')" = $((8 + 8 * 25)) ] || fail "$(sql 'SELECT count(*) FROM runs') runs, not 208"
    [ "$(sql 'SELECT count(*) FROM results')" = $((208 * 15)) ] || fail "results: $(sql 'SELECT count(*) FROM results')"
    [ "$(sql 'PRAGMA integrity_check')" = ok ] || fail "integrity: $(sql 'PRAGMA integrity_check')"
    for ((i = 1; i <= 8; i++)); do
        id=$(json "$dir/run$i.json" /id)
        [ "$(sql "SELECT count(*) FROM runs WHERE id = '$id' AND source = 'run'")" = 1 ] || fail "run $i ($id) is not kept"
    done
    pass "16 writers at once: 8 runs and 200 imported reports, none lost"
    ;;

compare)
    headless "$dir" --run processor --format json
    expect_status 0 "--run processor"
    cp "$out" "$dir/base.json"
    # The same run, its first test half as fast again and without an id of its own.
    python3 - "$dir/base.json" "$dir/slow.json" <<'EOF'
import json, sys
run = json.load(open(sys.argv[1]))
del run["id"]
t = run["tests"][0]
t["precise"] = t["precise"] * 1.5
t["classic"] = t["classic"] * 3 // 2
json.dump(run, open(sys.argv[2], "w"))
EOF
    headless "$dir" --compare "$dir/base.json" "$dir/slow.json" --format junit
    expect_status 3 "--compare base slow"
    cp "$out" "$dir/slow.xml"
    read -r suites cases failures skipped < <(junit "$dir/slow.xml") || fail "not JUnit: $(head -c 300 "$dir/slow.xml")"
    [ "$suites $cases $failures" = "1 15 1" ] || fail "JUnit: $suites suites, $cases cases, $failures failures"
    python3 -c "import sys, xml.etree.ElementTree as ET
f = ET.parse(sys.argv[1]).find('.//failure/..')
assert f.get('name') == 'Processor Loop With CLC-commands', f.get('name')" "$dir/slow.xml" ||
        fail "the failure is not the first test's"
    pass "--compare with a slower run: status 3, a JUnit failure for the test that got slower"

    headless "$dir" --compare "$dir/slow.json" "$dir/base.json"
    expect_status 0 "--compare slow base"
    grep -qF "No test slower than the baseline by more than 10%." "$out" || fail "text: $(tail -n 3 "$out")"
    headless "$dir" --compare "$dir/base.json" "$dir/slow.json" --threshold 60 --format json
    expect_status 0 "--threshold 60"
    [ "$(json "$out" /regressions)" = 0 ] || fail "regressions under 60%"
    python3 -c "import sys; assert abs(float(sys.argv[1]) - 1.5) < 1e-9" "$(json "$out" /tests/0/ratio)" ||
        fail "ratio $(json "$out" /tests/0/ratio)"
    pass "the other way round, or under a threshold of 60%: status 0"

    # Into the history, each run once; the run kept there and the report are the same.
    headless "$dir" --import "$dir/slow.json" "$dir/base.json" "$dir/slow.json"
    expect_status 0 "--import"
    [ "$(cat "$out")" = "Imported 1 run from 3 files into $HISTORY (2 runs it had already)." ] || fail "import: $(cat "$out")"
    id=$(json "$dir/base.json" /id)
    headless "$dir" --history "$id" --format json
    expect_status 0 "--history ID"
    [ "$(json "$out" /tests/0/precise)" = "$(json "$dir/base.json" /tests/0/precise)" ] || fail "the run kept is not the report"
    # This host's latest run is the slower one, imported last; the run before it, the
    # first.
    headless "$dir" --compare last --format csv
    expect_status 3 "--compare last: the latest run against the one before"
    row=$(sed -n 2p "$out" | tr -d '\r')
    [ "${row%%,*}" = 1 ] && [ "${row##*,}" = 1 ] || fail "csv: $(head -n 2 "$out")"

    # A result file's entries too, once however often they come.
    headless "$dir" --run all --save "Entry One" --no-history --format json
    expect_status 0 "--run all --save"
    headless "$dir" --import TESTRESU.LTS TESTRESU.LTS
    expect_status 0 "--import TESTRESU.LTS twice"
    [ "$(sql "SELECT count(*) FROM runs WHERE source = 'result file' AND name = 'Entry One' AND date IS NULL AND result_file_date LIKE '20%Z'")" = 1 ] ||
        fail "the entry is not kept once: $(sql "SELECT id, name, date, result_file_date FROM runs WHERE source = 'result file'")"
    [ "$(sql "SELECT count(*) FROM results JOIN runs ON runs.id = results.run WHERE source = 'result file' AND precise IS NOT NULL AND test <= 15")" = 15 ] ||
        fail "the entry's precise values are not kept"
    headless "$dir" --history --format jsonl
    expect_status 0 "--history --format jsonl"
    [ "$(wc -l <"$out")" = 3 ] || fail "jsonl: $(wc -l <"$out") lines"
    while read -r line; do
        [ "$(json <(printf '%s\n' "$line") /kind)" = run ] || fail "a jsonl line is no run"
    done <"$out"
    headless "$dir" --history --format json
    [ "$(json "$out" /runs count)" = 3 ] || fail "json: runs"
    headless "$dir" --history --host "$(hostname)" --since 2000-01-01 --format csv
    [ "$(wc -l <"$out")" = 3 ] || fail "csv of this host: $(cat "$out")"
    pass "imports: reports and a result file's entries kept once; --history in every form"

    # Unknown baselines: said, status 1.
    headless "$dir" --compare 00000000-0000-4000-8000-000000000000
    expect_status 1 "--compare with an unknown run"
    grep -qF "zemtova: --compare: no run 00000000-0000-4000-8000-000000000000 in the history" "$err" || fail "$(cat "$err")"
    headless "$dir" --run processor --compare "$dir/missing.json"
    expect_status 1 "--run --compare with a missing report"
    [ ! -s "$out" ] || fail "measured all the same"
    pass "a baseline that is not there: status 1 before anything is measured"
    ;;

ci)
    # The README's CI job, as it stands there.
    job=$(sed -n '/^## History and CI/,/^## [A-Z]/p' "$(dirname "$0")/../../README.md" |
        sed -n '/^          - run: |$/,/^          - uses/p' | sed '1d;$d' | sed 's/^              //')
    [ -n "$job" ] || fail "no CI job in the README"
    for round in 1 2; do
        (cd "$dir" && PATH="$(dirname "$E2E_BIN"):$PATH" setsid -w bash -e -c "$job" </dev/null >"$out" 2>"$err")
        status=$?
        [ "$status" = 0 ] || [ "$status" = 3 ] || fail "round $round: status $status: $(cat "$err")"
        [ -s "$dir/zemtova-junit.xml" ] || fail "round $round: no JUnit file"
        junit "$dir/zemtova-junit.xml" >"$E2E_WORK/junit" || fail "round $round: not JUnit"
        cp "$dir/zemtova-junit.xml" "$dir/round$round.xml"
    done
    runs=$(sql 'SELECT id FROM runs ORDER BY seq' "$dir/zemtova-history/history.sqlite")
    [ "$(wc -l <<<"$runs")" = 2 ] || fail "the history kept $(wc -l <<<"$runs") runs"
    baseline=$(sed -n 2p "$E2E_WORK/junit" | awk '{ print $NF }')
    [ "$baseline" = "$(head -n 1 <<<"$runs")" ] || fail "the second run was held against $baseline"
    [ "$(head -n 1 "$E2E_WORK/junit" | cut -d' ' -f1-2)" = "3 34" ] || fail "JUnit: $(head -n 1 "$E2E_WORK/junit")"
    pass "the README's CI job: each run kept, the second held against the first, JUnit each time"
    ;;

save)
    name="$(date -u +%Y%m%d) $(hostname | cut -d. -f1)"
    headless "$dir" --run all --save '%d %h' --format json
    got=$?
    if [ ${#name} -gt 29 ]; then
        [ "$got" = 2 ] || fail "--save '%d %h' on a host with a long name: status $got"
    else
        [ "$got" = 0 ] || fail "--save '%d %h': status $got: $(cat "$err")"
        [ "$(json "$out" /name)" = "$name" ] || fail "report name: $(json "$out" /name)"
        [ "$(sql "SELECT name FROM runs")" = "$name" ] || fail "history name: $(sql "SELECT name FROM runs")"
        headless "$dir" --list --format json
        [ "$(json "$out" /entries/0/name)" = "$name" ] || fail "entry name"
        pass "--save '%d %h': the entry, the report and the history carry the name made"
    fi
    long=$(printf 'x%.0s' {1..24})
    headless "$dir" --run all --save "$long-%d"
    expect_status 2 "a name too long once made"
    grep -qF "is longer than 29 characters (from \"$long-%d\")" "$err" || fail "$(cat "$err")"
    [ "$(sql 'SELECT count(*) FROM runs' 2>/dev/null || echo 0)" -le 1 ] || fail "measured all the same"
    pass "a name too long once made: refused, status 2, nothing run"
    ;;

unwritable)
    mkdir -p "$dir/taken"
    headless "$dir" --run all --save "Kept PC" --history-file "$dir/taken" --format json
    expect_status 1 "a history that is a directory"
    grep -q "^zemtova: the run is not kept in the run history: $dir/taken" "$err" || fail "stderr: $(cat "$err")"
    json "$out" || fail "no report"
    headless "$dir" --list --format json
    [ "$(json "$out" /entries/0/name)" = "Kept PC" ] || fail "the entry is not saved"
    pass "a history that cannot be written: the report and the entry all the same, status 1"
    ;;

session)
    start
    to_main_menu
    keys 4
    wait_styled "Exit Program" "[47m"
    keys Enter
    [ "$(wait_exit)" = 0 ] || fail "status"
    [ ! -e "$HISTORY" ] || fail "a session that measured nothing is kept"
    pass "a session that measured nothing: no run"

    start
    to_main_menu
    to_run_menu
    run_all_benchmarks
    keys Escape
    wait_for "Exit Program And Save Results"
    wait_styled "Run Benchmark Tests" "[47m"
    keys 4
    wait_styled "Exit Program And Save Results" "[47m"
    keys Enter
    wait_for "Save New Test Scores To Result File?"
    keys Enter
    wait_for "What Is The Name Of This Computer?"
    type_in "" "Desk"
    keys Enter
    [ "$(wait_exit)" = 0 ] || fail "status"
    [ "$(sql "SELECT source, name, groups, terminal_kind FROM runs")" = "session|Desk|processor,disk,output|tty" ] ||
        fail "kept: $(sql "SELECT source, name, groups, terminal_kind FROM runs")"
    [ "$(sql "SELECT count(*) FROM results WHERE test <= 15 AND precise IS NOT NULL")" = 15 ] || fail "results"
    # The host's facts and the start of the session, as a run of --run has them.
    [ "$(sql "SELECT host_name, date GLOB '20[0-9][0-9]-*T*Z', processor_count > 0 FROM runs")" = \
        "$(hostname)|1|1" ] || fail "facts: $(sql "SELECT host_name, date, processor_count FROM runs")"
    pass "a session that measured everything: kept at its end under its name"
    ;;

*)
    echo "usage: $0 <zemtova> <run-dir> writers|compare|ci|save|unwritable|session" >&2
    exit 2
    ;;
esac
