#pragma once
// The run-benchmarks menu of the main menu: runs the three test groups or shows their
// results again, and appends this computer's entry once all three have run.

namespace bench {

void RunBenchmarksMenu();

}  // namespace bench
