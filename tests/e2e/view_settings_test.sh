# The form (F2) and the look (F3) chosen on a result screen last to the next start, kept
# in $XDG_CONFIG_HOME/zemtova/zemtova.conf; --precise chooses for one start and is not
# kept; a file that does not read is said once, on the terminal the program leaves.
source "$(dirname "$0")/lib.sh"
E2E_KEEP_CONFIG=1

conf="$XDG_CONFIG_HOME/zemtova/zemtova.conf"
chart_line="Chart: longer bars are faster, ten times per step. F3 shows the table"

# From the main menu: the processor and memory screen, measured, waiting for Space.
processor_screen() {
    to_run_menu
    key_until 2 shows "Run Processor/Memory Benchmarks" "[47m"
    keys Enter
    measured_until "Press Space Bar To Continue" 1200
    wait_for "Press Space Bar To Continue"
}

# From that screen: back to the main menu, and out.
leave() {
    keys Space
    wait_styled "View Processor/Memory Benchmark Results" "[47m"
    keys Escape
    main_menu_waits "Run Benchmark Tests"
    key_until Escape shows "Exit Program" "[47m"
    keys Enter
    status=$(wait_exit)
    [ "$status" = 0 ] || fail "exit status $status"
}

# kept FORM LOOK: what the file says.
kept() {
    grep -qx "form=$1" "$conf" && grep -qx "look=$2" "$conf" ||
        fail "the file is not form=$1 look=$2: $(tr '\n' ' ' <"$conf" 2>/dev/null)"
}

start
to_main_menu
processor_screen
[ -e "$conf" ] && fail "a file written before anything was chosen"
key_until F2 shows "Precise form: F2 shows classic"
kept precise table
key_until F3 shows "$chart_line"
kept precise chart
leave
[ "$(stat -c %a "$(dirname "$conf")")" = 700 ] || fail "the folder is for others too"
pass "F2 and F3 write the choice: $(grep -v '^#' "$conf" | paste -sd ' ')"

# The next start shows the chart at once, and behind it the table in the precise form.
start
to_main_menu
processor_screen
wait_for "$chart_line"
key_until F3 shows "Precise form: F2 shows classic"
kept precise table
leave
pass "the next start shows what was chosen"

# --precise: this start in the precise form, whatever the file says; not kept.
printf 'form=classic\nlook=table\n' >"$conf"
E2E_ARGS=--precise
start
to_main_menu
processor_screen
wait_for "Precise form: F2 shows classic"
key_until F3 shows "$chart_line"
kept classic chart
leave
E2E_ARGS=
pass "--precise for one start, not kept"

# A file that does not read: the program starts as ever and says so once, on the
# terminal it leaves.
printf 'form=sideways\n' >"$conf"
start
to_main_menu
processor_screen
wait_for "Below the scale: F2 shows precise"
shows "$chart_line" && fail "a damaged file used"
leave
# The line as the pane shows it, wrapped at 80 columns.
said=$(screen_text | tr -d '\n')
message="zemtova: $conf is not used (line 1 does not read); F2 or F3 writes it anew"
[ "$(grep -oF "$message" <<<"$said" | wc -l)" = 1 ] || fail "not said once: $said"
pass "a damaged file is said once: $message"
