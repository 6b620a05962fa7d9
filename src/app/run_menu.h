#pragma once
// The run-benchmarks menu of the main menu: runs the three test groups or shows their
// results again, and appends this computer's entry once all three have run. It ties
// the sequencer, the result screens and the entry table together.
#include "core/run.h"
#include "results/entry_table.h"
#include "results/result_screens.h"

namespace app {

// The run's screens, and this run's entry in `table` once all groups have run.
void RunBenchmarksMenu(core::Run& run, results::EntryTable& table, results::ResultChoices& choices);

// One group's result screen of this computer: the run's figures, each test without a
// result measured by the sequencer as its row is drawn, the group marked as run in the
// run once its screen is filled.
results::ResultScreen ShowGroup(core::TestGroup group, core::Run& run, results::Pause pause,
                                results::ResultChoices& choices);
// The three result screens of this computer one after the other, without pausing.
void RunAllBenchmarks(core::Run& run, results::ResultChoices& choices);

}  // namespace app
