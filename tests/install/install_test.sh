# make install's rules, staged as a packager stages them (DESTDIR): the program, its
# help files and the manual page land under the prefix, and the installed program,
# started in a directory without help files, finds its own.
# Run as: bash install_test.sh <build-dir>
build=$(realpath "${1:?usage: $0 <build-dir>}")
source "$(dirname "$0")/../e2e/lib.sh" "$build/zemtova" "$build/run"

prefix=/opt/zemtova-staged
stage="$E2E_WORK/stage"
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    fail "install failed: $(cat "$E2E_WORK/install.log")"
root="$stage$prefix"
expected="bin/zemtova
share/man/man1/zemtova.1
share/zemtova/ZEMTOVA.HLP
share/zemtova/ZEMTOVA.IND"
installed=$(cd "$stage" && find . -type f | sed "s|^\./${prefix#/}/||" | sort)
[ "$installed" = "$expected" ] || fail "installed files: $installed"
[ -x "$root/bin/zemtova" ] || fail "the program is not executable"
cmp -s "$root/share/zemtova/ZEMTOVA.HLP" "$build/run/ZEMTOVA.HLP" || fail "help file differs from the build's"
cmp -s "$root/share/zemtova/ZEMTOVA.IND" "$build/run/ZEMTOVA.IND" || fail "help index differs from the build's"
pass "installed under $prefix: $(echo $installed)"

# Started in an empty directory: F1 shows the help page from the data directory, and
# the directory it ran in is left as it was.
mkdir "$E2E_WORK/elsewhere"
E2E_BIN="$root/bin/zemtova"
E2E_RUN_SOURCE="$E2E_WORK/elsewhere"
start
to_main_menu
keys F1
wait_for "╡Main Menu╞"
wait_for "This is where every part of ZEMTOVA starts:"
screen_text | grep -qF "Not Found" && fail "help not found"
keys Space
wait_gone "This is where every part of ZEMTOVA starts:"
wait_styled "Run Benchmark Tests" "[47m"
keys 4
wait_styled "Exit Program" "[47m"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
[ -z "$(ls -A "$E2E_WORK/run")" ] || fail "files left in the current directory: $(ls -A "$E2E_WORK/run")"
pass "the installed program, started elsewhere, has its help"

# make uninstall, with the same DESTDIR: everything the install put in place goes, and
# the program's own data folder with it; a second run finds nothing left to remove.
DESTDIR="$stage" cmake --build "$build" --target uninstall >"$E2E_WORK/uninstall.log" 2>&1 ||
    fail "uninstall failed: $(cat "$E2E_WORK/uninstall.log")"
left=$(cd "$stage" && find . -type f -o -type l)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -e "$root/share/zemtova" ] || fail "the data folder is still there"
DESTDIR="$stage" cmake --build "$build" --target uninstall >"$E2E_WORK/uninstall.log" 2>&1 ||
    fail "a second uninstall failed: $(cat "$E2E_WORK/uninstall.log")"
pass "uninstalled from $prefix: nothing left"
