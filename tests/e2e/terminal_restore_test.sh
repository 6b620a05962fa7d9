# The terminal given back on every way out: each signal whose default action ends the
# process, the normal exit, and a terminal type that cannot place the cursor. Afterwards
# the pane is off the alternate screen, the cursor is visible and where the shell had it
# (row and column), and `stty -a` reads as before the program.
source "$(dirname "$0")/lib.sh"

# Every signal by number; those that stop, continue or are ignored by default end
# nothing, KILL cannot be caught, and 32 and 33 belong to the C library.
signals=()
for n in $(seq 1 64); do
    name=$(kill -l "$n" 2>/dev/null) || continue
    case "$name" in
        "" | KILL | STOP | TSTP | TTIN | TTOU | CONT | CHLD | URG | WINCH) ;;
        *) signals+=("$n") ;;
    esac
done
[ "${#signals[@]}" -ge 50 ] || fail "only ${#signals[@]} signals found"

printf 'set -g status off\n' >"$E2E_WORK/tmux.conf"
E2E_STARTED=0

# One session per case on the private server, all running at once. The shell prints
# "MARK>" first and "|" right after the program, so row 0 reads "MARK>|" only when the
# cursor came back to column 5 of row 0. The shell's own stderr is closed, so that its
# report of a death by signal ("Terminated") does not move the cursor; the program keeps
# the pane's stderr.
start_case() {
    local name=$1 type=${2:-$E2E_TERM} dir="$E2E_WORK/$1"
    mkdir -p "$dir"
    cp -r "$E2E_RUN_SOURCE/." "$dir/run"
    e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s "$name" -x 80 -y 25 \
        "ulimit -c 0; cd '$dir/run' && stty -a >'$dir/before'; printf 'MARK>'; exec 3>&2 2>/dev/null; env TERM=$type LANG=C.UTF-8 LC_ALL=C.UTF-8 '$E2E_BIN' 2>&3; s=\$?; printf '|'; stty -a >'$dir/after'; echo \$s >'$dir/status'; exec cat" ||
        fail "tmux did not start $name"
}

case_text() { e2e_tmux capture-pane -p -t "$1" 2>/dev/null; }
case_format() { e2e_tmux display -p -t "$1" "$2"; }
case_pid() { ps -o pid= --ppid "$(case_format "$1" '#{pane_pid}')" | tr -d ' ' | head -n 1; }

case_wait() {
    local name=$1 text=$2 i
    for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
        case_text "$name" | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    echo "--- $name ---"
    case_text "$name"
    fail "$name: timed out waiting for: $text"
}

# Until the line holding TEXT also holds SGR (the menu bar: the menu waits for keys).
case_styled() {
    local name=$1 text=$2 sgr=$3 i
    for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
        e2e_tmux capture-pane -p -e -t "$name" | grep -F -- "$text" | grep -qF -- "$sgr" && return 0
        sleep 0.1
    done
    fail "$name: timed out waiting for '$sgr' on the line of: $text"
}

case_status() {
    local name=$1 i
    for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
        [ -s "$E2E_WORK/$name/status" ] && cat "$E2E_WORK/$name/status" && return 0
        sleep 0.1
    done
    fail "$name: the program did not end"
}

# The pane after the program: main screen, cursor visible at MARK>'s end, modes as before.
expect_given_back() {
    local name=$1 what=$2
    [ "$(case_format "$name" '#{alternate_on}')" = 0 ] || fail "$what: still on the alternate screen"
    [ "$(case_format "$name" '#{cursor_flag}')" = 1 ] || fail "$what: cursor left hidden"
    local row0
    row0=$(case_text "$name" | head -n 1)
    [ "$row0" = "MARK>|" ] || fail "$what: cursor not back at its column (row 0: '$row0')"
    cmp -s "$E2E_WORK/$name/before" "$E2E_WORK/$name/after" ||
        fail "$what: stty -a differs: $(diff "$E2E_WORK/$name/before" "$E2E_WORK/$name/after")"
}

for n in "${signals[@]}"; do start_case "sig$n"; done
start_case normal
start_case dumb dumb

for n in "${signals[@]}"; do
    case_wait "sig$n" "Press Space Bar To Continue"
    pid=$(case_pid "sig$n")
    [ -n "$pid" ] || fail "SIG$(kill -l "$n"): no program process"
    kill -s "$(kill -l "$n")" "$pid"
done

for n in "${signals[@]}"; do
    what="SIG$(kill -l "$n")"
    status=$(case_status "sig$n")
    [ "$status" = $((128 + n)) ] || fail "$what: status $status, not $((128 + n))"
    expect_given_back "sig$n" "$what"
done
pass "${#signals[@]} signals: terminal given back, ended by the signal itself"

# The normal way out: title page, notice page, ESC to the exit entry, Enter. Each screen's
# last text is awaited before its key, as the program drops keys typed ahead.
case_wait normal "ZEMTOVA V 1.3"
case_wait normal "Press Space Bar To Continue"
e2e_tmux send-keys -t normal Space
case_wait normal "PLEASE REMEMBER THE FOLLOWING POINTS"
case_wait normal "Press Space Bar To Continue"
e2e_tmux send-keys -t normal Space
case_styled normal "Run Benchmark Tests" "[47m"
e2e_tmux send-keys -t normal Escape
case_styled normal "Exit Program" "[47m"
e2e_tmux send-keys -t normal Enter
status=$(case_status normal)
[ "$status" = 0 ] || fail "normal exit: status $status"
expect_given_back normal "normal exit"
pass "normal exit: terminal given back, cursor at its column"

# A terminal without cursor addressing: one line, status 2, the terminal untouched.
status=$(case_status dumb)
[ "$status" = 2 ] || fail "TERM=dumb: status $status"
text=$(case_text dumb | sed '/^$/d')
[ "$text" = 'MARK>zemtova: the terminal type "dumb" cannot place the cursor
|' ] || fail "TERM=dumb: screen reads: $text"
cmp -s "$E2E_WORK/dumb/before" "$E2E_WORK/dumb/after" || fail "TERM=dumb: stty -a differs"
pass "TERM=dumb refused in one line with status 2"
