#!/bin/bash
# One task of a fleet run (submit.sh submits the array): benchmarks the node it was given,
# in task-N/ of the run's directory, and keeps its JSON report (report.json), its result
# file (TESTRESU.LTS and .CSV), its exit status (status) and the node's name (node) there.
#SBATCH --job-name=zemtova
#SBATCH --nodes=1
#SBATCH --ntasks=1
# A benchmark shares its node with nothing.
#SBATCH --exclusive
set -u
zemtova=${ZEMTOVA:-zemtova}
node=${SLURMD_NODENAME:-$(hostname -s)}
task=$SLURM_ARRAY_TASK_ID
# The entry's name: the node and Slurm's JOB_TASK, which no other task of any run has,
# the node's name cut so that the whole fits the 29 characters of a name.
id=${SLURM_ARRAY_JOB_ID}_$task
name="${node:0:$((28 - ${#id}))} $id"
# The run's directory is new, so task-N is this task's own (a task that Slurm requeued
# comes back to it: nothing of the attempt before counts).
mkdir -p "task-$task" && cd "task-$task" || exit 1
rm -f status report.json TESTRESU.*
echo "$node" >node
# The test image of the fixed-disk tests goes on the node's own disk, not in a home
# directory that all nodes share over the network.
export XDG_CACHE_HOME=${ZEMTOVA_CACHE:-/var/tmp/zemtova-cache-$(id -u)}
# The nodes keep no history of their own (one SQLite file on a shared home, written by
# every node, would not be safe); the import keeps the fleet's.
"$zemtova" --run all --format json --save "${name//%/%%}" --no-history >report.json
status=$?
echo "$status" >status
exit "$status"
