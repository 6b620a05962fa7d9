#!/bin/bash
# Instructions per service call of the seven output tests, counted by callgrind: each
# test in a run of its own of perf_output_calls, then the calls the tests' own code
# makes (bench::, in output_tests.cpp) into the model PC's services, with everything
# they do, over the number of those calls. The cursor sequences of the ANSI test are
# formatted by the test's own code: counted with the call that sends them, and shown
# beside (formatting, per call).
#
#   perf/output_calls.sh [build dir] [tests...]
set -euo pipefail
build=${1:-build}
shift || true
tests=${*:-27 28 29 30 31 32 33}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-5s %10s %14s %10s %12s\n' test calls instructions per_call formatting
for t in $tests; do
    valgrind --tool=callgrind --callgrind-out-file="$out/$t" "$build/perf_output_calls" "$t" \
        >/dev/null 2>&1
    callgrind_annotate --inclusive=yes --tree=caller --threshold=100 "$out/$t" 2>/dev/null |
        awk -v test="$t" '
        # Caller lines, "<", come before the line of their callee, "*".
        / < .*output_tests\.cpp:bench::/ {
            ir = $1; gsub(",", "", ir)
            calls = $0; sub(/.*\(/, "", calls); sub(/x\).*/, "", calls); gsub(",", "", calls)
            ++n
            pending_ir[n] = ir; pending_calls[n] = calls
            pending_from_move[n] = $0 ~ /bench::AnsiMoveCursor/
            next
        }
        / \* / {
            service = $0 ~ /platform::(bios|dos)::/
            move = $0 ~ /bench::AnsiMoveCursor/
            printf_ = $0 ~ /printf/  # formatting done by the C library
            for (i = 1; i <= n; ++i) {
                if (pending_from_move[i]) {
                    if (service) fmt -= pending_ir[i]
                    continue
                }
                if (service || move) { total += pending_ir[i]; count += pending_calls[i] }
                if (move) fmt += pending_ir[i]
                if (printf_) { total += pending_ir[i]; fmt += pending_ir[i] }
            }
            n = 0
            next
        }
        /^ *$/ { n = 0 }
        END {
            printf "%-5s %10d %14d %10.0f %12.0f\n", test, count, total, count ? total / count : 0,
                   count ? fmt / count : 0
        }'
done
