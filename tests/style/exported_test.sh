#!/usr/bin/env bash
# No library above the user interface exports data that can be written: the run, the
# entry table and the screens' choices are values their owner hands on, constant tables
# are read-only data, and what must stay between calls (a cache) stays inside its file.
# Read from the built libraries: an exported object in .bss or .data (nm's B and D, and G
# and S where small data has sections of its own) is refused, and so is one that only
# the loader writes (a constant table of pointers lies in .data.rel.ro, D as well: its
# texts belong in the table itself), and an inline variable (unique or weak). Planted
# libraries then show that the check refuses each of them and lets read-only and
# file-local data pass.
set -u
build=${1:?build directory}
cxx=${2:?C++ compiler}
command -v objdump >/dev/null 2>&1 || { echo "objdump not found: skipped"; exit 77; }
folders="core bench results hwinfo app"

# Prints each exported writable object of the libraries in directory $1: global, unique
# or weak objects in a section the program or the loader writes (.data and .bss, their
# small-data and relocated kinds), outside anonymous namespaces; what a sanitizer adds
# beside each global is no object of the program's.
exported() {
    local build=$1 bad=0 folder lib found
    for folder in $folders; do
        lib="$build/libzemtova_$folder.a"
        [ -f "$lib" ] || { echo "$lib missing"; return 1; }
        found=$(objdump -t -C "$lib" | awk -F '\t' '
            / file format / || NF < 2 { next }
            {
                # "address flags section<TAB>size name"; the flags are seven columns.
                flags = substr($1, 18, 7)
                section = substr($1, 26)
                name = $2
                sub(/^[0-9a-f]+ /, "", name)
                sub(/^\.hidden /, "", name)
                if (flags !~ /O/ || section !~ /^\.(s?data|s?bss)/) next
                if (name ~ /\(anonymous namespace\)/ || name ~ /^(__|DW\.ref\.)/) next
                # Weak and unique objects are also what the compiler makes of its own
                # (type information, virtual tables): only the names of the folders count.
                shared = substr(flags, 1, 1) == "u" || substr(flags, 2, 1) == "w"
                if (shared && name !~ /^(core|bench|results|hwinfo|app)::/) next
                if (!shared && substr(flags, 1, 1) != "g") next
                print section " " name
            }' | sort -u)
        if [ -n "$found" ]; then
            printf '%s\n' "$found" | sed "s|^|$folder: |"
            bad=1
        fi
    done
    return $bad
}

if ! exported "$build"; then
    echo "Above ui, state is passed as values: a constant table read-only (its texts in the"
    echo "table), a cache in an anonymous namespace of its file."
    exit 1
fi

# Planted libraries: core gets the file below, every other folder an empty library.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plant() {
    local f
    rm -f "$work"/*.a "$work"/*.o
    printf '%s\n' "$1" >"$work/owner.cpp"
    "$cxx" -std=c++20 -O2 -c "$work/owner.cpp" -o "$work/owner.cpp.o" || exit 1
    ar rc "$work/libzemtova_core.a" "$work/owner.cpp.o"
    for f in $folders; do [ -f "$work/libzemtova_$f.a" ] || ar rc "$work/libzemtova_$f.a"; done
    exported "$work" >/dev/null
}
refused() {
    if plant "$2"; then
        echo "not refused: $1"
        exit 1
    fi
}
refused "a global with a value" 'namespace core { int Counter = 1; }'
refused "a global without one" 'namespace core { int Counter; int Next() { return ++Counter; } }'
refused "a constant table of pointers" \
    'namespace core { extern const char* const Names[2]; const char* const Names[2] = {"a", "b"}; }'
refused "an inline variable" 'namespace core { inline int Counter = 1; int Next() { return ++Counter; } }'
if ! plant 'namespace core {
extern const char Names[2][4];
const char Names[2][4] = {"ab", "cd"};
namespace { int Calls = 0; }
int Next() { return ++Calls; }
struct Spans { static constexpr int Window = 15; };
const int* WindowOf() { return &Spans::Window; }
}'; then
    echo "refused: a read-only table, a constant member and a file-local counter"
    exit 1
fi
echo "no library above ui exports writable data"
