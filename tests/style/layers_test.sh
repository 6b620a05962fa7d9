#!/usr/bin/env bash
# The folders of src/ are layers: each uses only itself and the folders below it, and
# nothing uses app. A use is an include of "folder/...", a name qualified by a folder's
# namespace (folder::), or that namespace opened (namespace folder); comments and string
# literals do not count. Curses is the terminal front-end's alone (platform/terminal/).
# platform/ is in rooms with an order of their own: a room includes only itself and the
# rooms below it, and no source file lies loose in platform/ outside a room.
# The check runs over the tree, then over planted files that break each rule once, so
# that a check that sees nothing cannot pass.
set -u
root=${1:?source directory}

# Bottom to top; results and hwinfo side by side.
folders="platform ui core bench results hwinfo app"
declare -A below=(
    [platform]=""
    [ui]="platform"
    [core]="ui platform"
    [bench]="core ui platform"
    [results]="core ui platform"
    [hwinfo]="core ui platform"
    [app]="results hwinfo bench core ui platform"
)
names=${folders// /|}

# The rooms of platform/, bottom to top: the board (memory, ports, clock, BIOS data area,
# the machine's config), the chips and devices, the BIOS, DOS, what the host tells, the
# terminal front-end, and the boot that puts them together.
rooms="board chips bios dos host terminal boot"

# The uses of one file, one per line: "line folder what".
uses() {
    awk -v names="$names" '
        {
            line = $0
            if (match(line, /^[ \t]*#[ \t]*include[ \t]*"[^"\/]+\//)) {
                inc = substr(line, RSTART, RLENGTH)
                sub(/^[^"]*"/, "", inc)
                sub(/\/$/, "", inc)
                print NR, inc, "include"
                next
            }
            if (line ~ /^[ \t]*#[ \t]*include[ \t]*<(n?curses(w\/)?[a-z]*\.h|term\.h|vterm[a-z_]*\.h)>/) {
                print NR, "curses", "include"
                next
            }
            gsub(/\x27(\\.|[^\x27\\])\x27/, "", line)   # character literals
            gsub(/"(\\.|[^"\\])*"/, "", line)           # string literals
            sub(/\/\/.*$/, "", line)                     # comments to the end of the line
            gsub(/\/\*[^*]*\*+([^\/*][^*]*\*+)*\//, "", line)
            rest = line
            while (match(rest, "(^|[^A-Za-z0-9_:])(" names ")::")) {
                hit = substr(rest, RSTART, RLENGTH)
                sub(/^[^A-Za-z]/, "", hit)
                sub(/::$/, "", hit)
                print NR, hit, "name"
                rest = substr(rest, RSTART + RLENGTH)
            }
            rest = line
            while (match(rest, "(^|[^A-Za-z0-9_])namespace[ \t]+(" names ")([^A-Za-z0-9_]|$)")) {
                hit = substr(rest, RSTART, RLENGTH)
                sub(/^.*namespace[ \t]+/, "", hit)
                sub(/[^A-Za-z]*$/, "", hit)
                print NR, hit, "namespace"
                rest = substr(rest, RSTART + RLENGTH)
            }
        }' "$1"
}

# Within platform/: each include of "platform/room/..." names a room at or below the
# file's own; every source file is in a room.
check_rooms() {
    local src=$1 bad=0 file room rank used line
    declare -A rank=()
    local n=0
    for room in $rooms; do rank[$room]=$n; n=$((n + 1)); done
    [ -d "$src/platform" ] || return 0
    while IFS= read -r file; do
        room=${file#"$src"/platform/}
        case "$room" in
        */*) room=${room%%/*} ;;
        *)
            echo "${file#"$src"/}: a source file outside the rooms of platform/"
            bad=1
            continue
            ;;
        esac
        if [ -z "${rank[$room]+x}" ]; then
            echo "${file#"$src"/}: platform/$room is not a room ($rooms)"
            bad=1
            continue
        fi
        while IFS=: read -r line used; do
            if [ -z "${rank[$used]+x}" ]; then
                echo "${file#"$src"/}:$line: includes platform/$used, which is not a room"
                bad=1
            elif [ "${rank[$used]}" -gt "${rank[$room]}" ]; then
                echo "${file#"$src"/}:$line: platform/$room includes platform/$used, a room above it"
                bad=1
            fi
        done < <(grep -nE '^[ \t]*#[ \t]*include[ \t]*"platform/' "$file" |
            sed -E 's/^([0-9]+):.*"platform\/([^/"]*).*/\1:\2/')
    done < <(find "$src/platform" \( -name '*.cpp' -o -name '*.h' \) | sort)
    return $bad
}

# Prints each use against the order under the tree $1 (its src/); fails when there is one.
check() {
    local src=$1 bad=0 dir file allowed line used what
    for dir in $folders; do
        [ -d "$src/$dir" ] || continue
        allowed=" $dir ${below[$dir]} "
        while IFS= read -r file; do
            while read -r line used what; do
                if [ "$used" = curses ]; then
                    case "$file" in "$src"/platform/terminal/*) continue ;; esac
                    echo "${file#"$src"/}:$line: a terminal library outside the terminal front-end"
                    bad=1
                    continue
                fi
                case "$allowed" in *" $used "*) continue ;; esac
                echo "${file#"$src"/}:$line: $dir uses $used ($what)"
                bad=1
            done < <(uses "$file")
        done < <(find "$src/$dir" \( -name '*.cpp' -o -name '*.h' \) | sort)
    done
    check_rooms "$src" || bad=1
    # Quoted includes name a folder of src/ and nothing else.
    while IFS= read -r hit; do
        echo "${hit#"$src"/}: includes from outside src/"
        bad=1
    done < <(grep -rnE '^[ \t]*#[ \t]*include[ \t]*"' "$src" --include='*.cpp' --include='*.h' |
        grep -vE "#[ \t]*include[ \t]*\"(${names})/")
    return $bad
}

if ! check "$root/src"; then
    echo "Includes or names against the layer order above (docs/ARCHITECTURE.md)."
    exit 1
fi

# Planted faults: each file breaks one rule and must be refused on its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plant() {
    local path=$1 text=$2
    rm -rf "$work/src"
    mkdir -p "$work/src/$(dirname "$path")"
    printf '%s\n' "$text" >"$work/src/$path"
    if check "$work/src" >/dev/null; then
        echo "not refused: $path: $text"
        exit 1
    fi
}
plant bench/a.cpp '#include "results/entry_table.h"'
plant bench/a.cpp 'int f() { return results::EntryTable.count; }'
plant bench/a.cpp 'namespace hwinfo { void Planted(); }'
plant core/a.h '#include "bench/sequencer.h"'
plant results/a.cpp 'void f() { hwinfo::HardwareMenu(); }'
plant hwinfo/a.cpp 'void f() { results::SaveOnExit(); }'
plant results/a.cpp '#include "app/program.h"'
plant ui/a.cpp '#include <curses.h>'
plant app/a.cpp '#include <vterm.h>'
plant platform/board/a.cpp '#include "tests/support/test_machine.h"'
plant platform/board/a.cpp 'void f() { ui::GetKey(); }'
plant platform/bios/a.cpp '#include "platform/dos/dos_files.h"'
plant platform/board/a.h '#include "platform/chips/pit.h"'
plant platform/terminal/a.cpp '#include "platform/boot/boot.h"'
plant platform/chips/a.cpp '#include "platform/pit.h"'
plant platform/a.cpp '#include "platform/board/memory.h"'
plant platform/misc/a.cpp '#include "platform/board/memory.h"'
plant platform/dos/a.cpp '#include <ncurses.h>'
# What a check must not take for a use: comments and texts.
rm -rf "$work/src" && mkdir -p "$work/src/bench"
printf '%s\n' '// results::EntryTable is not read here' 'const char* t = "hwinfo::x";' \
    'int n = 1; /* app:: */' >"$work/src/bench/a.cpp"
if ! check "$work/src"; then
    echo "a comment or a text was taken for a use"
    exit 1
fi
echo "layers kept"
