#pragma once
// The one way to a test's value: measured now, kept from earlier in this run, or taken
// from the first entry of a comparison.
#include <cstdint>

#include "core/catalogue.h"

namespace bench {

constexpr uint32_t ScoreLimit = 1000000;  // a result above it is a failed measurement
uint32_t GetScore(core::TestId test);
// The test has its result of this run: a classic value, or at least its exact time. Only
// a test without one (it could not run, or failed) is measured when a screen asks again.
bool MeasuredThisRun(core::TestId test);

// What measures each test: one row per TestId, the operation and its argument (the
// TestId, a kind or a drive).
struct TestOperation {
    core::TestResult (*run)(int argument);
    int argument;
};
using OperationTable = TestOperation[core::TestCount];
extern const OperationTable DispatchTable;

// The table GetScore measures with: DispatchTable, until another is given. The table
// given must stay until ResetSequencer, which gives DispatchTable back.
void MeasureWith(const OperationTable& table);
void ResetSequencer();

}  // namespace bench
