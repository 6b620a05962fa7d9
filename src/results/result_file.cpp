#include "results/result_file.h"

#include "results/entry_table.h"

namespace results {

// The result file comes with the benchmark engine; until then nothing is kept.
void LoadResultFile(int) { EntryTable.count = 0; }
int SaveOnExit() { return 1; }
void AskComputerName() {}
void AddThisRun() {}

}  // namespace results
