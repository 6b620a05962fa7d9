# The BIOS and DOS benchmarks on the real terminal: the seven tests run one after the
# other, each row gets its result, and the screen around them is as the result screen
# draws it (the same cells and colours as when it is drawn from the kept results).
source "$(dirname "$0")/lib.sh"

NAMES=("BIOS Scroll Up 256 Lines" "BIOS Scroll Down 256 Lines" "BIOS Output"
    "BIOS Teletype With Scroll" "MSDOS Output With Scroll" "MSDOS Output Without Scroll"
    "ANSI Driver Speed Test")

# The BIOS/DOS entry of the run menu, with the bar on ENTRY; waits for the results.
bios_dos_screen() {
    wait_for "Run Benchmarks Menu"
    wait_styled "$1" "[47m"
    [ "$1" = "Run All Benchmarks" ] && keys Up
    wait_styled "BIOS/DOS Benchmark" "[47m"
    keys Enter
    wait_for "BIOS And DOS Benchmarks"
    wait_for "Press Space Bar To Continue" 60
}

# row_of NAME: the screen line of that test.
row_of() { screen_text | grep -F -- "║ $1 "; }

start
to_main_menu
keys Enter
bios_dos_screen "Run All Benchmarks"
first=$(screen_text)
first_styled=$(screen_styled)

# Every row has its result: seconds with four indexes, or the dashes of a test whose run
# was shorter than one tick of the clock (these tests take milliseconds here). An index
# PC without a reference value for the test shows dashes in its column.
for name in "${NAMES[@]}"; do
    line=$(row_of "$name") || fail "no row for $name"
    if grep -qE "│ +[0-9]+\.[0-9]{2} s +│( *([0-9.]+|--) *│){3} *([0-9.]+|--) *║" <<<"$line"; then
        pass "$name: $(sed -E 's/^║ +[^│]+│ +//; s/ +│.*//' <<<"$line")"
    elif grep -qE "│ +-- +│ +-- +│ +-- +│ +-- +│ +-- +║" <<<"$line"; then
        pass "$name: below one tick"
    else
        fail "row of $name: $line"
    fi
done
! grep -q '\*' <<<"$first" || fail "stars left on the screen"
# Blinking only where the screen blinks, the prompt on the bottom line: the blinking
# "Testing" line each row showed first leaves no blinking blank behind.
blinking=$(head -n 24 <<<"$first_styled" | grep -nE $'\e\\[([0-9]+;)*5(;[0-9]+)*m' | cut -d: -f1)
[ -z "$blinking" ] || fail "blinking cells left on rows $(paste -sd ' ' <<<"$blinking")"
[ "$(pane_format '#{cursor_flag}')" = 0 ] || fail "cursor shown"

# Drawn again, from the kept results (tests without a value are measured again): the
# frame, the headings, the names and the empty rows are the same cells in the same
# colours, so nothing of the tests stayed behind.
keys Space
bios_dos_screen "View BIOS/DOS Benchmark Results"
second=$(screen_text)
second_styled=$(screen_styled)
filter() {
    local pattern
    pattern=$(printf '%s|' "${NAMES[@]}")
    grep -vE "${pattern%|}"
}
[ "$(filter <<<"$first")" = "$(filter <<<"$second")" ] || fail "the screen around the results differs"
[ "$(filter <<<"$first_styled")" = "$(filter <<<"$second_styled")" ] || fail "the colours around the results differ"
for name in "${NAMES[@]}"; do
    [ "$(grep -F -- "║ $name " <<<"$first" | sed 's/│.*//')" = "$(grep -F -- "║ $name " <<<"$second" | sed 's/│.*//')" ] ||
        fail "the name of $name moved"
done
pass "the screen around the results is as the result screen draws it"

keys Space
wait_for "Run Benchmarks Menu"
keys Escape
wait_styled "Run Benchmark Tests" "[47m"
keys Escape
wait_styled "Exit Program" "[47m"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
pass "the program ends with the terminal restored"
