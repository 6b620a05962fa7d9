# Where the program's test image stands in for a disk, the fixed-disk screen and the mass
# storage page say so, with the image's real size and folder (the home directory as ~);
# on a host whose disk the program reads, neither says anything of the kind.
source "$(dirname "$0")/lib.sh" || exit 1

if host_reads_a_disk; then
    want=""
else
    # The folder the cache rule gives, as the program chooses it at start.
    folder=$HOME/.cache/zemtova
    xdg=${XDG_CACHE_HOME:-}
    if [ "${xdg:0:1}" = / ] && [ -f "$xdg/zemtova/fixed-disk.img" ]; then
        folder=$xdg/zemtova
    fi
    shown=$folder
    case $folder in "$HOME"/*) shown="~${folder#"$HOME"}" ;; esac
    want="HDisk 0 is a MiB test image in $shown: see the manual"
fi

# The note below the second disk's rows, rows 20 to 22 (row 19 stays free), joined: a
# line broken after a "/" goes on without a blank.
disk_note() {
    screen_text | sed -n '20p' | grep -qE '^║ +│' || { echo "row 19 is not free"; return; }
    screen_text | sed -n '21,23p' | sed 's/│.*//; s/^║ *//; s/ *$//' | sed '/^$/d' |
        paste -sd ' ' | sed 's|/ |/|g'
}

start
to_main_menu
run_fixed_disk_benchmarks
if [ -n "$want" ]; then
    # The image exists now: its size as the file has it.
    size=$(($(stat -c %s "$folder/fixed-disk.img") / 1048576))
    want=${want/ a MiB / a $size MiB }
fi
[ "$(disk_note)" = "$want" ] || fail "fixed-disk screen: '$(disk_note)', not '$want'"
keys F2
wait_for "Precise form: F2 shows classic"
[ "$(disk_note)" = "$want" ] || fail "precise form: '$(disk_note)'"
pass "fixed-disk screen: '${want:-no note}'"
keys Space
menu_waits "Run Benchmarks Menu" "View Fixed Disk Benchmark Results"
keys Escape
main_menu_waits "Run Benchmark Tests"

to_mass_memory_page
if [ -n "$want" ]; then
    # The row below the physical disks' table.
    below=$(screen_text | grep -A1 -E "^╟───────┴───────────────┴────────┴" | tail -n 1)
    [ "$below" = "$(printf '║ %-77s║' "$want")" ] || fail "mass storage page: '$below'"
else
    shows "test image" && fail "mass storage page names a test image"
fi
pass "mass storage page: '${want:-no note}'"
