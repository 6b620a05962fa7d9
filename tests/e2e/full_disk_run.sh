# Runs a command (the program) in the current directory with no room left on the disk,
# for save_faults_test.sh: usage  full_disk_run.sh tmpfs|ulimit OUT command...
#   tmpfs   (inside `unshare -m`) a 256 KB file system of its own over the directory,
#           with the directory's files copied in and the rest filled
#   ulimit  a file size limit of 0: no file can grow at all
# Afterwards the result files and a listing of the directory go to OUT, and OUT/ready
# says that the disk was full when the command started.
set -u
method=$1 out=$2
shift 2
here=$(pwd)
if [ "$method" = tmpfs ]; then
    stash=$(mktemp -d)
    cp -a . "$stash"/ || exit 90
    mount -t tmpfs -o size=256k zemtova-full "$here" || exit 91
    cd "$here" || exit 92  # into the new file system
    cp -a "$stash"/. . || exit 93
    rm -rf "$stash"
    dd if=/dev/zero of=FILLER bs=4096 2>/dev/null
    cat /dev/zero >>FILLER 2>/dev/null
    # Not a byte more fits.
    printf x >>FILLER 2>/dev/null && exit 94
    : >"$out/ready"
    "$@"
    status=$?
else
    : >"$out/ready"
    (ulimit -f 0 && exec "$@")
    status=$?
fi
cp TESTRESU.* "$out"/ 2>/dev/null
ls -a >"$out/listing"
exit $status
