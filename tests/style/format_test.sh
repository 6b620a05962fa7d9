#!/usr/bin/env bash
# Every C++ file of the tree is laid out by the tree's own .clang-format: a file that is
# not fails here, so the style does not drift back one edit at a time.
set -u
root=${1:?source directory}
command -v clang-format >/dev/null 2>&1 || { echo "clang-format not found: skipped"; exit 77; }
cd "$root" || exit 1
mapfile -t files < <(find src tests fuzz perf tools -name '*.cpp' -o -name '*.h' | sort)
[ ${#files[@]} -gt 0 ] || { echo "no C++ files under $root"; exit 1; }
out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
status=$?
if [ $status -ne 0 ]; then
  printf '%s\n' "$out" | grep -E '^[^ ].*: (error|warning):' | cut -d: -f1 | sort | uniq -c
  echo "Not formatted: run clang-format -i on the files above."
  exit 1
fi
echo "${#files[@]} files formatted"
