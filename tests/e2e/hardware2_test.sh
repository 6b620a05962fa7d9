# The communications adapters, memory allocation and sound check pages, opened from the
# hardware menu on this computer; each returns to the menu with the bar on its item.
source "$(dirname "$0")/lib.sh"

# choose ITEM: moves the bar down to the item (waiting for it after each key, as the
# program drops keys typed ahead), then Enter.
choose() {
    local i
    for ((i = 0; i < 10; i++)); do
        if screen_styled | grep -F -- "$1" | grep -qF "[47m"; then
            keys Enter
            return 0
        fi
        local before
        before=$(screen_styled | grep -n "\[47m" | head -n 1)
        keys Down
        local j
        for ((j = 0; j < E2E_TIMEOUT * 10; j++)); do
            [ "$(screen_styled | grep -n "\[47m" | head -n 1)" != "$before" ] && break
            sleep 0.1
        done
    done
    fail "the bar never reached $1"
}

back_in_menu_on() {
    wait_for "Hardware Information Menu"
    wait_styled "$1" "[47m"
}

start
to_main_menu
keys Down
wait_styled "Hardware Information" "[47m"
keys Enter
back_in_menu_on "RAM/ROM Setup"

choose "Communication Adapters"
wait_for "Communications Adapter Information"
wait_for "──Adapter Port───┬─BIOS Reports─┬─Test Reports─┬─Current Setting"
for port in "3F8h (serial)" "2F8h (serial)" "3E8h (serial)" "2E8h (serial)" \
    "378h (parallel)" "278h (parallel)" "3BCh (parallel)"; do
    screen_text | grep -F "$port" | grep -qE "(Active|Inactive)" || fail "no test report for $port"
done
wait_for "Press Space Bar To Continue"
keys Space
back_in_menu_on "Communication Adapters"
pass "communications adapters"

choose "Memory Allocation"
wait_for "─Block─┬──Addresses──┬─Size───┬─Used By"
wait_for "MSDOS.COM"
wait_for "COMMAND.COM."
wait_for "There Is A Total Of"
wait_for "Press Space Bar To Continue"
keys Space
back_in_menu_on "Memory Allocation"
pass "memory allocation"

choose "Sound Check"
wait_for "Get Ready For A Test Of Your PC's Sound Abilities!"
keys Space
wait_for "This is a journey into PC sound"
wait_for "Some frequencies..."
# The tones wait on the host clock: the scales alone last 14.4 s and the whole
# sequence 27.4 s (lower bounds only, with room for the polling).
started=$(date +%s%N)
elapsed_ms() { echo $((($(date +%s%N) - started) / 1000000)); }
wait_for "Beeps..." 30
[ "$(elapsed_ms)" -ge 13000 ] || fail "the scales ended after $(elapsed_ms) ms"
wait_for "Phone..." 10
wait_for "Propeller-engine (Flight Simulator!)..." 20
wait_for "Press Space Bar To Continue" 10
[ "$(elapsed_ms)" -ge 26000 ] || fail "the sequence ended after $(elapsed_ms) ms"
keys Space
back_in_menu_on "Sound Check"
pass "sound check"

keys Escape
wait_for "Main Menu - Select Function"
pass "back in the main menu"

# The sound device (or its absence) does not hold up the end of the program.
choose "Exit Program"
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
pass "program ended"
