# The manual page is written in the man macros and formats without a single warning.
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
