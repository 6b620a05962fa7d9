# The hardware menu, and its RAM/ROM, video adapter, CRT test, mass memory and
# miscellaneous items: each opens from the menu and returns to it with the bar back on
# its item. The port, memory allocation and sound pages have their own script.
source "$(dirname "$0")/lib.sh"

# menu_bar_on ITEM: the hardware menu waits for keys with the bar on ITEM.
menu_bar_on() { menu_waits "Hardware Information Menu" "$1"; }

# pattern_is TEXT BLINK: a pattern is up with its prompt, row 1 starts with TEXT, and
# the pattern blinks (1) or not (0). The prompt itself always blinks; tmux writes an
# attribute change behind it only when the pattern's cells do not. Blanks at the end of
# the row may have been erased (blinking does not show on a blank): what tmux writes
# for them is not the pattern's.
pattern_is() {
    screen_text | sed -n 1p | grep -q "^Press Space Bar To Continue" || return 1
    screen_text | sed -n 2p | grep -q -- "^$1" || return 1
    local rest
    rest=$(screen_styled | sed -n 1p | sed -e 's/^.*Press Space Bar To Continue\( Or ESC To Abort\)\?//' \
        -e $'s/\\(\e\\[[0-9;]*m\\)*$//')
    if [ "$2" = 1 ]; then
        ! grep -q $'\e' <<<"$rest"
    else
        grep -q $'\e' <<<"$rest"
    fi
}

# back_to_menu ITEM: Space ends the page; the menu comes back with the bar on ITEM.
back_to_menu() {
    key_until Space shows "Hardware Information Menu"
    menu_bar_on "$1"
}

# open_page DIGIT ITEM TITLE: from the waiting menu, chooses the item and waits for the
# page's frame title.
open_page() {
    key_until "$1" shows "$2" "[47m"
    key_until Enter shows "╡$3╞"
}

# The CRT test's first window waits with its prompt on row 11.
crt_intro_waits() { screen_text | sed -n 12p | grep -qF "Press Space Bar To Continue"; }

start
to_main_menu
to_hardware_menu
pass "hardware menu"

open_page 1 "RAM/ROM Setup" "RAM / ROM Configuration"
wait_for "─Type Of RAM Memory─"
wait_for "Base Memory"
wait_for "The BIOS ROM indicates"
wait_for "╡Press Space Bar To Continue╞"
back_to_menu "RAM/ROM Setup"
pass "RAM/ROM page"

open_page 2 "CRT Adapter" "Video Adapter Information"
wait_for "Video interface card is a"
wait_for "Video BIOS is located at address C0000h."
wait_for "Press Space Bar To Continue"
back_to_menu "CRT Adapter"
pass "video adapter page"

open_page 3 "CRT Performance" "CRT Performance"
wait_for "of the CRT. There should be no shadows or"
wait_until crt_intro_waits
key_until Space pattern_is "█ █ █ █" 0
wait_for "Press Space Bar To Continue Or ESC To Abort"
key_until Escape shows "Hardware Information Menu"
menu_bar_on "CRT Performance"
pass "CRT test, ESC on the first pattern"

open_page 3 "CRT Performance" "CRT Performance"
wait_for "of the CRT. There should be no shadows or"
wait_until crt_intro_waits
for pattern in "█ █ █ █:0" "█ █ █ █:1" "████████:0" "████████:1" "║ ║ ║ ║:0" "║ ║ ║ ║:1" "║║║║║║║║:0" "║║║║║║║║:1"; do
    key_until Space pattern_is "${pattern%:*}" "${pattern#*:}"
    wait_for "Press Space Bar To Continue"
done
shows "ESC To Abort" && fail "the last pattern offers ESC"
# ESC is ignored after the last pattern (and a key right behind it would make one key
# with it: Alt and that key).
keys Escape
stays_away "Hardware Information Menu" 1
back_to_menu "CRT Performance"
pass "CRT test, all eight patterns"

open_page 5 "Mass Memory" "Disk and Diskette Drive Setup"
wait_for "Configuration: "
wait_for "╡Press Space Bar To Continue╞"
back_to_menu "Mass Memory"
pass "mass memory page"

open_page 6 "Miscellaneous" "Miscellaneous System Information"
wait_for "The central processing unit is"
wait_for "The DOS version is"
wait_for "kb of memory taken up by DOS and device drivers and resident utilities."
wait_for "Country-dependent information as reported by DOS:"
wait_for "╡Press Space Bar To Continue╞"
back_to_menu "Miscellaneous"
pass "miscellaneous page"

keys Escape
main_menu_waits "Hardware Information"
screen_text | grep -qF "╡Miscellaneous System Information╞" || fail "the last page is not left behind the main menu"
pass "ESC back to the main menu"
