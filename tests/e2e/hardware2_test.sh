# The communications adapters, memory allocation and sound check pages, opened from the
# hardware menu on this computer; the first two return to the menu with the bar on their
# item. The serial ports are described without opening them.
source "$(dirname "$0")/lib.sh"

back_in_menu_on() { menu_waits "Hardware Information Menu" "$1"; }

start
to_main_menu
to_hardware_menu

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
# A host without sound cards has no device that could play the tones: the page says so.
if [ ! -e /dev/snd ]; then
    wait_for "No sound device plays on this computer: the sequence runs in silence."
fi
# The tones wait on the host clock: the scales alone last 14.4 s, so the next heading
# is still far off. (The whole sequence, tone by tone, is checked on the virtual clock.)
stays_away "Beeps..." 2
screen_text | grep -qF "Some frequencies..." || fail "the sound check page went away"
screen_text | grep -qF "Press Space Bar To Continue" && fail "the sequence ended at once"
pass "sound check plays on the real clock"

# A hang-up (the terminal window closed) ends the program at once even while a tone
# sounds, and gives the terminal back.
pid=$(program_pid)
[ -n "$pid" ] || fail "no program process"
kill -HUP "$pid"
status=$(wait_exit)
[ "$status" = 129 ] || fail "status $status after SIGHUP"
expect_terminal_restored
pass "program ended during the sound check"

# No serial device is opened, from the start to the communications page: an open raises
# the port's modem lines. The ports are read from /sys instead.
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
    echo "SKIP: strace cannot trace here: the serial devices are not watched"
    exit 0
fi
opens="$E2E_WORK/opens"
E2E_WRAP="strace -f -qq -e trace=open,openat,openat2 -o $opens"
start
to_main_menu
to_hardware_menu
choose "Communication Adapters"
wait_for "Communications Adapter Information"
wait_for "Press Space Bar To Continue"
[ -s "$opens" ] || fail "strace wrote nothing"
grep -E '"/dev/tty(S|USB|ACM)[0-9]' "$opens" && fail "a serial device was opened"
if ls /sys/class/tty/ttyS0/type >/dev/null 2>&1; then
    grep -qF '"/sys/class/tty/ttyS0/type"' "$opens" || fail "the ports were not read from /sys"
fi
pass "no serial device opened; the ports come from /sys"
