#!/bin/sh
# Benchmarks a Slurm cluster: an array of zemtova.sbatch, one task per node, each node
# whole, and after it (whatever became of the tasks) import.sbatch, which takes the
# reports into the fleet's history and merges one result file.
#
#   sh submit.sh [NODES [SBATCH-OPTION...]]
#
# NODES defaults to the number of nodes Slurm knows; the sbatch options (a partition, an
# account) go to both jobs. Run it in the directory that keeps the runs, which the nodes
# must share (a home directory on a cluster is): each run gets a directory of its own,
# zemtova-runs/DATE-XXXXXX, never used again, with task-N/ for each task and, from the
# import, FLEET.LTS and FAILED; the history of all runs is zemtova-runs/history.sqlite.
# ZEMTOVA names the program where it is not zemtova on the PATH of every node.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -gt 0 ]; then
    nodes=$1
    shift
else
    nodes=$(sinfo -h -N -o %N | sort -u | wc -l)
fi
[ "$nodes" -gt 0 ] || { echo "submit.sh: no nodes to run on" >&2; exit 1; }
mkdir -p zemtova-runs
run=$(mktemp -d "zemtova-runs/$(date -u +%Y%m%dT%H%M%SZ)-XXXXXX")
tasks=$(sbatch --parsable --chdir="$run" --array="0-$((nodes - 1))" "$@" "$here/zemtova.sbatch")
tasks=${tasks%%;*}
import=$(sbatch --parsable --chdir="$run" --dependency="afterany:$tasks" "$@" \
    "$here/import.sbatch" "$nodes")
import=${import%%;*}
echo "$run: $nodes tasks in job $tasks, the import in job $import"
