# Result files in a directory everyone may write (mode 1777, as /tmp), saved by root
# without the full-screen interface. Another user has made one of the save's names a
# link to one of root's private files (mode 0600), or to a file not there yet: the link
# is not followed, the private files stay as they were, nothing is made where a link
# leads, and the message names the link. And a save keeps each file's mode and owner.
# Runs as root, as CI does; `nobody` owns the links.
source "$(dirname "$0")/lib.sh" || exit 1
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root, to make links of another user"; exit 77; }
NOBODY=65534

shared="$E2E_WORK/shared" private="$E2E_WORK/private"
mkdir -p "$E2E_WORK/source"
{ header; record "From Afar"; } >"$E2E_WORK/source/FAR.LTS"
printf '"Computer Name"\r\n' >"$E2E_WORK/source/FAR.CSV"

# A new shared directory, the private files beside it, and what they are now.
fresh() {
    rm -rf "$shared" "$private"
    mkdir -p "$shared" "$private"
    chmod 1777 "$shared"
    chmod 700 "$private"
    { header; record "Secret"; } >"$private/secret.lts"
    printf '"Computer Name"\r\n"Secret",1\r\n' >"$private/secret.csv"
    chmod 600 "$private"/*
    private_before=$(files_digest "$private")
}
plant() { ln -s "$2" "$shared/$1" && chown -h $NOBODY:$NOBODY "$shared/$1"; }
listing() { ls -A "$1" | LC_ALL=C sort | tr '\n' ' '; }
owned() { stat -c '%a %u %g' "$1"; }
not_followed="is another user's link in a directory everyone may write (sticky), and is not followed"

# case: the link planted, the command, its status, its message, what the shared directory
# holds afterwards.
for what in companion companion-dangling result-file result-file-dangling lock; do
    fresh
    case $what in
    companion)
        plant TESTRESU.CSV "$private/secret.csv"
        cmd=(--run all --save "Root Run" --format json) status=4
        message="precise values not saved: TESTRESU.CSV $not_followed; TESTRESU.LTS is saved"
        after="TESTRESU.CSV TESTRESU.LCK TESTRESU.LTS "
        ;;
    companion-dangling)
        plant TESTRESU.CSV "$private/new.csv"
        cmd=(--merge "$E2E_WORK/source/FAR.LTS") status=4
        message="precise values not saved: TESTRESU.CSV $not_followed; TESTRESU.LTS is saved"
        after="TESTRESU.CSV TESTRESU.LCK TESTRESU.LTS "
        ;;
    result-file)
        plant TESTRESU.LTS "$private/secret.lts"
        cmd=(--merge "$E2E_WORK/source/FAR.LTS") status=1
        message="TESTRESU.LTS $not_followed"
        after="TESTRESU.LTS "
        ;;
    result-file-dangling)
        plant TESTRESU.LTS "$private/new.lts"
        cmd=(--run all --save "Root Run") status=1
        message="TESTRESU.LTS $not_followed"
        after="TESTRESU.LTS "
        ;;
    lock)
        # A result file of another user's, private: the table under a numbered name is
        # no more open than it.
        { header; record "Theirs"; } >"$shared/TESTRESU.LTS"
        chown $NOBODY:$NOBODY "$shared/TESTRESU.LTS"
        chmod 600 "$shared/TESTRESU.LTS"
        plant TESTRESU.LCK "$private/secret.lts"
        cmd=(--merge "$E2E_WORK/source/FAR.LTS") status=1
        message="the lock of TESTRESU.LTS, TESTRESU.LCK $not_followed; the table is saved as TESTR001.LTS"
        after="TESTR001.CSV TESTR001.LTS TESTRESU.LCK TESTRESU.LTS "
        ;;
    esac
    headless "$shared" "${cmd[@]}"
    got=$?
    [ "$got" = "$status" ] || fail "$what: status $got, not $status: $(cat "$E2E_WORK/err")"
    [ "$(cat "$E2E_WORK/err")" = "zemtova: $message" ] || fail "$what: said: $(cat "$E2E_WORK/err")"
    [ "$(files_digest "$private")" = "$private_before" ] || fail "$what: the private files changed: $(ls -l "$private")"
    [ "$(listing "$shared")" = "$after" ] || fail "$what: the shared directory holds $(listing "$shared")"
    case $what in
    companion*) [ "$(stat -c %s "$shared/TESTRESU.LTS")" = $((20 + 172)) ] || fail "$what: the entry is not saved" ;;
    lock)
        [ "$(owned "$shared/TESTR001.LTS")" = "600 $NOBODY $NOBODY" ] || fail "lock: TESTR001.LTS is $(owned "$shared/TESTR001.LTS")"
        [ "$(owned "$shared/TESTR001.CSV")" = "600 $NOBODY $NOBODY" ] || fail "lock: TESTR001.CSV is $(owned "$shared/TESTR001.CSV")"
        ;;
    esac
    pass "$what: another user's link is not followed, and the message names it"
done

# A private pair of another user's, merged by root: every file of the save keeps the mode
# and the owner, the new ones as the backups; a companion made new is as private as the
# result file whose entries it holds.
for companion in kept new; do
    fresh
    chmod 755 "$shared"
    { header; record "Theirs"; } >"$shared/TESTRESU.LTS"
    [ $companion = kept ] && printf '"Computer Name"\r\n' >"$shared/TESTRESU.CSV"
    chown $NOBODY:$NOBODY "$shared"/TESTRESU.*
    chmod 600 "$shared"/TESTRESU.*
    headless "$shared" --merge "$E2E_WORK/source/FAR.LTS"
    got=$?
    [ "$got" = 0 ] || fail "merge ($companion companion): status $got: $(cat "$E2E_WORK/err")"
    files="TESTRESU.LTS TESTRESU.CSV TESTRESU.BAK"
    [ $companion = kept ] && files+=" TESTRESU.CBK"
    for f in $files; do
        [ "$(owned "$shared/$f")" = "600 $NOBODY $NOBODY" ] || fail "$f is $(owned "$shared/$f") after the merge ($companion companion)"
    done
    [ "$(stat -c %s "$shared/TESTRESU.LTS")" = $((20 + 2 * 172)) ] || fail "the entry was not merged"
done
pass "a merge keeps the mode and owner of every file it replaces, and gives them to a new companion"
