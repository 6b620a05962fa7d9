# Text fields take a whole pasted or fast-typed text (tmux sends it in one go, as a
# paste or a slow remote link delivers it); menus still drop keys typed ahead.
source "$(dirname "$0")/lib.sh"

seed="$E2E_WORK/seed"
mkdir -p "$seed"
cp -r "$E2E_RUN_SOURCE/." "$seed/"
{ header; record "Zeta 486" 0 0 0; record "Alpha XT" 0 0 0; } >"$seed/TESTRESU.LTS"
# A path of exactly 60 characters, as one would paste it.
path="results/from-the-lab/second-floor/old-machines/FOREIGN12.LTS"
[ ${#path} = 60 ] || fail "the import path is ${#path} characters, not 60"
mkdir -p "$seed/$(dirname "$path")"
{ header; record "Pasted Path One" 0 0 0; } >"$seed/$path"
E2E_RUN_SOURCE="$seed"

start
to_main_menu
to_examine_menu

# A menu answers the first key only: the Enter right behind the 2 was typed before the
# menu showed its bar on entry 2, so the menu still waits.
keys 2 Enter
wait_styled "Compare And Print Entries" "[47m"
stays_away "Comparison Type" 1
pass "a menu drops the keys typed ahead of it"

# Rename: the old name erased and a whole new name typed, each in one go.
keys 3
wait_styled "Change Name Of Entry" "[47m"
keys Enter
wait_for "Select Entry To Change Name"
wait_styled "Zeta 486" "[47m"
keys Enter
wait_for "> Zeta 486"
keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
wait_gone "> Zeta 486"
keys -l "BAR TEST"
wait_for "> BAR TEST"
# Pasted text with an ESC in it, even one that spells the paste's end mark, is text: the
# rename goes on, the ESC is dropped, and no mark shows in the field.
e2e_tmux set-buffer -b e2e-paste $'pq\e[201~\e'
e2e_tmux paste-buffer -p -d -b e2e-paste -t e2e
wait_for "> BAR TESTpq "
e2e_tmux set-buffer -b e2e-paste $'xy\e'
e2e_tmux paste-buffer -p -d -b e2e-paste -t e2e
wait_for "> BAR TESTpqxy "
screen_text | grep -qF "Update Name" || fail "the rename ended"
screen_text | grep -qF "[201~" && fail "a paste mark in the field"
keys BSpace BSpace BSpace BSpace
wait_for "> BAR TEST "
keys Enter
back_to_examine_menu "Change Name Of Entry"
keys 1
wait_styled "Browse Through Entries" "[47m"
keys Enter
wait_for "Use ↑ ↓ → ← ESC ENTER"
[ "$(listed)" = "BAR TEST|Alpha XT|" ] || fail "list after the rename: $(listed)"
keys Escape
back_to_examine_menu "Browse Through Entries"
pass "rename takes a whole name sent at once, and pastes with ESC in them as text"

# Import: a 60-character path sent at once reaches the file it names.
keys 7
wait_styled "Import Data From Other Files" "[47m"
keys Enter
wait_for "Enter Import Data File Path And Name"
keys -l "$path"
wait_for "> $path"
keys Enter
wait_for "Select Entries To Import"
[ "$(listed)" = "Pasted Path One|" ] || fail "import list: $(listed)"
keys Escape
back_to_examine_menu "Import Data From Other Files"
pass "import takes a 60-character path sent at once"

# Output device: a bracketed paste (the terminal marks it, so the ESC 1 in it is text,
# not Alt+1 opening the help) whose line break ends the input like Enter.
keys 2
wait_styled "Compare And Print Entries" "[47m"
keys Enter
wait_for "Comparison Type"
wait_styled "Compare Two Database Entries" "[47m"
keys Enter
wait_for "Select FIRST Computer For Comparison"
keys Enter
wait_for "COMPUTER SELECTED FIRST IS"
keys Down
wait_styled "Alpha XT" "[47m"
keys Enter
wait_for "F10 to print results"
keys F10
wait_for "Select Output Menu"
keys 3
wait_styled "Output Device - PRN" "[47m"
keys Enter
wait_for "Where Should Information Be Printed"
wait_for "> PRN"
keys BSpace BSpace BSpace
wait_gone "> PRN"
e2e_tmux set-buffer -b e2e-paste $'PAS\e1TED.TXT\n'
e2e_tmux paste-buffer -p -d -b e2e-paste -t e2e
wait_for "Output Device - PAS1TED.TXT"
wait_gone "Where Should Information Be Printed"
pass "a bracketed paste fills the output device and its line break ends the input"

keys Escape
wait_gone "Select Output Menu"
keys Escape
back_to_examine_menu "Compare And Print Entries"
keys Escape
wait_for "Main Menu - Select Function"
keys 4
wait_styled "Exit Program" "[47m"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
pass "exit"
