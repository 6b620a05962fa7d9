# The command line: --help and --version answer on standard output without touching the
# screen (status 1 and a message when that output cannot be written); anything else gets
# one line on standard error, then where to look, and status 2; without a terminal (or a
# known TERM) the program says what is missing in one line, status 2.
source "$(dirname "$0")/lib.sh"

out="$E2E_WORK/out"
err="$E2E_WORK/err"

# in_pane COMMAND [ROWS]: runs the shell COMMAND in a pane of 80 x 25, or ROWS high for a
# text longer than a screen (standard input, output and error the terminal unless
# COMMAND redirects them); the pane's screen and status are
# then read as for the program. Its status goes to pane_status (not printed: a command
# substitution would run this in a subshell, and the server it starts would be lost).
in_pane() {
    fresh_server
    rm -f "$E2E_WORK/status"
    printf 'set -g status off\n' >"$E2E_WORK/tmux.conf"
    e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -s e2e -x 80 -y "${2:-25}" \
        "cd '$E2E_RUN_SOURCE' && env TERM=$E2E_TERM LANG=C.UTF-8 $1; echo \$? >'$E2E_WORK/status'; exec cat" ||
        fail "tmux did not start"
    E2E_STARTED=1
    pane_status=$(wait_exit)
}

# where | arguments | status | stream that holds the text | text (its first line)
#   where: pipe (no terminal at all), tty (standard input and output the pane),
#   in-tty (only standard input the pane), out-tty (only standard output the pane),
#   full (standard output a device that takes no byte); standard error always goes to a
#   file.
cases=(
    "pipe|--help|0|out|Usage: zemtova [--precise] [--history-file PATH | --no-history]"
    "pipe|--version|0|out|zemtova (ZEMTOVA) 1.3"
    "tty|--help|0|out|Usage: zemtova [--precise] [--history-file PATH | --no-history]"
    "tty|--version|0|out|zemtova (ZEMTOVA) 1.3"
    "full|--help|1|err|zemtova: write error: No space left on device"
    "full|--version|1|err|zemtova: write error: No space left on device"
    "pipe|-h|2|err|zemtova: unknown argument: -h"
    "pipe|--helpme|2|err|zemtova: unknown argument: --helpme"
    "pipe|TESTRESU.LTS|2|err|zemtova: unknown argument: TESTRESU.LTS"
    "pipe|--help --version|2|err|zemtova: --version does not go with --help"
    "tty|--verbose|2|err|zemtova: unknown argument: --verbose"
    "pipe||2|err|zemtova: standard input is not a terminal, and neither is standard output"
    "in-tty||2|err|zemtova: standard output is not a terminal"
    "out-tty||2|err|zemtova: standard input is not a terminal"
)
for c in "${cases[@]}"; do
    IFS='|' read -r where args want stream text <<<"$c"
    rm -f "$out" "$err"
    touch "$out"
    # The arguments are split as a shell would.
    case $where in
        pipe) (cd "$E2E_RUN_SOURCE" && timeout 5 "$E2E_BIN" $args </dev/null >"$out" 2>"$err"); status=$? ;;
        full) (cd "$E2E_RUN_SOURCE" && timeout 5 "$E2E_BIN" $args </dev/null >/dev/full 2>"$err"); status=$? ;;
        tty) in_pane "'$E2E_BIN' $args 2>'$err'" 120; status=$pane_status; screen_text | sed '/^$/d' >"$out" ;;
        in-tty) in_pane "'$E2E_BIN' $args >'$out' 2>'$err'"; status=$pane_status ;;
        out-tty) in_pane "'$E2E_BIN' $args </dev/null 2>'$err'"; status=$pane_status; screen_text | sed '/^$/d' >"$out" ;;
    esac
    what="$where '$args'"
    [ "$status" = "$want" ] || fail "$what: status $status, not $want"
    [ "$(head -n 1 "$E2E_WORK/$stream")" = "$text" ] || fail "$what: $stream begins '$(head -n 1 "$E2E_WORK/$stream")'"
    other=$([ "$stream" = out ] && echo err || echo out)
    [ ! -s "$E2E_WORK/$other" ] || fail "$what: wrote to std$other: $(cat "$E2E_WORK/$other")"
    if [ "$stream" = err ]; then
        if [ -n "$args" ] && [ "$where" != full ]; then
            [ "$(wc -l <"$err")" = 2 ] || fail "$what: not two lines: $(cat "$err")"
            [ "$(tail -n 1 "$err")" = "Try 'zemtova --help' for more information." ] ||
                fail "$what: stderr ends '$(tail -n 1 "$err")'"
        else
            [ "$(wc -l <"$err")" = 1 ] || fail "$what: not one line: $(cat "$err")"
        fi
    fi
    if [ "$where" != pipe ] && [ "$where" != full ]; then
        [ "$(pane_format '#{alternate_on}')" = 0 ] || fail "$what: the screen was taken over"
    fi
    pass "$what: status $status, $stream: $text"
done

# The terminal type must be known: unset or unknown, one line and status 2.
for t in "env -u TERM|zemtova: TERM is not set, so the terminal type is unknown" \
    "env TERM=no-such-terminal|zemtova: the terminal type \"no-such-terminal\" is not known"; do
    IFS='|' read -r env text <<<"$t"
    rm -f "$err"
    in_pane "$env '$E2E_BIN' 2>'$err'"
    status=$pane_status
    [ "$status" = 2 ] || fail "$env: status $status"
    [ "$(cat "$err")" = "$text" ] || fail "$env: $(cat "$err")"
    pass "$env: $text"
done
