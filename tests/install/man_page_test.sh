# The manual page is written in the man macros and formats without a single warning; its
# title line carries the date of the page, and it has the sections a reader looks for
# last: what to put in a fault report, and the pages to read next.
# Run as: bash man_page_test.sh <page>
page=${1:?usage: $0 <page>}
if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$page" 2>&1)
elif command -v man >/dev/null; then
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
else
    echo "SKIP: neither groff nor man is installed"
    exit 77  # CTest reports the check skipped, not passed
fi
if [ -n "$warnings" ]; then
    echo "FAIL: $page:"
    echo "$warnings"
    exit 1
fi
echo "ok: $page formats without warnings"

fail() {
    echo "FAIL: $page: $*"
    exit 1
}
# .TH title section date source manual
grep -qE '^\.TH ZEMTOVA 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" "ZEMTOVA 1\.3" ' "$page" ||
    fail "no date or version in: $(grep -m 1 '^\.TH' "$page")"
for section in BUGS "SEE ALSO"; do
    grep -qxF ".SH $section" "$page" || fail "no $section section"
done
# A report needs the version, the terminal and the screen.
bugs=$(sed -n '/^\.SH BUGS/,/^\.SH /p' "$page")
for what in 'zemtova \-\-version' TERM screen; do
    grep -qF -- "$what" <<<"$bugs" || fail "BUGS does not ask for: $what"
done
echo "ok: $page has its date, BUGS and SEE ALSO"
