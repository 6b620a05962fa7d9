# Drives the real zemtova binary in a private tmux server.
# Source it from a test script run as: bash script <path-to-zemtova> <run-dir>
# The program runs in a temporary copy of the run directory (help files), in an
# 80 x 25 pane with a UTF-8 locale; each test waits for screen text, never sleeps.

set -u
# The scripts' own text handling (lengths, substrings of box and block characters) must
# be UTF-8 whatever locale the caller has.
export LC_ALL=C.UTF-8

# 77: CTest reports the script as skipped (SKIP_RETURN_CODE), not as passed.
if ! command -v tmux >/dev/null; then
    echo "SKIP: tmux is not installed"
    exit 77
fi

if [ $# -lt 2 ]; then
    echo "usage: $0 <path-to-zemtova> <run-dir>" >&2
    exit 2
fi
E2E_BIN=$(realpath "$1")
E2E_RUN_SOURCE=$(realpath "$2")
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/zemtova-e2e.XXXXXX")
E2E_SOCKET_BASE="zemtova-e2e-$$-$RANDOM"
# Every run the program makes goes into the run history: the tests' runs into one of
# their own, never the user's.
export XDG_DATA_HOME="$E2E_WORK/data"
E2E_SERVERS=0
E2E_SOCKET="$E2E_SOCKET_BASE-0"
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_TERM=${E2E_TERM:-xterm-256color}
E2E_STARTED=0
# For a test that needs them: E2E_WRAP, a command that runs the program given as its
# arguments (in the run directory); E2E_ENV, more VAR=value words for its environment;
# E2E_ARGS, the program's own arguments.
E2E_WRAP=${E2E_WRAP:-}
E2E_ENV=${E2E_ENV:-}
E2E_ARGS=${E2E_ARGS:-}
# The program keeps the form of its result screens in the user's configuration folder:
# the scripts' programs (and the tmux servers that start them) keep theirs in a folder of
# the test, and never read or write the user's own. Each start is a first one, unless
# E2E_KEEP_CONFIG is set: a script that means to see what the last start kept.
export XDG_CONFIG_HOME="$E2E_WORK/config"
E2E_KEEP_CONFIG=${E2E_KEEP_CONFIG:-}
# A sanitized build: crash signals the scripts send on purpose are no faults to report;
# the program's own handlers must take them as they would without the sanitizer.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0"

e2e_tmux() { tmux -L "$E2E_SOCKET" "$@"; }

# Ends the private server and waits (bounded) until its process is gone: ended, even if
# not yet reaped (a zombie holds no socket, and the init of a container may reap late).
e2e_kill_server() {
    local pid i state
    pid=$(e2e_tmux display -p '#{pid}' 2>/dev/null)
    e2e_tmux kill-server >/dev/null 2>&1
    [ -n "$pid" ] || return 0
    for ((i = 0; i < 100; i++)); do
        state=$(ps -o stat= -p "$pid" 2>/dev/null) || return 0
        [ "${state:0:1}" = Z ] && return 0
        sleep 0.01
    done
}

# fresh_server: ends the tmux server of the last start and moves on to a socket of its
# own for the next: a server that was just told to end may still answer on its old
# socket for a moment, and a new session started there would go down with it.
fresh_server() {
    e2e_kill_server
    E2E_SERVERS=$((E2E_SERVERS + 1))
    E2E_SOCKET="$E2E_SOCKET_BASE-$E2E_SERVERS"
}

e2e_cleanup() {
    [ -n "${LOCK_HOLDER:-}" ] && kill "$LOCK_HOLDER" 2>/dev/null
    e2e_tmux kill-server >/dev/null 2>&1
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

screen_text() { e2e_tmux capture-pane -p -t e2e 2>/dev/null; }
screen_styled() { e2e_tmux capture-pane -p -e -t e2e 2>/dev/null; }
pane_format() { e2e_tmux display -p -t e2e "$1"; }

fail() {
    echo "FAIL: $*"
    if [ "$E2E_STARTED" = 1 ]; then
        echo "--- screen ---"
        screen_text
        echo "--------------"
    fi
    exit 1
}

pass() { echo "ok: $*"; }

# expect_status WANT WHAT: the last command's status was WANT; else fails with WHAT and the
# standard error the script kept in $err.
expect_status() {
    local got=$? want=$1
    [ "$got" = "$want" ] || fail "$2: status $got, not $want; stderr: $(cat "$err")"
}

# start [columns rows]: zemtova in a fresh server; its exit status goes to $E2E_WORK/status.
start() {
    local cols=${1:-80} rows=${2:-25}
    fresh_server
    rm -rf "$E2E_WORK/run" "$E2E_WORK/status"
    [ -n "$E2E_KEEP_CONFIG" ] || rm -rf "$XDG_CONFIG_HOME"
    cp -r "$E2E_RUN_SOURCE" "$E2E_WORK/run"
    # No status line (it would take a row of the 25). After the program, cat keeps the
    # pane alive, as a shell would, so the terminal it was left with can be inspected.
    printf 'set -g status off\n' >"$E2E_WORK/tmux.conf"
    e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s e2e -x "$cols" -y "$rows" \
        "ulimit -c 0; cd '$E2E_WORK/run' && $E2E_WRAP env TERM=$E2E_TERM LANG=C.UTF-8 LC_ALL=C.UTF-8 $E2E_ENV '$E2E_BIN' $E2E_ARGS; echo \$? >'$E2E_WORK/status'; exec cat" ||
        fail "tmux did not start"
    E2E_STARTED=1
}

# wait_for TEXT [seconds]: until the screen shows TEXT (fixed string).
wait_for() {
    local text=$1 limit=$(((${2:-$E2E_TIMEOUT}) * 10)) i
    for ((i = 0; i < limit; i++)); do
        screen_text | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    fail "timed out waiting for: $text"
}

# wait_gone TEXT [seconds]: until the screen no longer shows TEXT.
wait_gone() {
    local text=$1 limit=$(((${2:-$E2E_TIMEOUT}) * 10)) i
    for ((i = 0; i < limit; i++)); do
        screen_text | grep -qF -- "$text" || return 0
        sleep 0.1
    done
    fail "timed out waiting for this to go: $text"
}

# wait_styled LINE_TEXT SGR: until the screen line holding LINE_TEXT also holds the
# escape sequence SGR (e.g. "[47m") in tmux's styled capture.
wait_styled() {
    local text=$1 sgr=$2 i limit=$((E2E_TIMEOUT * 10))
    for ((i = 0; i < limit; i++)); do
        screen_styled | grep -F -- "$text" | grep -qF -- "$sgr" && return 0
        sleep 0.1
    done
    fail "timed out waiting for '$sgr' on the line of: $text"
}

# stays_away TEXT seconds: the screen does not show TEXT at any time within the seconds
# (the program is busy on the real clock).
stays_away() {
    local text=$1 limit=$(($2 * 10)) i
    for ((i = 0; i < limit; i++)); do
        screen_text | grep -qF -- "$text" && fail "already there: $text"
        sleep 0.1
    done
    return 0
}

# wait_exit [seconds]: until the program has ended; prints its exit status.
wait_exit() {
    local limit=$(((${1:-$E2E_TIMEOUT}) * 10)) i
    for ((i = 0; i < limit; i++)); do
        if [ -s "$E2E_WORK/status" ]; then
            cat "$E2E_WORK/status"
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

keys() { e2e_tmux send-keys -t e2e "$@"; }

# shows TEXT [SGR]: the screen shows TEXT now (on a line that also holds SGR).
shows() {
    if [ $# -gt 1 ]; then
        screen_styled | grep -F -- "$1" | grep -qF -- "$2"
    else
        screen_text | grep -qF -- "$1"
    fi
}

# key_until KEY CHECK...: sends KEY once, then waits until the command CHECK holds. Send
# it only once the screen that takes it is up (a menu's bar, a page's last text): the
# program drops a key typed before the screen it waits at reached the terminal, and a
# second try would hide a first key dropped wrongly.
key_until() {
    local key=$1 i
    shift
    keys "$key"
    for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    fail "no effect of $key: waiting for $*"
}

# wait_until CHECK...: until the command CHECK holds.
wait_until() {
    local i
    for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    fail "timed out waiting for: $*"
}

# menu_waits TITLE ITEM: the menu TITLE waits for keys, its bar on ITEM (the bar is the
# last thing a menu draws).
menu_waits() {
    wait_for "$1"
    wait_styled "$2" "[47m"
}

# choose ITEM: at a waiting menu, the bar moved down onto ITEM, each step awaited, then
# Enter.
choose() {
    local i j before
    for ((i = 0; i < 10; i++)); do
        if shows "$1" "[47m"; then
            keys Enter
            return 0
        fi
        before=$(screen_styled | grep -n "\[47m" | head -n 1)
        keys Down
        for ((j = 0; j < E2E_TIMEOUT * 10; j++)); do
            [ "$(screen_styled | grep -n "\[47m" | head -n 1)" != "$before" ] && break
            sleep 0.1
        done
    done
    fail "the bar never reached $1"
}

# The process id of zemtova itself (the child of the pane's shell).
program_pid() {
    local shell
    shell=$(pane_format '#{pane_pid}')
    ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1
}

# The terminal after the program: main screen, cursor visible, typed lines echoed
# and handed over whole (so the line shows twice: the echo, then cat's copy).
expect_terminal_restored() {
    [ "$(pane_format '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
    [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
    keys "sane" Enter
    local i
    for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
        [ "$(screen_text | grep -c '^sane$')" = 2 ] && return 0
        sleep 0.1
    done
    fail "the terminal does not echo typed lines"
}

# Title page, then notice page, then the main menu. Each screen's last text is awaited
# before the key, as the program drops keys typed ahead.
to_main_menu() {
    wait_for "ZEMTOVA V 1.3"
    wait_for "Press Space Bar To Continue"
    keys Space
    wait_for "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:"
    wait_for "Press Space Bar To Continue"
    keys Space
    wait_for "Main Menu - Select Function"
    wait_styled "Run Benchmark Tests" "[47m"  # the bar: the menu waits for keys
}

# main_menu_waits ITEM: the menu left has gone and the main menu waits, its bar on ITEM.
main_menu_waits() {
    local menu
    for menu in "Run Benchmarks Menu" "Hardware Information Menu" "Examine Results Menu"; do
        wait_gone "$menu"
    done
    menu_waits "Main Menu - Select Function" "$1"
}

# From the main menu waiting on its first item, each of its menus, waiting on its own
# first item.
to_run_menu() {
    keys Enter
    menu_waits "Run Benchmarks Menu" "Run All Benchmarks"
}
to_hardware_menu() {
    key_until 2 shows "Hardware Information" "[47m"
    keys Enter
    menu_waits "Hardware Information Menu" "RAM/ROM Setup"
}
# From the main menu waiting on its first item: "Run Fixed Disk Benchmarks", until its
# result screen waits for Space.
run_fixed_disk_benchmarks() {
    to_run_menu
    key_until 3 shows "Run Fixed Disk Benchmarks" "[47m"
    keys Enter
    wait_for "Fixed Disk Benchmarks"
    wait_for "Press Space Bar To Continue" 180
}

# From the main menu waiting on its first item, the mass memory page once its drives
# are listed.
to_mass_memory_page() {
    to_hardware_menu
    key_until 5 shows "Mass Memory" "[47m"
    key_until Enter shows "╡Disk and Diskette Drive Setup╞"
    wait_for "╡Press Space Bar To Continue╞" 30
}
to_examine_menu() {
    key_until 3 shows "Result Functions" "[47m"
    keys Enter
    back_to_examine_menu "Browse Through Entries"
}

# Result files for the scripts. le16 N / le32 N: little-endian bytes. header: the 20
# bytes that open a result file of this version. record NAME [CPU COPROCESSOR MODEL
# SCORE0]: one 172-byte entry, an 80386 with 80387 in an AT and no scores unless given.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
header() { printf 'ZEMTOVA v 1.3\x1a'; head -c 6 /dev/zero; }
record() {
    printf '%s' "$1"
    head -c $((30 - ${#1})) /dev/zero
    le16 "${2:-3}"; le16 "${3:-3}"; le16 "${4:-252}"
    le32 "${5:-0}"
    head -c $((33 * 4)) /dev/zero
}

# The result functions. listed: the list rows of the picker, top to bottom, as names.
listed() { screen_text | sed -n '9,19p' | awk -F'│' '{ sub(/^ +/, "", $2); sub(/ +$/, "", $2); if ($2 != "") printf "%s|", $2 }'; }

# back_to_examine_menu ITEM: the examine menu is back, its bar on ITEM.
back_to_examine_menu() { menu_waits "Examine Results Menu" "$1"; }

# type_in SHOWN TEXT: types TEXT into a line input one key at a time, each awaited;
# SHOWN is what the field holds already.
type_in() {
    local shown=$1 text=$2 i
    for ((i = 0; i < ${#text}; i++)); do
        keys -l "${text:i:1}"
        shown+="${text:i:1}"
        wait_for "> $shown"
    done
}

# erase SHOWN: Backspace until the field is empty.
erase() {
    local shown=$1
    while [ -n "$shown" ]; do
        shown=${shown%?}
        keys BSpace
        wait_for "> $shown "
    done
}

# Several programs at once, each in a session of its own in the current server, all in
# one directory (for the tests of saves that overlap). The session's exit status goes to
# $E2E_WORK/status-NAME; the waits poll every 20 ms, so that many runs fit in a test.
# start_in NAME DIR [VAR=value...]: zemtova in DIR (which must exist) in session NAME,
# through $E2E_WRAP as `start` runs it.
start_in() {
    local name=$1 dir=$2
    shift 2
    rm -f "$E2E_WORK/status-$name"
    printf 'set -g status off\n' >"$E2E_WORK/tmux.conf"
    e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s "$name" -x 80 -y 25 \
        "ulimit -c 0; cd '$dir' && $E2E_WRAP env TERM=$E2E_TERM LANG=C.UTF-8 LC_ALL=C.UTF-8 $* '$E2E_BIN'; echo \$? >'$E2E_WORK/status-$name'; exec cat" ||
        fail "tmux did not start $name"
}

# in_wait NAME TEXT [SGR]: until session NAME shows TEXT (on a line that also holds the
# escape sequence SGR, when given).
in_wait() {
    local name=$1 text=$2 sgr=${3:-} i
    for ((i = 0; i < E2E_TIMEOUT * 50; i++)); do
        if [ -z "$sgr" ]; then
            e2e_tmux capture-pane -p -t "$name" 2>/dev/null | grep -qF -- "$text" && return 0
        else
            e2e_tmux capture-pane -p -e -t "$name" 2>/dev/null | grep -F -- "$text" | grep -qF -- "$sgr" && return 0
        fi
        sleep 0.02
    done
    echo "--- $name ---"
    e2e_tmux capture-pane -p -t "$name" 2>/dev/null
    fail "$name: timed out waiting for: $text $sgr"
}

in_keys() {
    local name=$1
    shift
    e2e_tmux send-keys -t "$name" "$@"
}

# in_exit NAME: until the program in session NAME has ended; prints its exit status.
in_exit() {
    local name=$1 i
    for ((i = 0; i < E2E_TIMEOUT * 50; i++)); do
        if [ -s "$E2E_WORK/status-$name" ]; then
            cat "$E2E_WORK/status-$name"
            return 0
        fi
        sleep 0.02
    done
    fail "$name: the program did not end"
}

# in_program_pid NAME: the process id of the program in session NAME (the child of its
# pane's shell).
in_program_pid() {
    local shell
    shell=$(e2e_tmux display -p -t "$1" '#{pane_pid}')
    ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1
}

# in_still_running NAME: the program in session NAME has not ended, for half a second.
in_still_running() {
    local i
    for ((i = 0; i < 25; i++)); do
        [ -s "$E2E_WORK/status-$1" ] && return 1
        sleep 0.02
    done
}

# hold_lock FILE: another copy's save, stuck, as flock(1) holds it: FILE locked by a
# process of its own ($LOCK_HOLDER) until it is killed.
hold_lock() {
    rm -f "$E2E_WORK/held"
    (
        exec 9>"$1"
        flock -x 9
        : >"$E2E_WORK/held"
        exec sleep 60
    ) &
    LOCK_HOLDER=$!
    local i
    for ((i = 0; i < E2E_TIMEOUT * 50; i++)); do
        [ -e "$E2E_WORK/held" ] && return 0
        sleep 0.02
    done
    fail "flock never took $1"
}
release_lock() {
    kill "$LOCK_HOLDER"
    wait "$LOCK_HOLDER" 2>/dev/null
    return 0
}

# in_to_main_menu NAME: through the title and notice pages to the main menu.
in_to_main_menu() {
    local name=$1
    in_wait "$name" "Press Space Bar To Continue"
    in_keys "$name" Space
    in_wait "$name" "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:"
    in_wait "$name" "Press Space Bar To Continue"
    in_keys "$name" Space
    in_wait "$name" "Run Benchmark Tests" "[47m"
}

# in_terminal_restored NAME: expect_terminal_restored for session NAME.
in_terminal_restored() {
    local name=$1 i
    [ "$(e2e_tmux display -p -t "$name" '#{alternate_on}')" = 0 ] || fail "$name: still on the alternate screen"
    [ "$(e2e_tmux display -p -t "$name" '#{cursor_flag}')" = 1 ] || fail "$name: cursor left hidden"
    in_keys "$name" "sane" Enter
    for ((i = 0; i < E2E_TIMEOUT * 50; i++)); do
        [ "$(e2e_tmux capture-pane -p -t "$name" | grep -c '^sane$')" = 2 ] && return 0
        sleep 0.02
    done
    fail "$name: the terminal does not echo typed lines"
}

# A companion row for an entry of `record` (all classic scores 0): NAME and its first
# precise value, in the test's unit.
companion_header() { printf '"Computer Name","and so on"\r\n'; }
companion_row() {
    local i
    printf '"%s"' "$1"
    for ((i = 0; i < 34; i++)); do printf ',0'; done
    printf ',%s' "$2"
    for ((i = 1; i < 34; i++)); do printf ','; done
    printf '\r\n'
}

# host_reads_a_disk: this host has a whole disk the program may read directly (then it
# measures that, not its test image).
host_reads_a_disk() {
    local d name
    for d in /sys/block/*; do
        name=${d##*/}
        case $name in loop* | ram* | zram*) continue ;; esac
        case $(readlink -f "$d") in */devices/virtual/*) continue ;; esac
        [ "$(cat "$d/removable" 2>/dev/null)" = 1 ] && continue
        [ "$(cat "$d/size" 2>/dev/null)" -gt 0 ] 2>/dev/null || continue
        dd if="/dev/$name" of=/dev/null bs=4096 count=1 iflag=direct 2>/dev/null && return 0
    done
    return 1
}

# form_line: the name column of a result screen's row 23 (line 24 of the pane), trimmed.
form_line() { screen_text | sed -n 24p | sed 's/│.*//; s/^║ *//; s/ *$//'; }

# record_scores NAME CPU COPROCESSOR MODEL SCORE...: one 172-byte entry with the scores
# given in test order, the rest 0.
record_scores() {
    local i
    printf '%s' "$1"
    head -c $((30 - ${#1})) /dev/zero
    le16 "$2"; le16 "$3"; le16 "$4"
    shift 4
    for ((i = 0; i < 34; i++)); do
        le32 "${1:-0}"
        [ $# -gt 0 ] && shift
    done
}

# measured_until TEXT [TENTHS]: while tests run, until TEXT is on the screen, at most
# TENTHS tenths of a second (3000), answering "y" where a host's timer missed a burst and
# the program asks whether to go on.
measured_until() {
    local i screen
    for ((i = 0; i < ${2:-3000}; i++)); do
        screen=$(screen_text)
        grep -qF "$1" <<<"$screen" && return 0
        if grep -qF "DO YOU WANT TO CONTINUE?" <<<"$screen"; then
            keys y
            wait_gone "DO YOU WANT TO CONTINUE?"
        fi
        sleep 0.1
    done
}

# run_all_benchmarks: Enter on "Run All Benchmarks" at the run menu, until the menu is
# back with its three view entries.
run_all_benchmarks() {
    keys Enter
    measured_until "View Processor/Memory Benchmark Results"
    wait_styled "View Processor/Memory Benchmark Results" "[47m"
}

# Runs without the full-screen interface.
# headless DIR ARGS...: zemtova ARGS in DIR with no terminal anywhere: a session of its
# own without a controlling terminal, standard input /dev/null, standard output and error
# the files $E2E_WORK/out and $E2E_WORK/err. Returns its exit status.
headless() {
    local dir=$1
    shift
    (cd "$dir" && setsid -w env TERM="$E2E_TERM" LANG=C.UTF-8 LC_ALL=C.UTF-8 $E2E_ENV \
        "$E2E_BIN" "$@" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err")
}

# json FILE [POINTER [count]]: fails unless FILE is valid JSON; prints the value at the
# JSON pointer (a string as it is), or with "count" the number of its elements.
json() { "${ZEMTOVA_JSON:?the JSON reader is not built (ZEMTOVA_JSON)}" "$@"; }

# files_digest DIR: the name, mode, size and checksum of everything in DIR, to show
# that a command changed nothing.
files_digest() {
    (cd "$1" && find . | LC_ALL=C sort | while read -r f; do
        stat -c '%n %A %s' "$f"
        [ -f "$f" ] && md5sum <"$f"
    done)
}
