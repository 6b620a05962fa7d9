#include "bench/result_screens.h"

namespace bench {

// The result screens come with the benchmark engine.
void RunAllBenchmarks() {}
void ShowProcessorMemoryResults(int) {}
void ShowFixedDiskResults(int) {}
void ShowBiosDosResults(int) {}
void DrawResultScreen(const char*) {}
void ShowResultRow(TestId, uint32_t, uint32_t, const char*) {}
void FormatIndex(uint32_t, uint32_t, uint8_t) {}

}  // namespace bench
