# Start-up pages, help from the main menu, and leaving the program.
source "$(dirname "$0")/lib.sh"

start
wait_for "╡ZEMTOVA V 1.3╞"
wait_for "Press Space Bar To Continue"
[ "$(pane_format '#{alternate_on}')" = 1 ] || fail "not on the alternate screen"
pass "title page"

keys Space
wait_for "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:"
wait_for "3) PRESS F1 ANYTIME FOR HELP !!!"
wait_for "Press Space Bar To Continue"
pass "notice page"

keys Space
wait_for "Main Menu - Select Function"
wait_styled "Run Benchmark Tests" "[47m"
for entry in "Run Benchmark Tests" "Hardware Information" "Result Functions" "Exit Program"; do
    screen_text | grep -qF "$entry" || fail "main menu lacks $entry"
done
# Colours in CGA order: pages bright white on blue, the menu on red, the bar red on grey.
wait_styled "Main Menu - Select Function" "[41m"
wait_styled "Run Benchmark Tests" "[31m"
screen_styled | sed -n 1p | grep -qF "[44m" || fail "page background is not blue"
pass "main menu"

keys F1
wait_for "╡Main Menu╞"
wait_for "This is where every part of ZEMTOVA starts:"
# The prompt sits inside the help window, on its last text row.
screen_text | sed -n 22p | grep -q "║ ║  Press Space Bar To Continue  *║" ||
    fail "no prompt inside the help window"
keys Space
wait_gone "This is where every part of ZEMTOVA starts:"
wait_for "Main Menu - Select Function"
wait_styled "Run Benchmark Tests" "[47m"
pass "help from the main menu"

keys 4
wait_styled "Exit Program" "[47m"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
screen_text | grep -qF "Main Menu" && fail "menu still on the screen after exit"
pass "exit with status 0, terminal restored"
