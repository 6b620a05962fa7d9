# Result functions on a result file of a few computers: browse, compare and print,
# rename, sort, undo, import, and what reaches the disk at exit.
source "$(dirname "$0")/lib.sh"

seed="${E2E_WORK:?}/seed"
mkdir -p "$seed"
cp -r "${E2E_RUN_SOURCE:?}/." "$seed/"
rm -f "$seed/TESTRESU.LTS" "$seed/TESTRESU.BAK"
{
    header
    record "Zeta 486" 4 4 248 1867
    record "Alpha XT" 0 0 254 21966
    record "Mid 286" 2 2 252 4991
} >"$seed/TESTRESU.LTS"
{
    header
    record "Imported One" 3 3 252 2500
    record "Imported Two" 3 0 252 2600
} >"$seed/OTHER.LTS"
cp "$seed/TESTRESU.LTS" "$E2E_WORK/original.lts"
E2E_RUN_SOURCE="$seed"
run="$E2E_WORK/run"

start
to_main_menu
to_examine_menu
pass "examine menu"

keys Enter
wait_for "Browse Through Entries"
wait_for "Use ↑ ↓ → ← ESC ENTER"
[ "$(listed)" = "Zeta 486|Alpha XT|Mid 286|" ] || fail "browse list: $(listed)"
screen_text | grep -qF "│ Zeta 486                       │ 80486 │ 80486 │ PS 70 │" || fail "entry columns"
keys Down
wait_styled "Alpha XT" "[47m"
keys Escape
back_to_examine_menu "Browse Through Entries"
pass "browse"

keys 2
wait_styled "Compare And Print Entries" "[47m"
keys Enter
wait_for "Comparison Type"
wait_styled "Compare Two Database Entries" "[47m"
keys Enter
wait_for "Select FIRST Computer For Comparison"
wait_styled "Zeta 486" "[47m"
keys Enter
wait_for 'COMPUTER SELECTED FIRST IS "Zeta 486".'
wait_styled "Zeta 486" "[47m"
keys Down
wait_styled "Alpha XT" "[47m"
keys Enter
wait_for "Processor And Memory Benchmarks"
wait_for "Use ↓ ↑ to change screens. F10 to print results. ESC to go back"
screen_text | grep -qF "Zeta 486" || fail "first computer not named"
screen_text | grep -qF "Alpha XT" || fail "second computer not named"
keys Down
wait_for "Fixed Disk Benchmarks"
keys Up
wait_for "Processor And Memory Benchmarks"
pass "compare two entries"

keys F10
wait_for "Select Output Menu"
wait_for "Output Device - PRN"
keys 3
wait_styled "Output Device - PRN" "[47m"
keys Enter
wait_for "Where Should Information Be Printed"
wait_for "> PRN"
erase "PRN"
type_in "" "SHEET.TXT"
keys Enter
wait_for "Output Device - SHEET.TXT"
keys 1
wait_styled "Print Standard With Graphics" "[47m"
keys Enter
wait_for "Results Are Printed."
keys Space
wait_gone "Results Are Printed."
wait_styled "Print Standard With Graphics" "[47m"
keys Escape
wait_gone "Select Output Menu"
keys Escape
back_to_examine_menu "Compare And Print Entries"
[ -f "$run/SHEET.TXT" ] || fail "no sheet file"
head -c 3 "$run/SHEET.TXT" | od -An -tx1 | grep -q "20 c9 cd" || fail "sheet does not start with ' ╔═'"
[ "$(tail -c 1 "$run/SHEET.TXT" | od -An -tx1 | tr -d ' ')" = 0c ] || fail "sheet does not end with a form feed"
[ "$(grep -c $'\r$' "$run/SHEET.TXT")" = 51 ] || fail "sheet lines are not 51 CR LF lines"
grep -qa "Zeta 486" "$run/SHEET.TXT" && grep -qa "Alpha XT" "$run/SHEET.TXT" || fail "names missing on the sheet"
pass "print the sheet to a file"

keys 3
wait_styled "Change Name Of Entry" "[47m"
keys Enter
wait_for "Select Entry To Change Name"
wait_styled "Zeta 486" "[47m"
keys Enter
wait_for "Update Name"
wait_for "> Zeta 486"
erase "Zeta 486"
type_in "" "Omega 486"
keys Enter
back_to_examine_menu "Change Name Of Entry"
pass "rename"

keys 6
wait_styled "Sort Entries" "[47m"
keys Enter
wait_for "Do You want to sort entries alphabetically? Yes/No?"
keys y
wait_for "Entries Sorted."
keys Space
back_to_examine_menu "Sort Entries"
keys 1
wait_styled "Browse Through Entries" "[47m"
keys Enter
wait_for "Use ↑ ↓ → ← ESC ENTER"
[ "$(listed)" = "Alpha XT|Mid 286|Omega 486|" ] || fail "sorted list: $(listed)"
keys Escape
back_to_examine_menu "Browse Through Entries"
pass "sort"

keys 5
wait_styled "Undo All Changes Made" "[47m"
keys Enter
wait_for "Do You want to UNDO ALL CHANGES to entries? Yes/No?"
keys y
back_to_examine_menu "Undo All Changes Made"
keys 1
wait_styled "Browse Through Entries" "[47m"
keys Enter
wait_for "Use ↑ ↓ → ← ESC ENTER"
[ "$(listed)" = "Zeta 486|Alpha XT|Mid 286|" ] || fail "list after undo: $(listed)"
keys Escape
back_to_examine_menu "Browse Through Entries"
pass "undo"

keys 7
wait_styled "Import Data From Other Files" "[47m"
keys Enter
wait_for "Enter Import Data File Path And Name"
type_in "" "OTHER.LTS"
keys Enter
wait_for "Select Entries To Import"
wait_for "USE SPACE BAR TO SELECT AND UNSELECT ENTRIES FOR IMPORT"
[ "$(listed)" = "Imported One|Imported Two|" ] || fail "import list: $(listed)"
keys Down
wait_styled "Imported Two" "[47m"
keys Space
wait_for "│  YES  │"
keys Enter
back_to_examine_menu "Import Data From Other Files"
keys 1
wait_styled "Browse Through Entries" "[47m"
keys Enter
wait_for "Use ↑ ↓ → ← ESC ENTER"
[ "$(listed)" = "Zeta 486|Alpha XT|Mid 286|Imported Two|" ] || fail "list after import: $(listed)"
keys Escape
back_to_examine_menu "Browse Through Entries"
pass "import from a second file"

# Nothing is on disk yet; leaving writes the table and keeps the old file as backup.
cmp -s "$run/TESTRESU.LTS" "$E2E_WORK/original.lts" || fail "the result file changed before exit"
keys Escape
wait_for "Main Menu - Select Function"
keys 4
wait_styled "Exit Program" "[47m"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
cmp -s "$run/TESTRESU.BAK" "$E2E_WORK/original.lts" || fail "TESTRESU.BAK is not the previous file"
{
    header
    record "Zeta 486" 4 4 248 1867
    record "Alpha XT" 0 0 254 21966
    record "Mid 286" 2 2 252 4991
    record "Imported Two" 3 0 252 2600
} >"$E2E_WORK/expected.lts"
cmp -s "$run/TESTRESU.LTS" "$E2E_WORK/expected.lts" || fail "TESTRESU.LTS does not hold the four entries"
pass "exit writes TESTRESU.LTS and keeps TESTRESU.BAK"
