#!/bin/bash
# The last step of a fleet run (submit.sh submits it after the array): imports the
# reports of the tasks that succeeded into the fleet's history, merges their result files
# into FLEET.LTS, and names each task that failed (with its node) in FAILED; it fails
# itself when a task failed, so that Slurm shows it.
#SBATCH --job-name=zemtova-import
#SBATCH --ntasks=1
set -u
zemtova=${ZEMTOVA:-zemtova}
tasks=${1:?usage: import.sbatch TASKS}
history=${ZEMTOVA_HISTORY:-$SLURM_SUBMIT_DIR/zemtova-runs/history.sqlite}
reports=()
files=()
failed=()
for ((t = 0; t < tasks; t++)); do
    if [ "$(cat "task-$t/status" 2>/dev/null)" = 0 ] && [ -s "task-$t/report.json" ]; then
        reports+=("task-$t/report.json")
        files+=("task-$t/TESTRESU.LTS")
    else
        failed+=("task $t on $(cat "task-$t/node" 2>/dev/null || echo "no node"): $(
            [ -e "task-$t/status" ] && echo "status $(cat "task-$t/status")" || echo "did not run")")
    fi
done
status=0
if [ ${#reports[@]} -gt 0 ]; then
    "$zemtova" --import "${reports[@]}" --history-file "$history" || status=1
    "$zemtova" --merge "${files[@]}" --file FLEET.LTS || status=1
fi
if [ ${#failed[@]} -gt 0 ]; then
    printf '%s\n' "${failed[@]}" | tee FAILED >&2
    status=1
fi
exit "$status"
