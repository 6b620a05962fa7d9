#pragma once
namespace bench {
// The run-benchmarks menu of the main menu.
void RunBenchmarksMenu();
}  // namespace bench
