#include "bench/sequencer.h"

#include <cstddef>

#include "app/run_state.h"
#include "results/entry_table.h"

namespace bench {

// The tests come with the benchmark engine; until then nothing is measured.
uint32_t GetScore(TestId test) {
    if (results::ComparisonActive) return results::EntryTable.entries[results::FirstEntry].scores[test];
    return app::CurrentScores[std::size_t(test)];
}

}  // namespace bench
