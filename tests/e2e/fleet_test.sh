# Fleets, as the README runs them: `zemtova --run all` on every machine, each result file
# collected, one --merge. Here the machines are directories, and the runs start together;
# the ssh, Ansible and Slurm ways run their tools for real.
#
# Usage: bash fleet_test.sh <zemtova> <run-dir> CASE, CASE one of
#   merge   8 runs at once in 8 directories, each saving its entry into its own result
#           file; they share one fresh test image, which one of them writes and the
#           others wait for. Then one --merge: 8 entries, each with its precise values
#           (the companion row it had, byte for byte).
#   shared  8 runs at once saving into one result file, each save made slow on the disk
#           so that they overlap: 8 entries, none lost, nothing kept aside, no temporary
#           file left.
#   nolock  8 merges at once into one file on a host whose flock fails (ENOLCK, as an NFS
#           mount without its lock manager): record locks take over, 8 entries.
#   nolocks the same where record locks fail too: each saves under a numbered name,
#           says so and ends with status 1; no entry is lost, none claims success.
#   slow    32 merges at once into one file, 16 of them slow on the disk (each flush 0.2 s,
#           their saves some 1.2 s each, on a clock sped up 10 times): they take turns
#           for far longer than 10 s in all, but none holds the lock 10 s, so none goes
#           to a numbered name.
#   ssh     the README's ssh + GNU parallel recipe, as it is there, on 4 hosts that share
#           one home directory (each in namespaces of its own: its host name, its /var/tmp;
#           ssh and scp stand-ins reach them), one of them down.
#   ansible examples/ansible against 4 local inventory hosts, twice, one host failing the
#           second time.
#   slurm   examples/slurm on a one-node Slurm started here (as root), twice, one task
#           failing the second time.
# The last three skip on hosts without the tools.
source "$(dirname "$0")/lib.sh" || exit 1
[ -n "${E2E_WORK:-}" ] && [ -d "$E2E_WORK" ] || exit 1
CASE=${3:-}
RUNS=8
# The test image needs a disk (not tmpfs, as the temporary directory may be).
CACHE="${ZEMTOVA_FLEET_CACHE:-$E2E_WORK/cache}-$CASE"
IMAGE="$CACHE/zemtova/fixed-disk.img"
rm -rf "$CACHE"
SOURCE=$(realpath "$(dirname "$0")/../..")
trap 'slurm_stop; rm -rf "$CACHE"; e2e_cleanup' EXIT
trap 'exit 1' INT TERM

skip() {
    echo "SKIP: $*"
    exit 77
}

# entry_names FILE: the names of the entries of a result file, one a line.
entry_names() {
    headless "$(dirname "$1")" --list --file "$(basename "$1")" --format json ||
        fail "--list $1: $(cat "$E2E_WORK/err")"
    cp "$E2E_WORK/out" "$E2E_WORK/list.json"
    local i n
    n=$(json "$E2E_WORK/list.json" /entries count) || fail "--list $1: no entries"
    for ((i = 0; i < n; i++)); do json "$E2E_WORK/list.json" "/entries/$i/name"; done
}

# history_names FILE: the names of the runs in a history, sorted, one a line.
history_names() {
    headless "$E2E_WORK" --history --format json --history-file "$1" ||
        fail "--history $1: $(cat "$E2E_WORK/err")"
    cp "$E2E_WORK/out" "$E2E_WORK/history.json"
    local i n
    n=$(json "$E2E_WORK/history.json" /runs count) || fail "--history $1: no runs"
    for ((i = 0; i < n; i++)); do json "$E2E_WORK/history.json" "/runs/$i/name"; done | LC_ALL=C sort
}

lines() { printf '%s\n' "$@"; }

# A one-node Slurm of the test's own (slurm_start), and its end, whatever became of the
# test: no job, step or daemon outlives it.
SLURM_DIR=
SLURMCTLD=
SLURMD=
slurm_stop() {
    [ -n "$SLURMCTLD$SLURMD" ] || return 0
    local jobs i pid
    jobs=$(squeue -h -o %A 2>/dev/null)
    # shellcheck disable=SC2086
    [ -n "$jobs" ] && scancel $jobs 2>/dev/null
    for ((i = 0; i < 200; i++)); do
        [ -z "$(squeue -h -o %A 2>/dev/null)" ] && ! compgen -G "$SLURM_DIR/spool/localhost_*" >/dev/null && break
        sleep 0.1
    done
    for pid in $SLURMD $SLURMCTLD; do
        kill "$pid" 2>/dev/null
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    SLURMCTLD=
    SLURMD=
}

# free_port: a TCP port nothing listens on.
free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 30000))
        grep -qi ":$(printf %04X "$p") " /proc/net/tcp /proc/net/tcp6 2>/dev/null || break
    done
    echo "$p"
}

slurm_start() {
    SLURM_DIR=$1
    mkdir -p "$SLURM_DIR/state" "$SLURM_DIR/spool"
    local ctld_port d_port i
    ctld_port=$(free_port)
    d_port=$(free_port)
    while [ "$d_port" = "$ctld_port" ]; do d_port=$(free_port); done
    # No munge: the daemons and the commands trust each other on localhost. Four CPUs
    # whatever the machine has, for an array of four.
    cat >"$SLURM_DIR/slurm.conf" <<EOF
ClusterName=zemtova-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$d_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/none
CredType=cred/none
StateSaveLocation=$SLURM_DIR/state
SlurmdSpoolDir=$SLURM_DIR/spool
SlurmctldPidFile=$SLURM_DIR/slurmctld.pid
SlurmdPidFile=$SLURM_DIR/slurmd.pid
ProctrackType=proctrack/pgid
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
MailProg=/bin/true
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SlurmdParameters=config_overrides
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
    export SLURM_CONF="$SLURM_DIR/slurm.conf"
    slurmctld -D -f "$SLURM_CONF" >"$SLURM_DIR/slurmctld.log" 2>&1 &
    SLURMCTLD=$!
    slurmd -D -N localhost -f "$SLURM_CONF" >"$SLURM_DIR/slurmd.log" 2>&1 &
    SLURMD=$!
    for ((i = 0; i < 300; i++)); do
        [ "$(sinfo -h -n localhost -o %t 2>/dev/null)" = idle ] && return 0
        sleep 0.1
    done
    fail "Slurm did not start: $(tail -n 20 "$SLURM_DIR/slurmctld.log" "$SLURM_DIR/slurmd.log")"
}

# slurm_wait JOB: waits (at most 90 s) until the job has ended, and prints its state.
slurm_wait() {
    local i state
    for ((i = 0; i < 900; i++)); do
        state=$(scontrol show job "$1" -o 2>/dev/null | sed -nE 's/.*JobState=([A-Z_]+).*/\1/p')
        case $state in PENDING | RUNNING | CONFIGURING | COMPLETING | "") ;; *)
            echo "$state"
            return 0
            ;;
        esac
        sleep 0.1
    done
    fail "job $1 did not end: $(squeue 2>&1)"
}

# task_states JOB: "TASK STATE" for each task of an array job, in task order.
task_states() {
    scontrol show job "$1" -o | sed -nE 's/.*ArrayTaskId=([0-9]+) .*JobState=([A-Z_]+).*/\1 \2/p' | sort -n
}

# fleet NAME-PREFIX ARGS...: $RUNS runs at once without a terminal, run i in
# $E2E_WORK/m<i> with the name "<prefix> <i>", its report in report.json there, its
# standard error in err, its status in status and the bytes it wrote (its own and those
# of what it ran) in wchar.
fleet() {
    local prefix=$1 i
    shift
    for ((i = 1; i <= RUNS; i++)); do
        local m="$E2E_WORK/m$i"
        mkdir -p "$m"
        (
            cd "$m" || exit 1
            setsid -w sh -c '"$@" </dev/null >report.json 2>err; echo $? >status; grep "^wchar:" /proc/$$/io >wchar' \
                sh env XDG_CACHE_HOME="$CACHE" $E2E_ENV "$E2E_BIN" --run all --format json \
                --save "$prefix $i" "$@"
        ) &
    done
    wait
    for ((i = 1; i <= RUNS; i++)); do
        [ "$(cat "$E2E_WORK/m$i/status")" = 0 ] || fail "run $i: status $(cat "$E2E_WORK/m$i/status"): $(cat "$E2E_WORK/m$i/err")"
        [ ! -s "$E2E_WORK/m$i/err" ] || fail "run $i: $(cat "$E2E_WORK/m$i/err")"
        json "$E2E_WORK/m$i/report.json" || fail "run $i: the report is no JSON"
    done
}

# merges N ENV [SLOW_ENV]: N --merge at once into $E2E_WORK/shared/TESTRESU.LTS, merge i
# adding the one entry "Merge i" of a source of its own, with the environment ENV, and
# every second one SLOW_ENV too. Merge i leaves its status, output and error in
# $E2E_WORK/merge<i>.
merges() {
    local n=$1 env=$2 slow=${3:-} i pids=()
    shared="$E2E_WORK/shared"
    mkdir -p "$shared"
    for ((i = 1; i <= n; i++)); do
        mkdir -p "$E2E_WORK/merge$i"
        { header; record "Merge $i"; } >"$E2E_WORK/merge$i/SOURCE.LTS"
        { companion_header; companion_row "Merge $i" "$i.5"; } >"$E2E_WORK/merge$i/SOURCE.CSV"
    done
    for ((i = 1; i <= n; i++)); do
        local m="$E2E_WORK/merge$i" extra=
        ((i % 2 == 0)) && extra=$slow
        (cd "$shared" && env $env $extra "$E2E_BIN" --merge "$m/SOURCE.LTS" </dev/null >"$m/out" 2>"$m/err"
            echo $? >"$m/status") &
        pids+=($!)
    done
    wait "${pids[@]}"
}

# The names of the entries in result file $1, sorted, one a line.
entry_names() {
    headless "$(dirname "$1")" --list --file "$(basename "$1")" --format json
    local n i
    n=$(json "$E2E_WORK/out" /entries count)
    for ((i = 0; i < n; i++)); do json "$E2E_WORK/out" /entries/$i/name; done | LC_ALL=C sort
}
expected_names() { for ((i = 1; i <= $1; i++)); do echo "Merge $i"; done | LC_ALL=C sort; }

SHIM=${ZEMTOVA_KILL_SHIM:-}
PRELOAD="LD_PRELOAD=$SHIM ASAN_OPTIONS=verify_asan_link_order=0"
ENOLCK=37

case $CASE in
nolock | nolocks | slow)
    [ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
    ;;&
nolock)
    merges $RUNS "$PRELOAD ZEMTOVA_FLOCK_ERRNO=$ENOLCK ZEMTOVA_SLOW_FLUSH_MS=40"
    for ((i = 1; i <= RUNS; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 0 ] && [ ! -s "$m/err" ] || fail "merge $i: status $(cat "$m/status"): $(cat "$m/err")"
    done
    [ "$(entry_names "$shared/TESTRESU.LTS")" = "$(expected_names $RUNS)" ] || fail "entries: $(entry_names "$shared/TESTRESU.LTS" | tr '\n' ,)"
    left=$(cd "$shared" && ls -A | grep -vxE 'TESTRESU\.(LTS|CSV|BAK|CBK|LCK)')
    [ -z "$left" ] || fail "kept aside or left behind: $left"
    pass "$RUNS merges at once without flock: record locks, $RUNS entries"
    ;;
nolocks)
    merges $RUNS "$PRELOAD ZEMTOVA_FLOCK_ERRNO=$ENOLCK ZEMTOVA_RECORD_LOCK_ERRNO=$ENOLCK"
    for ((i = 1; i <= RUNS; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 1 ] || fail "merge $i: status $(cat "$m/status"): $(cat "$m/out") $(cat "$m/err")"
        [ ! -s "$m/out" ] || fail "merge $i claims: $(cat "$m/out")"
        [[ $(cat "$m/err") =~ ^"zemtova: the file system of TESTRESU.LTS takes no lock (neither flock nor record locks), so another copy's save could go unnoticed; the table is saved as TESTR"[0-9]{3}".LTS"$ ]] ||
            fail "merge $i said: $(cat "$m/err")"
    done
    [ ! -e "$shared/TESTRESU.LTS" ] || fail "the result file was written without a lock"
    all=$(for f in "$shared"/TESTR[0-9][0-9][0-9].LTS; do entry_names "$f"; done | LC_ALL=C sort)
    [ "$all" = "$(expected_names $RUNS)" ] || fail "the numbered files hold: $(tr '\n' , <<<"$all")"
    pass "$RUNS merges at once with no lock at all: each under a numbered name, said so, none lost"
    ;;
slow)
    runs=32
    merges $runs "$PRELOAD ZEMTOVA_CLOCK_SCALE=10" "ZEMTOVA_SLOW_FLUSH_MS=20"
    for ((i = 1; i <= runs; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 0 ] && [ ! -s "$m/err" ] || fail "merge $i: status $(cat "$m/status"): $(cat "$m/err")"
    done
    [ "$(entry_names "$shared/TESTRESU.LTS")" = "$(expected_names $runs)" ] || fail "entries: $(entry_names "$shared/TESTRESU.LTS" | tr '\n' ,)"
    left=$(cd "$shared" && ls -A | grep -vxE 'TESTRESU\.(LTS|CSV|BAK|CBK|LCK)')
    [ -z "$left" ] || fail "kept aside or left behind: $left"
    pass "$runs merges taking turns, half of them slow: none waited out a lock held 10 s"

    # A copy that keeps the lock 10 s without handing it on (here flock(1), stuck in a
    # sleep) sends the others to numbered names, and they say what happened.
    rm -rf "$shared" "$E2E_WORK"/merge*
    mkdir -p "$shared"
    hold_lock "$shared/TESTRESU.LCK"
    merges 2 "$PRELOAD ZEMTOVA_CLOCK_SCALE=10"
    release_lock
    for ((i = 1; i <= 2; i++)); do
        m="$E2E_WORK/merge$i"
        [ "$(cat "$m/status")" = 1 ] || fail "stuck: merge $i: status $(cat "$m/status")"
        [[ $(cat "$m/err") =~ ^"zemtova: TESTRESU.LTS is in use: another copy has held its lock for 10 s without handing it on; the table is saved as TESTR00"[12]".LTS"$ ]] ||
            fail "stuck: merge $i said: $(cat "$m/err")"
    done
    pass "a copy stuck with the lock for 10 s: the others save under numbered names and say why"
    ;;
merge)
    fleet Machine
    pass "$RUNS runs at once in $RUNS directories"
    # One image for all, made by one of them, and nothing else left beside it.
    if [ "$(json "$E2E_WORK/m1/report.json" /disk/testImage)" = true ]; then
        writers=0
        for ((i = 1; i <= RUNS; i++)); do
            [ "$(json "$E2E_WORK/m$i/report.json" /disk/used/0)" = "$IMAGE" ] || fail "run $i used $(json "$E2E_WORK/m$i/report.json" /disk/used)"
            written=$(awk '{ print $2 }' "$E2E_WORK/m$i/wchar")
            ((written >= 128 * 1024 * 1024)) && writers=$((writers + 1))
        done
        [ "$writers" = 1 ] || fail "the test image was written by $writers runs"
        [ "$(ls -A "$CACHE/zemtova")" = fixed-disk.img ] || fail "beside the image: $(ls -A "$CACHE/zemtova")"
        [ "$(stat -c %s "$IMAGE")" = $((128 * 1024 * 1024)) ] || fail "the image is not whole"
        pass "one test image, made once, whole"
    else
        echo "note: the runs measured the host's own disk, not the test image"
    fi

    all="$E2E_WORK/all"
    mkdir -p "$all"
    sources=()
    for ((i = 1; i <= RUNS; i++)); do sources+=("$E2E_WORK/m$i/TESTRESU.LTS"); done
    headless "$all" --merge "${sources[@]}" --file FLEET.LTS
    expect=$?
    [ "$expect" = 0 ] || fail "merge: status $expect: $(cat "$E2E_WORK/err")"
    [ "$(cat "$E2E_WORK/out")" = "Added $RUNS entries to FLEET.LTS ($RUNS in all)." ] || fail "merge: $(cat "$E2E_WORK/out")"
    headless "$all" --list --file FLEET.LTS --format json
    list="$E2E_WORK/list.json"
    cp "$E2E_WORK/out" "$list"
    [ "$(json "$list" /entries count)" = "$RUNS" ] || fail "$(json "$list" /entries count) entries"
    for ((i = 1; i <= RUNS; i++)); do
        [ "$(json "$list" /entries/$((i - 1))/name)" = "Machine $i" ] || fail "entry $i: $(json "$list" /entries/$((i - 1))/name)"
        [ "$(json "$list" /entries/$((i - 1))/tests/33/precise)" != null ] || fail "entry $i: no precise value of the last output test"
        row=$(grep -F "\"Machine $i\"," "$E2E_WORK/m$i/TESTRESU.CSV")
        merged=$(grep -F "\"Machine $i\"," "$all/FLEET.CSV")
        [ -n "$row" ] && [ "$row" = "$merged" ] || fail "entry $i: its precise values changed in the merge"
    done
    pass "one merge: $RUNS entries, precise values kept"
    ;;

shared)
    SHIM=${ZEMTOVA_KILL_SHIM:-}
    [ -f "$SHIM" ] || fail "the kill library is not built (ZEMTOVA_KILL_SHIM)"
    shared="$E2E_WORK/shared"
    mkdir -p "$shared"
    E2E_ENV="LD_PRELOAD=$SHIM ZEMTOVA_SLOW_FLUSH_MS=40 ASAN_OPTIONS=verify_asan_link_order=0"
    fleet Run --file "$shared/TESTRESU.LTS"
    headless "$shared" --list --format json
    list="$E2E_WORK/list.json"
    cp "$E2E_WORK/out" "$list"
    [ "$(json "$list" /entries count)" = "$RUNS" ] || fail "$(json "$list" /entries count) entries, not $RUNS"
    names=$(for ((i = 0; i < RUNS; i++)); do json "$list" /entries/$i/name; done | sort)
    [ "$names" = "$(for ((i = 1; i <= RUNS; i++)); do echo "Run $i"; done | sort)" ] || fail "names: $names"
    [ "$(grep -c . "$shared/TESTRESU.CSV")" = $((RUNS + 1)) ] || fail "the companion has not $RUNS rows"
    left=$(cd "$shared" && ls -A | grep -vxE 'TESTRESU\.(LTS|CSV|BAK|CBK|LCK)')
    [ -z "$left" ] || fail "kept aside or left behind: $left"
    pass "$RUNS runs saving into one file at once: $RUNS entries, none lost"
    ;;

ssh)
    [ "$(id -u)" = 0 ] || skip "the hosts' namespaces need root"
    command -v parallel >/dev/null || skip "GNU parallel is not installed"
    unshare --uts --mount true 2>/dev/null || skip "no namespaces here"
    w="$E2E_WORK/ssh"
    home="$w/home"
    bin="$w/bin"
    mkdir -p "$home/.parallel" "$bin" "$CACHE"
    touch "$home/.parallel/will-cite"
    ln -s "$E2E_BIN" "$bin/zemtova"
    # ssh [-OPTION...] HOST [--] COMMAND: COMMAND in the shared home, as HOST (its own host
    # name, its own /var/tmp); a host named down* is not reached.
    cat >"$bin/ssh" <<'EOF'
#!/bin/sh
while :; do
    case $1 in
    -[lpoiFJ]) shift 2 ;;
    -*) shift ;;
    *) break ;;
    esac
done
host=$1
shift
[ "${1:-}" = -- ] && shift
case $host in down*)
    echo "ssh: connect to host $host port 22: Connection refused" >&2
    exit 255
    ;;
esac
exec unshare --uts --mount sh -c 'hostname "$1" && mount --bind "$2" /var/tmp && cd && exec sh -c "$3"' \
    sh "$host" "$HOST_VAR_TMP" "$*"
EOF
    # scp [-OPTION...] HOST:PATH... DEST: from the shared home.
    cat >"$bin/scp" <<'EOF'
#!/bin/bash
while [ "${1#-}" != "$1" ]; do shift; done
dest=${*: -1}
case $dest in /*) ;; *) dest=$PWD/$dest ;; esac
status=0
for source in "${@:1:$#-1}"; do
    case $source in down*)
        echo "ssh: connect to host ${source%%:*} port 22: Connection refused" >&2
        exit 255
        ;;
    esac
    (cd && cp -r "${source#*:}" "$dest") || status=1
done
exit $status
EOF
    chmod +x "$bin/ssh" "$bin/scp"
    hosts=(node1.lab.example node2.lab.example down.lab.example node3)
    lines "${hosts[@]}" >"$home/hosts.txt"
    # The recipe: the indented lines of the README's "Fleets" before its next paragraph.
    awk '/^## Fleets/ { on = 1; next } on && /^## / { exit }
        on && /^    / { print substr($0, 5); code = 1; next }
        on && code && /^[^ ]/ { exit }' "$SOURCE/README.md" >"$w/recipe.sh"
    grep -q parallel "$w/recipe.sh" || fail "no recipe in the README: $(cat "$w/recipe.sh")"
    (cd "$home" && env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" PATH="$bin:$PATH" \
        HOST_VAR_TMP="$CACHE" $E2E_ENV bash "$w/recipe.sh" </dev/null >"$w/log" 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "the recipe: status $status: $(cat "$w/log")"
    runs=("$home"/fleet/*/)
    [ ${#runs[@]} = 1 ] || fail "runs: ${runs[*]}"
    run=${runs[0]%/}
    for h in node1.lab.example node2.lab.example node3; do
        [ "$(json "$run/$h/report.json" /name)" = "${h%%.*}" ] || fail "$h: its report: $(ls -A "$run/$h")"
        [ -s "$run/$h/TESTRESU.LTS" ] || fail "$h: no result file"
    done
    [ ! -e "$run/down.lab.example" ] || fail "the host that was down has files: $(ls -A "$run/down.lab.example")"
    [ "$(awk -F '\t' '$NF ~ /down\.lab/ { print $7 }' "$run/joblog")" = 255 ] ||
        fail "the joblog: $(cat "$run/joblog")"
    pass "the recipe in a shared home: 3 hosts in their own directories, the one down left out"
    [ "$(entry_names "$run/FLEET.LTS")" = "$(lines node1 node2 node3)" ] ||
        fail "merged: $(entry_names "$run/FLEET.LTS")"
    [ "$(history_names "$home/.local/share/zemtova/history.sqlite")" = "$(lines node1 node2 node3)" ] ||
        fail "the history: $(cat "$E2E_WORK/history.json")"
    pass "one result file and one history of 3 runs, each named after its host"
    ;;

ansible)
    command -v ansible-playbook >/dev/null || skip "ansible-playbook is not installed"
    w="$E2E_WORK/ansible"
    ctl="$w/controller"
    mkdir -p "$ctl" "$w/home"
    hosts=(alpha bravo charlie delta)
    # inventory FILE [HOST]: the 4 hosts, all this machine; HOST's program fails.
    inventory() {
        {
            echo "[bench]"
            for h in "${hosts[@]}"; do
                if [ "$h" = "${2:-}" ]; then echo "$h zemtova_bin=/bin/false"; else echo "$h"; fi
            done
            echo "[bench:vars]"
            echo "ansible_connection=local"
            echo "ansible_python_interpreter=/usr/bin/python3"
            echo "zemtova_bin=$E2E_BIN"
        } >"$1"
    }
    # play INVENTORY: the playbook, started in the controller's directory; the hosts'
    # home is one.
    play() {
        (cd "$ctl" && env HOME="$w/home" ANSIBLE_HOME="$w/ansible" ANSIBLE_LOCAL_TEMP="$w/ansible/tmp" \
            ANSIBLE_REMOTE_TEMP="$w/ansible/tmp" ANSIBLE_NOCOLOR=1 $E2E_ENV \
            ansible-playbook -i "$1" "$SOURCE/examples/ansible/zemtova.yml" \
            -e "{\"zemtova_controller_bin\": \"$E2E_BIN\", \"zemtova_environment\": {\"XDG_CACHE_HOME\": \"$CACHE\"}}" \
            </dev/null >"$w/play.log" 2>&1)
    }
    # run_dir KNOWN: the one run directory in fleet/ that is not KNOWN.
    run_dir() {
        local d found=()
        for d in "$ctl"/fleet/*/; do [ "${d%/}" != "${1:-}" ] && found+=("${d%/}"); done
        [ ${#found[@]} = 1 ] || fail "new run directories: ${found[*]}"
        echo "${found[0]}"
    }
    history="$ctl/fleet/history.sqlite"

    inventory "$w/all.ini"
    begin=$SECONDS
    play "$w/all.ini" || fail "play 1: status $?: $(tail -n 40 "$w/play.log")"
    run1=$(run_dir)
    for h in "${hosts[@]}"; do
        [ "$(json "$run1/$h/report.json" /name)" = "$h" ] || fail "play 1, $h: its report: $(ls -A "$run1/$h")"
        [ -s "$run1/$h/TESTRESU.LTS" ] && [ -s "$run1/$h/TESTRESU.CSV" ] || fail "play 1, $h: no result file"
        [ -s "$w/home/zemtova-runs/${run1##*/}/$h/report.json" ] || fail "play 1, $h: not run in its own directory"
    done
    [ ! -e "$run1/FAILED" ] || fail "play 1: failed: $(cat "$run1/FAILED")"
    [ "$(entry_names "$run1/FLEET.LTS")" = "$(lines "${hosts[@]}")" ] || fail "play 1: merged: $(entry_names "$run1/FLEET.LTS")"
    [ "$(history_names "$history")" = "$(lines "${hosts[@]}")" ] || fail "play 1: the history: $(cat "$E2E_WORK/history.json")"
    pass "play 1: 4 hosts, each in its own directory, fetched, merged and in the history ($((SECONDS - begin)) s)"

    inventory "$w/charlie-fails.ini" charlie
    begin=$SECONDS
    play "$w/charlie-fails.ini"
    status=$?
    [ "$status" = 2 ] || fail "play 2: status $status, not 2 (a host failed): $(tail -n 40 "$w/play.log")"
    run2=$(run_dir "$run1")
    for h in alpha bravo delta; do
        [ "$(json "$run2/$h/report.json" /name)" = "$h" ] || fail "play 2, $h: its report: $(ls -A "$run2/$h")"
    done
    [ ! -e "$run2/charlie/report.json" ] || fail "play 2: charlie has a report"
    [ "$(cat "$run2/FAILED")" = charlie ] || fail "play 2: failed: $(cat "$run2/FAILED")"
    grep -q "No results from: charlie" "$w/play.log" || fail "play 2 does not name charlie: $(tail -n 20 "$w/play.log")"
    [ "$(entry_names "$run2/FLEET.LTS")" = "$(lines alpha bravo delta)" ] || fail "play 2: merged: $(entry_names "$run2/FLEET.LTS")"
    [ "$(entry_names "$run1/FLEET.LTS")" = "$(lines "${hosts[@]}")" ] || fail "play 2 changed play 1's result file"
    [ "$(history_names "$history")" = "$(lines alpha alpha bravo bravo charlie delta delta)" ] ||
        fail "play 2: the history: $(cat "$E2E_WORK/history.json")"
    pass "play 2: a new directory; charlie failed and is named, not taken from play 1 ($((SECONDS - begin)) s)"
    ;;

slurm)
    [ "$(id -u)" = 0 ] || skip "the Slurm daemons need root"
    for t in slurmctld slurmd sbatch sinfo squeue scontrol scancel; do
        command -v "$t" >/dev/null || skip "$t is not installed (slurm-wlm)"
    done
    w="$E2E_WORK/slurm"
    mkdir -p "$w/submit"
    begin=$SECONDS
    slurm_start "$w/cluster"
    pass "Slurm started ($((SECONDS - begin)) s)"
    # submit [PROGRAM]: the example's submit.sh for 4 tasks; sets run, tasks and import.
    submit() {
        local out
        out=$(cd "$w/submit" && ZEMTOVA="${1:-$E2E_BIN}" ZEMTOVA_CACHE="$CACHE" \
            sh "$SOURCE/examples/slurm/submit.sh" 4 2>&1) || fail "submit.sh: $out"
        [[ $out =~ ^(zemtova-runs/[^:]+):\ 4\ tasks\ in\ job\ ([0-9]+),\ the\ import\ in\ job\ ([0-9]+)$ ]] ||
            fail "submit.sh said: $out"
        run="$w/submit/${BASH_REMATCH[1]}"
        tasks=${BASH_REMATCH[2]}
        import=${BASH_REMATCH[3]}
    }
    history="$w/submit/zemtova-runs/history.sqlite"

    begin=$SECONDS
    submit
    state=$(slurm_wait "$import")
    [ "$state" = COMPLETED ] || fail "run 1: the import: $state: $(cat "$run"/slurm-"$import".out)"
    [ "$(task_states "$tasks")" = "$(lines "0 COMPLETED" "1 COMPLETED" "2 COMPLETED" "3 COMPLETED")" ] ||
        fail "run 1: tasks: $(task_states "$tasks")"
    names=()
    for t in 0 1 2 3; do
        names+=("localhost ${tasks}_$t")
        [ "$(json "$run/task-$t/report.json" /name)" = "localhost ${tasks}_$t" ] || fail "run 1, task $t: $(ls -A "$run/task-$t")"
    done
    [ ! -e "$run/FAILED" ] || fail "run 1: failed: $(cat "$run/FAILED")"
    [ "$(entry_names "$run/FLEET.LTS")" = "$(lines "${names[@]}")" ] || fail "run 1: merged: $(entry_names "$run/FLEET.LTS")"
    [ "$(history_names "$history")" = "$(lines "${names[@]}")" ] || fail "run 1: the history: $(cat "$E2E_WORK/history.json")"
    pass "run 1: 4 tasks, a report each, imported and merged ($((SECONDS - begin)) s)"
    run1=$run

    # Task 2 fails, as on a node where the program cannot run.
    cat >"$w/flaky" <<EOF
#!/bin/sh
if [ "\${SLURM_ARRAY_TASK_ID:-}" = 2 ]; then echo "zemtova: cannot run here" >&2; exit 1; fi
exec "$E2E_BIN" "\$@"
EOF
    chmod +x "$w/flaky"
    begin=$SECONDS
    submit "$w/flaky"
    [ "$run" != "$run1" ] || fail "run 2 in the directory of run 1"
    state=$(slurm_wait "$import")
    [ "$state" = FAILED ] || fail "run 2: the import: $state, not FAILED"
    [ "$(task_states "$tasks")" = "$(lines "0 COMPLETED" "1 COMPLETED" "2 FAILED" "3 COMPLETED")" ] ||
        fail "run 2: tasks: $(task_states "$tasks")"
    [ "$(cat "$run/FAILED")" = "task 2 on localhost: status 1" ] || fail "run 2: failed: $(cat "$run/FAILED")"
    [ "$(entry_names "$run/FLEET.LTS")" = "$(lines "localhost ${tasks}_0" "localhost ${tasks}_1" "localhost ${tasks}_3")" ] ||
        fail "run 2: merged: $(entry_names "$run/FLEET.LTS")"
    [ "$(history_names "$history")" = "$(lines "${names[@]}" "localhost ${tasks}_0" "localhost ${tasks}_1" "localhost ${tasks}_3" | LC_ALL=C sort)" ] ||
        fail "run 2: the history: $(cat "$E2E_WORK/history.json")"
    pass "run 2: task 2 failed and is named, the import left it out ($((SECONDS - begin)) s)"
    begin=$SECONDS
    slurm_stop
    pass "Slurm stopped ($((SECONDS - begin)) s)"
    ;;

*)
    echo "usage: $0 <zemtova> <run-dir> merge|shared|nolock|nolocks|slow|ssh|ansible|slurm" >&2
    exit 2
    ;;
esac
