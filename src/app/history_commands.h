#pragma once
// The commands of the run history: what --run adds to it and holds against a baseline,
// --history, --import and --compare of two runs; and the run of a full-screen session,
// kept when the program ends.
#include <string>

#include "app/command_line.h"
#include "app/compare.h"
#include "app/headless_run.h"
#include "app/history.h"
#include "app/program.h"
#include "core/run.h"

namespace app {

// What a comparison is held against: a run found in a report or the history, or `last`,
// which is looked for only once the run it comes before is known.
struct Baseline {
    bool last = false;
    HistoryRun run;
};
// The baseline `word` names (a JSON report, a run id, or "last"); status 1 and why when
// there is no such report or run.
Outcome LookUpBaseline(const CommandLine& c, const std::string& word, Baseline* b);

// This run of --run: into the history (unless --no-history; under its name where it was
// saved), then its report, or its comparison with the baseline where --compare asks.
// Status 1 when the history could not be written (the report is written all the same),
// 3 for a regression.
Outcome KeepAndReportRun(const CommandLine& c, const core::Run& run, bool saved,
                         const Baseline& baseline);

Outcome ListHistory(const CommandLine& c);
// Reads every file first, then adds all the runs read in one transaction; a file that
// cannot be read is named (status 1), and the others are imported all the same.
Outcome ImportRuns(const CommandLine& c);
Outcome CompareRuns(const CommandLine& c);

int HistoryCommand(const CommandLine& c);  // --history, --import, --compare

// The full-screen session is kept in the history when the program ends, however it ends
// through its own exit (not by a signal), if it measured anything. `session` is the one
// the program runs, and stays until the program ends.
void KeepSessionAtExit(const CommandLine& c, const Session& session);
// This host's facts for a full-screen session that starts now: the host, the disks the
// fixed-disk tests read, and the terminal the program draws on, where the screen-output
// tests write.
core::RunFacts SessionFacts();
// The session's run as it stands: the tests measured, the groups that have any, the
// entry's name once the save at exit put it into the result file (the terminal only
// where the screen-output tests ran on it); false when nothing was measured.
bool SessionRun(const Session& session, HistoryRun* run);

void ResetHistoryCommands();

}  // namespace app
