#!/usr/bin/env bash
# Fuzzes every target of fuzz/ with libFuzzer for a while each (seconds, default 60), all
# at once: clang builds them in build-fuzz/ with ASan and UBSan. Each run starts from
# the seed corpus (fuzz/corpus/<name>, left as it is) and keeps what it finds in
# build-fuzz/corpus/<name>; an input that crashes, meets undefined behaviour, or takes
# more than 10 s, goes to build-fuzz/crashes/ and fails the run: make it a seed corpus
# file once it is fixed.
# Without clang there is nothing to build; the tests replay the corpus regardless.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! command -v clang++ >/dev/null ||
    ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null; then
    echo "fuzz: clang++ with its fuzzer runtime is not installed, nothing fuzzed"
    exit 0
fi
# Absolute paths throughout: the targets change the current directory.
build=$PWD/build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZEMTOVA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target fuzzers

mkdir -p "$build/crashes"
# UBSan only reports and goes on unless told to stop: undefined behaviour is a crash.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
names=()
pids=()
for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    names+=("$name")
    mkdir -p "$build/corpus/$name"
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$name-" \
        "$build/corpus/$name" "$PWD/fuzz/corpus/$name" >"$build/fuzz_$name.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    rc=0
    wait "${pids[$i]}" || rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz_$name.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/fuzz_$name.log")
    cov=$(grep -o 'cov: [0-9]*' "$build/fuzz_$name.log" | tail -n 1)
    if [ "$rc" = 0 ]; then
        echo "fuzz $name: ${seconds} s, ${runs:-?} inputs (${rate:-?}/s), $cov, no crash"
    else
        echo "fuzz $name: FAILED (status $rc), see $build/fuzz_$name.log:"
        grep -E 'ERROR|SUMMARY|broken:|Test unit written' "$build/fuzz_$name.log" || tail -n 20 "$build/fuzz_$name.log"
        status=1
    fi
done
exit "$status"
