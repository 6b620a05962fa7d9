# F3 on every result screen: this computer's three groups after "Run All Benchmarks",
# and stored entries in both comparison forms. The chart shows a bar where the table has
# a value, the scale line and the marks of the reference machines; F3 again gives back
# the table as it was. Alt+3 is F3 too, and NO_COLOR tells two entries apart by shape.
source "$(dirname "$0")/lib.sh"

seed="${E2E_WORK:?}/seed"
mkdir -p "$seed"
cp -r "${E2E_RUN_SOURCE:?}/." "$seed/"
rm -f "$seed/TESTRESU.LTS" "$seed/TESTRESU.BAK" "$seed/TESTRESU.CSV"
{
    header
    # About 1.1 times the PS 80's times; no second disk.
    record_scores "Old 386 Clone" 3 3 252 3909 1356 1155 1200 601 301 2400 1800 0 5215 5032 \
        4877 1200 600 302 1375 4073 12100 302 181 253 0 0 0 0 0 0 385 385 66 231 346 170 368
    record_scores "Fast 486 Tower" 4 4 248 1493 636 460 565 303 171 1500 1200 900 3512 3444 \
        3452 543 279 144 920 2212 6200 0 160 160 920 2212 6200 0 160 160 284 284 24 148 172 40 0
} >"$seed/TESTRESU.LTS"
E2E_RUN_SOURCE="$seed"

chart_line="Chart: longer bars are faster, ten times per step. F3 shows the table"

# chart_shows TITLE: the chart of that screen is up, with its scale line and marks.
chart_shows() {
    wait_for "$chart_line"
    local screen
    screen=$(screen_text)
    grep -qF "$1" <<<"$screen" || fail "chart without the title $1"
    grep -qF "Speed relative to IBM PS 80, log scale" <<<"$screen" || fail "no scale heading"
    grep -qF "X PC XT  3 PS 30  8 PS 80  7 PS 70" <<<"$screen" || fail "no legend of the marks"
    [ "$(sed -n 6p <<<"$screen" | grep -o "┬" | wc -l)" -ge 3 ] || fail "no scale line"
    sed -n 5p <<<"$screen" | grep -qF " 1 " || fail "no label of 1 on the scale"
}

# same_rows TABLE: each test row of the chart shown has a bar where the table's row has
# a value, the dashes where it has none, and the figure where the PS 80 has none.
same_rows() {
    local table=$1 chart row name value line bars
    chart=$(screen_text)
    for ((row = 7; row <= 21; row++)); do
        line=$(sed -n "${row}p" <<<"$table")
        name=${line:2:36}
        [ -n "${name// /}" ] || continue
        value=$(awk -F'│' '{ print $2 }' <<<"$line" | sed 's/^ *//; s/ *$//')
        [ -n "$value" ] || continue  # a note in the name column (the test image), no test
        line=$(sed -n "${row}p" <<<"$chart")
        [ "${line:2:36}" = "$name" ] || fail "row $row: not '$name': '$line'"
        bars=${line:39:40}
        if [[ "$name" == Expanded* ]]; then
            [[ "$bars" == *"(no PS 80 value)"* || "$bars" == *"▄"* ]] || fail "$name: '$bars'"
        elif [[ "$value" == --* ]]; then
            [[ "$bars" == --* ]] || fail "$name: no dashes for no value: '$bars'"
        else
            [[ "${bars:0:1}" =~ [█▌▀▄X378♦◄] ]] || fail "$name: no bar for $value: '$bars'"
            # Marks that meet are diamonds: never read as a number.
            [[ "$bars" =~ [X378][X378] ]] && fail "$name: marks that read as a number: '$bars'"
        fi
    done
}

# table_and_chart TITLE: F3 shows the chart of the table on screen, F3 again the table.
table_and_chart() {
    local table
    table=$(screen_text)
    keys F3
    chart_shows "$1"
    same_rows "$table"
    keys F3
    wait_gone "$chart_line"
    [ "$(screen_text)" = "$table" ] || fail "$1: the table came back changed"
}

start
to_main_menu
to_run_menu
run_all_benchmarks
pass "all benchmarks run"

# The precise form, so that every test with a time has a figure in the table.
views=("View Processor/Memory Benchmark Results" "View Fixed Disk Benchmark Results"
    "View BIOS/DOS Benchmark Results")
titles=("Processor And Memory Benchmarks" "Fixed Disk Benchmarks" "BIOS And DOS Benchmarks")
for i in 0 1 2; do
    choose "${views[$i]}"
    wait_for "Press Space Bar To Continue"
    wait_for "${titles[$i]}"
    if [ "$i" = 0 ]; then
        keys F2
        wait_for "Precise form: F2 shows classic"
    fi
    table_and_chart "${titles[$i]}"
    keys Space
    wait_styled "${views[$i]}" "[47m"
done
pass "F3 on this computer's three screens"

# Alt+3, F1 on the chart, and the look kept for the next screen.
keys Enter
wait_for "Press Space Bar To Continue"
keys M-3
chart_shows "BIOS And DOS Benchmarks"
keys F1
wait_for "Result Chart"
wait_for "F3 (Alt+3) on a result screen shows its results as a chart"
keys Space
wait_gone "Result Chart"
keys Space
wait_styled "View BIOS/DOS Benchmark Results" "[47m"
keys Up
wait_styled "View Fixed Disk Benchmark Results" "[47m"
keys Enter
chart_shows "Fixed Disk Benchmarks"
keys F3
wait_gone "$chart_line"
keys Space
wait_styled "View Fixed Disk Benchmark Results" "[47m"
pass "Alt+3, help on the chart, the look kept"

# Stored entries: the two-computer form with this computer's, then the index-PC form.
keys Escape
main_menu_waits "Run Benchmark Tests"
to_examine_menu
keys 2
wait_styled "Compare And Print Entries" "[47m"
keys Enter
wait_styled "Compare Two Database Entries" "[47m"
keys Enter
wait_for "Select FIRST Computer For Comparison"
wait_styled "■This Computer■" "[47m"  # the bar starts on this run's entry
key_until Up shows "Fast 486 Tower" "[47m"
key_until Up shows "Old 386 Clone" "[47m"
keys Enter
wait_for 'COMPUTER SELECTED FIRST IS "Old 386 Clone".'
wait_styled "Old 386 Clone" "[47m"
key_until Down shows "Fast 486 Tower" "[47m"
key_until Down shows "■This Computer■" "[47m"
keys Enter
for i in 0 1 2; do
    wait_for "Use ↓ ↑ to change screens. F10 to print results. ESC to go back"
    wait_for "${titles[$i]}"
    table=$(screen_text)
    keys F3
    chart_shows "${titles[$i]}"
    shows "▀ Old 386 Clone" || fail "legend without the first computer"
    shows "▄ ■This Computer■" || fail "legend without the second computer"
    keys F3
    wait_gone "$chart_line"
    [ "$(screen_text)" = "$table" ] || fail "${titles[$i]}: two entries' table changed"
    keys Down
done
# Down on the last screen goes round to the first: Escape only once it is up, as the
# program drops a key typed before its screen reached the terminal.
wait_for "${titles[0]}"
pass "F3 in the two-computer form"

keys Escape
back_to_examine_menu "Compare And Print Entries"
keys Enter
wait_styled "Compare Two Database Entries" "[47m"
keys Down
wait_styled "Compare Database With Index-PC's" "[47m"
keys Enter
wait_for "Select FIRST Computer For Comparison"
wait_styled "■This Computer■" "[47m"
key_until Up shows "Fast 486 Tower" "[47m"
key_until Up shows "Old 386 Clone" "[47m"
keys Enter
wait_for "Use ↓ ↑ to change screens. F10 to print results. ESC to go back"
table_and_chart "Processor And Memory Benchmarks"
keys F3
chart_shows "Processor And Memory Benchmarks"
shows "█ Old 386 Clone" || fail "legend without the entry"
keys Down
chart_shows "Fixed Disk Benchmarks"
pass "F3 in the index-PC form"

# Without colours: where both bars run a full block, beyond the shorter one a half (the
# second computer, faster here, the lower one).
# The menus' bar is reverse video there, right before the entry's text.
mono_bar() { screen_styled | grep -qE $'\e\\[7m +'"$1"; }
mono_waits() { wait_until mono_bar "$1"; }
E2E_ENV="NO_COLOR=1"
start
wait_for "ZEMTOVA V 1.3"
wait_for "Press Space Bar To Continue"
keys Space
wait_for "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:"
wait_for "Press Space Bar To Continue"
keys Space
wait_for "Main Menu - Select Function"
mono_waits "Run Benchmark Tests"
key_until 3 mono_bar "Result Functions"
keys Enter
mono_waits "Browse Through Entries"
key_until 2 mono_bar "Compare And Print Entries"
keys Enter
mono_waits "Compare Two Database Entries"
keys Enter
wait_for "Select FIRST Computer For Comparison"
mono_waits "Old 386 Clone"
keys Enter
wait_for 'COMPUTER SELECTED FIRST IS "Old 386 Clone".'
mono_waits "Old 386 Clone"
key_until Down mono_bar "Fast 486 Tower"
keys Enter
wait_for "Use ↓ ↑ to change screens. F10 to print results. ESC to go back"
keys F3
chart_shows "Processor And Memory Benchmarks"
line=$(screen_text | grep -F "Processor Loop With CLC-commands")
[[ "${line:39:1}" == "█" && "$line" == *"▄"* ]] || fail "no full block and lower half: '$line'"
pass "NO_COLOR: the two entries by shape"
