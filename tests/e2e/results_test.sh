# A complete benchmark run saved at exit under a typed name, and loaded at the next start.
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1

LTS="$E2E_WORK/run/TESTRESU.LTS"

# The name field shows "> " and the text, then blanks: wait for exactly that text.
wait_name() { wait_for "> $1  "; }

# One key at a time: the program drops keys typed ahead of its waits.
type_name() {
    local text=$1 i
    for ((i = 0; i < ${#text}; i++)); do
        keys -l "${text:i:1}"
        wait_name "${text:0:i+1}"
    done
}

start
to_main_menu
to_run_menu
for entry in "Run Processor/Memory Benchmarks" "Run Fixed Disk Benchmarks" "Run BIOS/DOS Benchmarks"; do
    screen_text | grep -qF "$entry" || fail "run menu lacks $entry"
done
pass "run menu"

# From the run menu over the last result screen: exit, save, and the name field with
# the placeholder in it.
exit_to_name_field() {
    keys Escape
    wait_for "Exit Program And Save Results"
    wait_styled "Run Benchmark Tests" "[47m"
    keys 4
    wait_styled "Exit Program And Save Results" "[47m"
    keys Enter
    wait_for "Save New Test Scores To Result File?"
    wait_styled "YES, Save New Test Scores" "[47m"
    keys Enter
    wait_for "What Is The Name Of This Computer?"
    wait_name "$placeholder"
}
placeholder="■This Computer■"

run_all_benchmarks
screen_text | grep -qF "BIOS And DOS Benchmarks" || fail "not over the BIOS and DOS screen"
screen_text | grep -qF "BIOS Scroll Up 256 Lines" || fail "BIOS and DOS rows missing"
screen_text | grep -qF "Run All Benchmarks" && fail "Run All Benchmarks still offered"
screen_text | grep -qF "View Fixed Disk Benchmark Results" || fail "no fixed disk view entry"
screen_text | grep -qF "View BIOS/DOS Benchmark Results" || fail "no BIOS/DOS view entry"
pass "run all: three view entries over the BIOS and DOS screen"

keys Enter
wait_for "Processor And Memory Benchmarks"
wait_for "Press Space Bar To Continue"
screen_text | grep -qF "Processor Loop With CLC-commands" || fail "processor rows missing"
screen_text | grep -qF "Result      Index relative to" || fail "no heading"
keys Space
wait_styled "View Processor/Memory Benchmark Results" "[47m"
exit_to_name_field
pass "exit entry offers to save"

# One Backspace erases the untouched placeholder whole: what is typed then is the name.
keys BSpace
wait_name ""
shows "$placeholder" && fail "the placeholder is still there"
type_name "E2E Box"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
[ -f "$LTS" ] || fail "no TESTRESU.LTS"
size=$(stat -c %s "$LTS")
[ "$size" = 192 ] || fail "TESTRESU.LTS is $size bytes, not 20 + 172"
head -c 14 "$LTS" | cmp -s - <(printf 'ZEMTOVA v 1.3\x1a') || fail "wrong header"
dd if="$LTS" bs=1 skip=20 count=8 2>/dev/null | cmp -s - <(printf 'E2E Box\0') || fail "name not saved"
[ -e "$E2E_WORK/run/TESTRESU.BAK" ] && fail "a backup without an earlier file"
expect_terminal_restored
pass "saved: 192 bytes under the typed name"

# The next start reads the file: its entry is in the list of saved entries.
mkdir "$E2E_WORK/second"
cp -r "$E2E_RUN_SOURCE"/. "$E2E_WORK/second"
cp "$LTS" "$E2E_WORK/second/TESTRESU.LTS"
E2E_RUN_SOURCE="$E2E_WORK/second"
start
to_main_menu
to_examine_menu
keys Enter
wait_for "E2E Box"
pass "a second start loads the saved entry"

# A name typed at once (all its keys in one go) replaces the placeholder whole.
keys Escape
back_to_examine_menu "Browse Through Entries"
keys Escape
main_menu_waits "Result Functions"
key_until 1 shows "Run Benchmark Tests" "[47m"
to_run_menu
run_all_benchmarks
exit_to_name_field
keys -l "Test Box"
wait_name "Test Box"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
LTS="$E2E_WORK/run/TESTRESU.LTS"
size=$(stat -c %s "$LTS")
[ "$size" = $((20 + 2 * 172)) ] || fail "TESTRESU.LTS is $size bytes, not 20 + 2 x 172"
dd if="$LTS" bs=1 skip=$((20 + 172)) count=30 2>/dev/null | cmp -s - <(printf 'Test Box'; head -c 22 /dev/zero) ||
    fail "second name: $(dd if="$LTS" bs=1 skip=$((20 + 172)) count=30 2>/dev/null | od -c | head -n 2)"
pass "a name typed at once replaces the placeholder"
