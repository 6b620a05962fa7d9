# How the terminal front-end copes with its surroundings: no terminal, signals, a
# small window, keys that stand in for others.
source "$(dirname "$0")/lib.sh"

# Not a terminal: one line on stderr, non-zero status, at once.
out="$E2E_WORK/out"
err="$E2E_WORK/err"
(cd "$E2E_RUN_SOURCE" && timeout 5 "$E2E_BIN" </dev/null >"$out" 2>"$err")
status=$?
[ "$status" != 0 ] && [ "$status" != 124 ] || fail "status $status without a terminal"
[ "$(wc -l <"$err")" = 1 ] || fail "stderr is not one line: $(cat "$err")"
grep -q "not a terminal" "$err" || fail "unclear reason: $(cat "$err")"
[ ! -s "$out" ] || fail "wrote to stdout"
pass "no terminal: $(cat "$err")"

# SIGTERM gives the terminal back and ends with 128 + 15.
start
wait_for "Press Space Bar To Continue"
pid=$(program_pid)
[ -n "$pid" ] || fail "no program process"
kill -TERM "$pid"
status=$(wait_exit)
[ "$status" = 143 ] || fail "status $status after SIGTERM"
expect_terminal_restored
pass "SIGTERM restores the terminal"

# A crash signal: terminal back first, then the default action still ends the process.
start
wait_for "Press Space Bar To Continue"
kill -SEGV "$(program_pid)"
status=$(wait_exit)
[ "$status" = 139 ] || fail "status $status after SIGSEGV (not re-raised?)"
expect_terminal_restored
pass "SIGSEGV restores the terminal and still ends by the signal"

# Too small a window: only the notice, keys ignored, full screen once enlarged.
start 70 20
wait_for "ZEMTOVA needs a terminal of at least 80 x 25"
screen_text | grep -qF "ZEMTOVA V 1.3" && fail "page drawn into a small window"
keys Space
e2e_tmux resize-window -t e2e -x 80 -y 25
wait_for "╡ZEMTOVA V 1.3╞"
wait_for "Press Space Bar To Continue"
wait_gone "ZEMTOVA needs a terminal"
screen_text | grep -qF "PLEASE REMEMBER" && fail "a key typed into the small window was taken"
pass "small window notice, then full redraw"

# The notice is read whole at any width from 20 columns: wrapped at word ends.
notice="ZEMTOVA needs a terminal of at least 80 x 25 - please enlarge the window"
notice_text() { screen_text | sed 's/ *$//' | sed '/^$/d' | paste -sd ' '; }
for width in 20 21 33 47 60 66 79; do
    e2e_tmux resize-window -t e2e -x "$width" -y 24
    for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
        [ "$(notice_text)" = "$notice" ] && break
        sleep 0.1
    done
    [ "$(notice_text)" = "$notice" ] || fail "at $width columns the notice reads: $(notice_text)"
done
e2e_tmux resize-window -t e2e -x 80 -y 25
wait_for "Press Space Bar To Continue"
wait_gone "ZEMTOVA needs a terminal"
pass "the notice is whole at 20 to 79 columns"

# Ctrl-C is a key, not the end; Alt+1 gives F1.
to_main_menu
keys C-c
keys M-1
wait_for "This is where every part of ZEMTOVA starts:"
[ ! -s "$E2E_WORK/status" ] || fail "ended on Ctrl-C"
keys Space
wait_gone "This is where every part of ZEMTOVA starts:"
pass "Ctrl-C is a key, Alt+1 opens help"

# Another process writes to the terminal; Ctrl-L paints the whole screen again from the
# program's own, and the menu still takes its keys.
printf '\033[5;30HGARBAGE FROM ELSEWHERE\033[20;1H\033[2K' >"$(pane_format '#{pane_tty}')"
wait_for "GARBAGE FROM ELSEWHERE"
keys C-l
wait_gone "GARBAGE FROM ELSEWHERE"
wait_for "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:"
wait_for "Main Menu - Select Function"
keys Down
wait_styled "Hardware Information" "[47m"
keys Up
wait_styled "Run Benchmark Tests" "[47m"
pass "Ctrl-L repaints the screen over what another process wrote"

# ESC moves the bar to the exit entry; Enter leaves.
keys Escape
wait_styled "Exit Program" "[47m"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
pass "ESC then Enter leaves"

# Without a UTF-8 locale the arrows of the key hints are ASCII: the line-drawing set's
# arrows showed as - . , + in tmux.
E2E_ENV="LANG=C LC_ALL=C"
start
to_main_menu
wait_for "Use ^ v < > ESC ENTER"
pass "without UTF-8: $(screen_text | grep -oF 'Use ^ v < > ESC ENTER')"
E2E_ENV=
