#pragma once
// The processor and coprocessor tests: tight instruction loops timed in 99 bursts.
#include "core/catalogue.h"

namespace bench {

// kind 1: 20 CLC and LOOP; any other kind: IMUL and LOOP. Hundredths of a microsecond.
core::TestResult CpuLoopTest(int kind);
// 100 coprocessor divisions per burst; 0 without a coprocessor.
core::TestResult CoprocessorTest();

}  // namespace bench
