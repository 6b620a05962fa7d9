#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a build
# directory of its own. Reports go to log files: while the program runs, its standard
# error is hidden (it would be the screen). Any report fails the run, and so does the
# first undefined behaviour (halt_on_error).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SANITIZE_BUILD:-build-sanitize}
# clang's runtime also writes UBSan's reports to the log file; gcc's writes them to
# standard error only (the run still fails on them, halting).
# clang only where its sanitizer runtime is installed too.
clang_sanitizes() {
    command -v clang++ >/dev/null &&
        echo 'int main() { return 0; }' | clang++ -x c++ -fsanitize=address,undefined -o /dev/null - 2>/dev/null
}
compiler=${SANITIZE_CXX:-$(clang_sanitizes && command -v clang++ || command -v g++)}
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DZEMTOVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

logs="$PWD/$build/sanitizer-logs"
suppressions="$PWD/scripts/lsan.supp"
rm -rf "$logs"
mkdir -p "$logs"
status=0
(cd "$build" && ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1" \
    LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" \
    UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1" \
    ctest --output-on-failure -j "$(nproc)") || status=1
if compgen -G "$logs/*" >/dev/null; then
    echo "Sanitizer reports:"
    for f in "$logs"/*; do
        echo "--- $f"
        cat "$f"
    done
    status=1
fi
[ "$status" = 0 ] && echo "sanitize: the whole suite ran clean under ASan and UBSan ($compiler)"
exit "$status"
