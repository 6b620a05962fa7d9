#include "bench/run_menu.h"

namespace bench {
// The benchmarks come in their own step; until then the entry returns at once.
void RunBenchmarksMenu() {}
}  // namespace bench
