#pragma once
// The three result screens in their three forms (this computer, two stored computers,
// one stored computer against the index PCs).
#include <cstdint>

#include "bench/catalogue.h"

namespace bench {

void RunAllBenchmarks();
// pause 1: wait for Space on the status line at the end; 0: return at once.
void ShowProcessorMemoryResults(int pause);
void ShowFixedDiskResults(int pause);
void ShowBiosDosResults(int pause);
void DrawResultScreen(const char* title);
void ShowResultRow(TestId test, uint32_t value, uint32_t second, const char* unit);
void FormatIndex(uint32_t value, uint32_t base, uint8_t attr);

}  // namespace bench
