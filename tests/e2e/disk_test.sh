# The fixed disks of this computer: the fixed-disk screen reads them (with direct I/O,
# so the bytes come from the device and show in the program's I/O count), the rows of
# a missing second disk have no value, and "Mass Memory" lists this host's drives.
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1

read_bytes() { awk '/^read_bytes:/ { print $2 }' "/proc/$1/io"; }

# row NAME: the text of the result row of test NAME.
row() { screen_text | grep -F -- "$1"; }

start
to_main_menu
to_run_menu
key_until 3 shows "Run Fixed Disk Benchmarks" "[47m"
pid=$(program_pid)
[ -n "$pid" ] || fail "no program process"
before=$(read_bytes "$pid")
keys Enter
wait_for "Fixed Disk Benchmarks"
# A classic drive takes a minute; a modern one well under a second.
wait_for "Press Space Bar To Continue" 180
after=$(read_bytes "$pid")
for n in 0 1; do
    for name in "HDisk $n Track To Track Seek" "HDisk $n Average Seek" "HDisk $n Maximum Seek (Full Disk)" \
        "Hdisk $n DMA Speed Test" "HDisk $n Read Outer Tracks" "HDisk $n Read Inner Tracks"; do
        row "$name" | grep -qE "│ +([0-9]+\.[0-9]{2} (ms|s )|--) +│" || fail "no result column for $name"
    done
done
pass "fixed-disk screen: all twelve rows"
keys Space
menu_waits "Run Benchmarks Menu" "View Fixed Disk Benchmark Results"
keys Escape
main_menu_waits "Run Benchmark Tests"

# The mass memory page (hardware menu, item 5).
to_mass_memory_page
page=$(screen_text)
config=$(grep -oE "Configuration: [^.]*\." <<<"$page") || fail "no configuration line"
case "$config" in
    *"No fixed disk"*) disks=0 ;;
    *"One fixed disk"*) disks=1 ;;
    *"2 fixed disks"*) disks=2 ;;
    *) fail "configuration: $config" ;;
esac
# No diskette drive on a Linux host the program could show.
grep -qF "and 0 diskette drives." <<<"$config" || fail "diskettes: $config"
grep -qF "TECHNICAL INFORMATION ON DISKETTE DRIVES" <<<"$page" && fail "a diskette table"
pass "mass memory: $config"

if [ "$disks" -ge 1 ]; then
    # The disk was read: at least one run of each transfer test (33 x 125 and twice
    # 20 x 120 sectors of 512 bytes).
    [ $((after - before)) -ge $((33 * 125 * 512 + 2 * 20 * 120 * 512)) ] ||
        fail "the fixed-disk screen read $((after - before)) bytes from storage"
    pass "fixed-disk screen read $((after - before)) bytes from storage"
fi
if [ "$disks" -ge 1 ]; then
    grep -qF "TECHNICAL INFORMATION ON LOGICAL DRIVES" <<<"$page" || fail "no logical drives"
    # C: is the file system the program runs in; then each other mounted block device
    # once, in mount-table order (loop images aside).
    run_dev=$(findmnt -n -o SOURCE --target "$E2E_WORK/run" | head -n 1)
    expected=$(awk -v c="$run_dev" '$1 ~ /^\/dev\// && $1 !~ /^\/dev\/loop/ && $1 != c && !seen[$1]++' /proc/self/mounts | wc -l)
    expected=$((expected + 1))
    shown=$(grep -cE "^║  [C-Z]:   │     512 bytes │" <<<"$page")
    # The page lists as many as fit above the status line.
    [ "$shown" = "$expected" ] || [ "$shown" -ge 10 ] || fail "$shown DOS drives shown, $expected mounted"
    # DOS figures top out at 65,535 clusters of 32 KB.
    size=$(stat -f -c '%S * %b' "$E2E_WORK/run")
    if [ $((size)) -ge 2147450880 ]; then
        grep -qE "^║  C:   │     512 bytes │    64 sectors  │ 2147450880 bytes │" <<<"$page" || fail "C: of a large drive"
    fi
    pass "mass memory: $shown DOS drives"

    grep -qF "TECHNICAL INFORMATION ON PHYSICAL FIXED DISK DRIVES" <<<"$page" || fail "no physical disks"
    # Geometry within the BIOS limits; no disk controller at 1F0h on this host: dashes.
    disk_row=$(grep -E "^║   0   │    63 sectors │" <<<"$page") || fail "no row for disk 0"
    grep -qE "│  [0-9]{1,4} +│ +[0-9]{1,3} +│     --    │     --     │       0    ║" <<<"$disk_row" ||
        fail "disk 0: $disk_row"
    if [ "$disks" = 1 ]; then
        grep -qE "^║   1   │" <<<"$page" && fail "a row for a second disk"
    fi
    pass "mass memory: physical disks"
fi
keys Space
menu_waits "Hardware Information Menu" "Mass Memory"
keys Escape
main_menu_waits "Hardware Information"

# The fixed-disk results are kept: shown again at once, the second disk's without value.
key_until 1 shows "Run Benchmark Tests" "[47m"
to_run_menu
key_until 3 shows "View Fixed Disk Benchmark Results" "[47m"
key_until Enter shows "Fixed Disk Benchmarks"
wait_for "Press Space Bar To Continue"
if [ "$disks" -le 1 ]; then
    for name in "HDisk 1 Track To Track Seek" "HDisk 1 Average Seek" "HDisk 1 Maximum Seek (Full Disk)" \
        "Hdisk 1 DMA Speed Test" "HDisk 1 Read Outer Tracks" "HDisk 1 Read Inner Tracks"; do
        row "$name" | grep -qE "│     --     │  --  │  --  │  --  │  -- ║" || fail "a value for $name"
    done
    pass "second disk rows without value"
fi
keys Space
menu_waits "Run Benchmarks Menu" "View Fixed Disk Benchmark Results"
keys Escape
main_menu_waits "Run Benchmark Tests"

# Where no test image can be made, the fixed-disk screen says why, and where it would go,
# below the rows of dashes; a cache in memory is no place for it.
# Rows 20 to 22 joined, a line broken after a "/" going on without a blank.
note_text() {
    screen_text | sed -n '21,23p' | sed 's/│.*//; s/^║ *//; s/ *$//' | sed '/^$/d' |
        paste -sd ' ' | sed 's|/ |/|g'
}
afile="$E2E_WORK/a-file"
echo "not a directory" >"$afile"
cases=("env -u HOME -u XDG_CACHE_HOME||No disk to test: the test image has no place, as neither XDG_CACHE_HOME nor HOME names a folder."
    "|XDG_CACHE_HOME=$afile HOME=$afile|No disk to test: the test image cannot be made in $afile/zemtova (Not a directory).")
shm=/dev/shm/zemtova-e2e-$$
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
    cases+=("|XDG_CACHE_HOME=$shm HOME=$afile|No disk to test: $shm/zemtova is in memory (tmpfs), no place for the test image.")
fi
# A relative HOME is ignored as a relative XDG_CACHE_HOME is (no image below the current
# directory), and a home that does not exist gets nothing made for it (as root, anywhere).
nohome=$E2E_WORK/no-home
cases+=("env -u XDG_CACHE_HOME|HOME=relhome|No disk to test: the test image has no place: HOME (relhome) is relative, so ignored."
    "env -u XDG_CACHE_HOME|HOME=$nohome|No disk to test: the test image has no place: HOME ($nohome) is no directory, none is made for it.")
# A host whose whole disks the program may read directly needs no test image.
if host_reads_a_disk; then
    echo "SKIP: this host has a disk the program reads: no test image, no note"
    cases=()
fi
for c in ${cases[@]+"${cases[@]}"}; do
    IFS='|' read -r wrap env want <<<"$c"
    E2E_WRAP=$wrap E2E_ENV=$env
    start
    to_main_menu
    run_fixed_disk_benchmarks
    # Whole, or with a path too long for the rows cut short at its start.
    note=$(note_text)
    [ "$note" = "$want" ] || [[ $note == *...* && $want == "${note%%...*}"*"${note#*...}" ]] ||
        fail "${env:-$wrap}: the note reads: $note"
    [ ! -e "$shm" ] || fail "a folder made in memory: $shm"
    [ ! -e "$E2E_WORK/run/relhome" ] && [ ! -e "$nohome" ] || fail "${env:-$wrap}: a home made"
    pass "no disk: $want"
done
E2E_WRAP= E2E_ENV=

# The test image cut short after the program opened it: the disk's rows show dashes (the
# seeks too, whose answers the tests never look at), and the note says why.
if ! host_reads_a_disk; then
    cache=$E2E_WORK/cache
    E2E_ENV="XDG_CACHE_HOME=$cache"
    start
    to_main_menu
    [ -f "$cache/zemtova/fixed-disk.img" ] || fail "no test image in $cache"
    truncate -s 4096 "$cache/zemtova/fixed-disk.img"
    run_fixed_disk_benchmarks
    for name in "HDisk 0 Track To Track Seek" "HDisk 0 Average Seek" "HDisk 0 Maximum Seek (Full Disk)" \
        "Hdisk 0 DMA Speed Test" "HDisk 0 Read Outer Tracks" "HDisk 0 Read Inner Tracks"; do
        row "$name" | grep -qE "│     --     │  --  │  --  │  --  │  -- ║" || fail "a value for $name: $(row "$name")"
    done
    want="HDisk 0 changed while measured: the test image is 4096 bytes now, not 128 MiB; no results from then on."
    [ "$(note_text | tr -d ' ')" = "$(tr -d ' ' <<<"$want")" ] || fail "cut short: the note reads: $(note_text)"
    pass "test image cut short while measured: $want"
    E2E_ENV=
    rm -rf "$cache"
fi
