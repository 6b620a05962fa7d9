#pragma once
// The three result screens in their three forms (this computer, two stored computers,
// one stored computer against the index PCs).
#include <cstdint>

#include "bench/catalogue.h"

namespace bench {

void RunAllBenchmarks();

// What a result screen does once its rows are filled: wait for Space on the status
// line, or return at once.
enum class Pause { None, ForSpace };
void ShowProcessorMemoryResults(Pause pause);
void ShowFixedDiskResults(Pause pause);
void ShowBiosDosResults(Pause pause);
void DrawResultScreen(const char* title);
void ShowResultRow(TestId test, uint32_t value, uint32_t second, const char* unit);
void FormatIndex(uint32_t value, uint32_t base, uint8_t attr);

}  // namespace bench
