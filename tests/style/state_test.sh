#!/usr/bin/env bash
# Every file above platform/ that keeps writable global state has its reset, and its
# library's list (src/<folder>/reset.cpp) calls it: the test machine boots through those
# lists, so a global left out of them would leak from one test into the next. The state
# is read from the built libraries (what lies in .data or .bss, local or not), so a new
# global is found wherever it is declared. Planted libraries then show that the check
# refuses a global without a reset and a reset its list does not call.
set -u
build=${1:?build directory}
cxx=${2:?C++ compiler}
command -v objdump >/dev/null 2>&1 || { echo "objdump not found: skipped"; exit 77; }
folders="ui core bench results hwinfo app"

# Prints each owner of state the lists miss in the libraries of directory $1.
check() {
    local build=$1 bad=0 folder lib table facts listed object resets state reset
    for folder in $folders; do
        lib="$build/libzemtova_$folder.a"
        [ -f "$lib" ] || { echo "$lib missing"; return 1; }
        table=$(objdump -t -C "$lib") || exit 1
        # Per object: "object state name" for each writable variable, "object reset name"
        # for each reset function it defines, "object calls name" for what it leaves to others.
        facts=$(printf '%s\n' "$table" | awk -F '\t' -v ns="$folder" '
            / file format / { object = $0; sub(/:.*/, "", object); next }
            NF < 2 { next }
            {
                # "address flags section<TAB>size name"; the flags are seven columns.
                flags = substr($1, 18, 7)
                section = substr($1, 26)
                name = $2
                sub(/^[0-9a-f]+ /, "", name)
                sub(/^\.hidden /, "", name)
                # What the compiler adds: guards of local statics, the exception personality.
                if (name ~ /^(__|\.L|DW\.ref\.)/ || name ~ /^guard variable/) next
                reset = name ~ ("^" ns "::Reset[A-Za-z]*\\(\\)$")
                if (section ~ /^\.(data|bss)/ && section !~ /^\.data\.rel\.ro/ && flags ~ /O/)
                    print object, "state", name
                else if (section ~ /^\.text/ && flags ~ /F/ && reset)
                    print object, "reset", name
                else if (section == "*UND*" && reset)
                    print object, "calls", name
            }')
        listed=$(printf '%s\n' "$facts" | awk '$1 == "reset.cpp.o" && $2 == "calls" { print $3 }')
        for object in $(printf '%s\n' "$facts" | awk '$2 == "state" { print $1 }' | sort -u); do
            resets=$(printf '%s\n' "$facts" | awk -v o="$object" '$1 == o && $2 == "reset" { print $3 }')
            state=$(printf '%s\n' "$facts" | awk -v o="$object" '$1 == o && $2 == "state" { $1 = $2 = ""; print substr($0, 3) }' |
                paste -sd, -)
            if [ -z "$resets" ]; then
                echo "$folder/${object%.o}: global state ($state) without a reset"
                bad=1
                continue
            fi
            for reset in $resets; do
                if ! grep -qxF "$reset" <<<"$listed"; then
                    echo "$folder/${object%.o}: $reset is not called by $folder/reset.cpp"
                    bad=1
                fi
            done
        done
    done
    return $bad
}

if ! check "$build"; then
    echo "Each file with global state: its Reset, called from its folder's reset.cpp."
    exit 1
fi

# Planted libraries: core gets the files below, every other folder an empty library.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plant() {
    local owner=$1 list=$2 f
    rm -f "$work"/*.a "$work"/*.o
    printf '%s\n' "$owner" >"$work/owner.cpp"
    printf '%s\n' "$list" >"$work/reset.cpp"
    "$cxx" -O2 -c "$work/owner.cpp" -o "$work/owner.cpp.o" &&
        "$cxx" -O2 -c "$work/reset.cpp" -o "$work/reset.cpp.o" || exit 1
    ar rc "$work/libzemtova_core.a" "$work/owner.cpp.o" "$work/reset.cpp.o"
    for f in $folders; do [ -f "$work/libzemtova_$f.a" ] || ar rc "$work/libzemtova_$f.a"; done
    check "$work" >/dev/null
}
owner='namespace core { int Counter = 1; void ResetCounter() { Counter = 1; } }'
if plant 'namespace core { int Counter = 1; }' 'namespace core { void ResetState() {} }'; then
    echo "not refused: a global without a reset"
    exit 1
fi
if plant 'namespace core { namespace { int Counter; } int Next() { return ++Counter; } }' \
    'namespace core { void ResetState() {} }'; then
    echo "not refused: a hidden global without a reset"
    exit 1
fi
if plant "$owner" 'namespace core { void ResetState() {} }'; then
    echo "not refused: a reset that its list does not call"
    exit 1
fi
if ! plant "$owner" 'namespace core { void ResetCounter(); void ResetState() { ResetCounter(); } }'; then
    echo "refused: a global whose reset is listed"
    exit 1
fi
echo "every owner of global state is reset"
