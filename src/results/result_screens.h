#pragma once
// The three result screens in their three forms (this computer, two stored computers,
// one stored computer against the index PCs).
#include <cstdint>

#include "core/catalogue.h"

namespace bench {

// The classic form shows the values as they are stored; the precise form shows each
// test's exact time and the indexes and ratios from it, in the same columns. The form
// chosen last stays for every result screen for the rest of the run. Written here only.
enum class ResultForm { Classic, Precise };
extern ResultForm ShownForm;

// Row 23's name column: the classic form's hint where a row is below its scale, and the
// precise form's note.
constexpr const char* ClassicFormHint = "Below the scale: F2 shows precise";
constexpr const char* PreciseFormNote = "Precise form: F2 shows classic";

// F2 on a result screen that waits for keys: the other form, the rows drawn again from
// the values they show (nothing is measured).
void SwitchResultForm();
void ResetResultForm();

void RunAllBenchmarks();

// What a result screen does once its rows are filled: wait for Space on the status
// line, or return at once.
enum class Pause { None, ForSpace };
void ShowProcessorMemoryResults(Pause pause);
void ShowFixedDiskResults(Pause pause);
void ShowBiosDosResults(Pause pause);
void DrawResultScreen(const char* title);
void ShowResultRow(core::TestId test, uint32_t value, uint32_t second, const char* unit);
void FormatIndex(uint32_t value, uint32_t base, uint8_t attr);

}  // namespace bench
