#pragma once
// The run-benchmarks menu of the main menu: runs the three test groups or shows their
// results again, and appends this computer's entry once all three have run. It ties
// the sequencer, the result screens and the entry table together.
#include "results/result_screens.h"

namespace app {

void RunBenchmarksMenu();

// This computer's scores as the result screens show them: what the run has, each test
// without a result measured as its row is drawn, the group marked as run once its screen
// is filled.
results::ResultView ThisComputer();
// The three result screens of this computer one after the other, without pausing.
void RunAllBenchmarks();

}  // namespace app
