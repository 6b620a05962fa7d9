#pragma once
// This computer's results as its tests "measure" them in a result-screen test: each
// test's classic score and precise value as the test sets them, and how often the
// sequencer asked for a measurement. Boot with tmach::MeasureAllWith(scripted::Measure).
#include <cstddef>

#include "core/catalogue.h"

namespace scripted {

inline core::ScoreSet Classic;
inline core::PreciseSet Exact;
inline int Runs = 0;

inline core::TestResult Measure(int t) {
    ++Runs;
    return {Classic[size_t(t)], Exact[size_t(t)]};
}

}  // namespace scripted
