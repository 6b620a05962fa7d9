# Result files that are not files, and one that is read-only: the real program neither
# waits on a FIFO nor writes over what it may not, and reads what it may.
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1

leave() {
    keys 4
    wait_styled "Exit Program" "[47m"
    keys Enter
    [ "$(wait_exit)" = 0 ] || fail "did not end with status 0"
}

# A FIFO with no writer as TESTRESU.LTS: an open that waited would show nothing at all.
SOURCE="$E2E_WORK/source"
cp -r "$E2E_RUN_SOURCE" "$SOURCE"
mkfifo "$SOURCE/TESTRESU.LTS"
E2E_RUN_SOURCE="$SOURCE"
start
to_main_menu
keys 3
wait_styled "Result Functions" "[47m"
keys Enter
wait_for "There are no saved entries!"
keys Space
wait_gone "There are no saved entries!"
wait_styled "Result Functions" "[47m"
leave
[ -p "$E2E_WORK/run/TESTRESU.LTS" ] || fail "the FIFO was replaced"
pass "a FIFO as the result file: the program starts and reads nothing"

# A read-only result file is read; a FIFO as an import's source is not found.
rm "$SOURCE/TESTRESU.LTS"
{
    printf 'ZEMTOVA v 1.3\032'
    head -c 6 /dev/zero
    record "Locked PC"
} >"$SOURCE/TESTRESU.LTS"
chmod 444 "$SOURCE/TESTRESU.LTS"
mkfifo "$SOURCE/PIPE.LTS"
start
to_main_menu
to_examine_menu
keys Enter
wait_styled "Locked PC" "[47m"
keys Escape
wait_gone "Locked PC"
wait_styled "Browse Through Entries" "[47m"
keys 7
wait_styled "Import Data From Other Files" "[47m"
keys Enter
wait_for "Enter Import Data File Path And Name"
type_in "" "PIPE.LTS"
keys Enter
wait_for "Benchmark Results File Not Found!"
keys Space
wait_gone "Benchmark Results File Not Found!"
wait_styled "Import Data From Other Files" "[47m"
keys Escape
wait_gone "Examine Results Menu"
wait_styled "Result Functions" "[47m"
leave
pass "a read-only result file is listed; a FIFO to import from is not found"
