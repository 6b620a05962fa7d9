# The processor and memory screen of a real run in both forms: F2 shows the memory rows'
# precise times, F2 again the classic screen as it was; and a view of the results shows
# the figures of the run, measuring nothing again.
source "$(dirname "$0")/lib.sh"

# The value column of the row of a test (between the first two column rules).
value_of() { screen_text | grep -F "$1" | head -n 1 | awk -F'│' '{ print $2 }'; }

start
to_main_menu
to_run_menu
keys 2
wait_styled "Run Processor/Memory Benchmarks" "[47m"
keys Enter
# A host whose timer misses a burst asks once whether to go on.
for ((i = 0; i < 1200; i++)); do
    screen=$(screen_text)
    grep -qF "Press Space Bar To Continue" <<<"$screen" && break
    if grep -qF "DO YOU WANT TO CONTINUE?" <<<"$screen"; then
        keys y
        wait_gone "DO YOU WANT TO CONTINUE?"
    fi
    sleep 0.1
done
wait_for "Press Space Bar To Continue"
wait_for "ROM Read, Block Size 32 Bits"
classic=$(screen_text)
pass "processor and memory screen, classic form"

memory_rows=("RAM Access, Block Size 8 Bits" "RAM Access, Block Size 16 Bits"
    "RAM Access, Block Size 32 bits" "Video RAM Write, 8 Bits" "Video RAM Write, 16 Bits"
    "Video RAM Write, 32 Bits" "ROM Read, Block Size 8 Bits" "ROM Read, Block Size 16 Bits"
    "ROM Read, Block Size 32 Bits")

keys F2
wait_for "Precise form: F2 shows classic"
for row in "${memory_rows[@]}"; do
    value=$(value_of "$row")
    number=$(awk '{ print $1 }' <<<"$value")
    unit=$(awk '{ print $2 }' <<<"$value")
    [ "$unit" = "µs" ] || fail "$row: no time in µs: '$value'"
    awk -v n="$number" 'BEGIN { exit !(n + 0 > 0) }' || fail "$row: precise time not above 0: '$value'"
done
screen_text | grep -F "Processor Loop With CLC-commands" | grep -qF "│" || fail "column rules lost"
pass "precise form: every memory row has a time above 0"
precise=$(screen_text)

keys F2
wait_gone "Precise form: F2 shows classic"
[ "$(screen_text)" = "$classic" ] || fail "the classic form came back changed"
pass "F2 again: the classic screen as it was"

keys Space
wait_styled "View Processor/Memory Benchmark Results" "[47m"
pass "Space leaves the screen"

# The tests below the classic scale have their precise values: a view shows them as they
# were, in both forms, without the measuring line.
for view in 1 2; do
    keys Enter
    wait_for "Press Space Bar To Continue"
    [ "$(screen_text)" = "$classic" ] || fail "view $view: the classic screen changed"
    keys F2
    wait_for "Precise form: F2 shows classic"
    [ "$(screen_text)" = "$precise" ] || fail "view $view: the precise figures changed"
    keys F2
    wait_gone "Precise form: F2 shows classic"
    keys Space
    wait_styled "View Processor/Memory Benchmark Results" "[47m"
done
pass "two views show the figures of the run"
