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
measured_until "Press Space Bar To Continue" 1200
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

# Row 23 only while the screen waits for keys: the hint goes with the screen, and the
# precise form says only what it is once the run menu is back over it.
keys Enter
wait_for "Press Space Bar To Continue"
[ "$(form_line)" = "Below the scale: F2 shows precise" ] || fail "the hint: '$(form_line)'"
keys Space
wait_styled "View Processor/Memory Benchmark Results" "[47m"
[ -z "$(form_line)" ] || fail "under the run menu, row 23 says: '$(form_line)'"
keys Enter
wait_for "Press Space Bar To Continue"
keys F2
wait_for "Precise form: F2 shows classic"
keys Space
wait_styled "View Processor/Memory Benchmark Results" "[47m"
[ "$(form_line)" = "Precise form" ] || fail "under the run menu, row 23 says: '$(form_line)'"
pass "row 23 leaves with its screen"

# Two stored entries without precise values: F2 shows no more than other digits, so
# there is no hint; a ratio wider than its column runs over the frame in the classic
# form, and the precise form shows it readable.
seed="$E2E_WORK/seed"
rm -rf "$seed"
cp -r "$E2E_RUN_SOURCE" "$seed"
{
    header
    record "Zeta 486" 4 4 248 1867
    record "Alpha XT" 0 0 254 21966
    record "Fast" 4 4 248 1
    record "Slow" 0 0 254 1000000
} >"$seed/TESTRESU.LTS"
E2E_RUN_SOURCE=$seed
# compare FIRST SECOND: the two-entry comparison of the entries at those places.
compare() {
    local i
    key_until 2 shows "Compare And Print Entries" "[47m"
    keys Enter
    menu_waits "Comparison Type" "Compare Two Database Entries"
    keys Enter
    wait_for "Select FIRST Computer For Comparison"
    for ((i = 1; i < $1; i++)); do key_until Down wait_styled "$(listed | cut -d'|' -f$((i + 1)))" "[47m"; done
    keys Enter
    wait_for "COMPUTER SELECTED FIRST IS"
    wait_styled "$(listed | cut -d'|' -f"$1")" "[47m"
    for ((i = $1; i < $2; i++)); do key_until Down wait_styled "$(listed | cut -d'|' -f$((i + 1)))" "[47m"; done
    keys Enter
    wait_for "Use ↓ ↑ to change screens. F10 to print results. ESC to go back"
}
ratio() {
    local line
    line=$(screen_text | grep -F "Processor Loop With CLC-commands")
    echo "${line:68}"
}
start
to_main_menu
to_examine_menu
compare 1 2
[ -z "$(form_line)" ] || fail "two classic entries: row 23 says '$(form_line)'"
[ "$(ratio)" = "  11.76    ║" ] || fail "classic ratio: '$(ratio)'"
keys F2
wait_for "Precise form: F2 shows classic"
[ "$(ratio)" = "   11.8    ║" ] || fail "precise ratio: '$(ratio)'"
keys Escape
back_to_examine_menu "Compare And Print Entries"
[ "$(form_line)" = "Precise form" ] || fail "under the examine menu, row 23 says '$(form_line)'"
pass "two classic entries: no hint, and the note leaves with the comparison"

compare 3 4  # in the precise form, chosen last
[ "$(form_line)" = "Precise form: F2 shows classic" ] || fail "row 23 says '$(form_line)'"
[ "$(ratio)" = "  1.00M    ║" ] || fail "precise ratio: '$(ratio)'"
keys F2
wait_for "Below the scale: F2 shows precise"
[ "$(ratio)" = "  1000000.00" ] || fail "classic ratio over the frame: '$(ratio)'"
pass "a ratio wider than its column: over the frame, and readable with F2"
