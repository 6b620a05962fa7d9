#pragma once
// The one way to a test's value in this run: measured now, or kept from earlier in the
// run.
#include <cstdint>

#include "core/catalogue.h"
#include "core/run.h"

namespace bench {

constexpr uint32_t ScoreLimit = 1000000;  // a result above it is a failed measurement
// The test's result in `run`, both of its values. One without a result there is measured
// now: the blinking "Testing" line on the cursor's row, its operation (once more when it
// comes out above ScoreLimit), and the whole result kept in `run`.
core::TestResult GetScore(core::Run& run, core::TestId test);

// What measures each test: one row per TestId, the operation and its argument (the
// TestId, a kind or a drive).
struct TestOperation {
    core::TestResult (*run)(int argument);
    int argument;
};
using OperationTable = TestOperation[core::TestCount];
const OperationTable& DispatchTable();

// The table GetScore measures with: DispatchTable, until another is given (a test's own
// operations). The table given must stay until ResetSequencer, which gives DispatchTable
// back.
void MeasureWith(const OperationTable& table);
void ResetSequencer();

}  // namespace bench
