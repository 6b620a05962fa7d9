#pragma once
// The three result screens (processor and memory, fixed disk, BIOS and DOS) in the forms
// of the three comparison modes. A screen shows the figures it is given; this computer's
// screen is given the run and how to measure a test that has no result in it yet.
#include <cstdint>
#include <functional>
#include <string>

#include "core/catalogue.h"
#include "core/run.h"

namespace results {

// What the result screens compare.
enum class ComparisonMode {
    None,             // this computer against the index PCs, measured as the rows need
    TwoEntries,       // two stored entries side by side, and their ratio
    AgainstIndexPcs,  // one stored entry against the index PCs
};

// One computer's figures on a result screen, read where they are kept (this run, or a
// stored entry of the table): the screen keeps no copy of them.
struct ShownComputer {
    const char* name = nullptr;        // a stored entry's; none for this computer
    const uint32_t* scores = nullptr;  // the classic values, TestCount of them
    const double* precise = nullptr;   // the precise values beside them
};
// A test's figures of a computer shown; one without figures has none.
core::TestResult ResultOf(const ShownComputer& c, core::TestId test);

// Everything a result screen shows.
struct ResultView {
    ComparisonMode mode = ComparisonMode::None;
    ShownComputer first;
    // The second computer of TwoEntries; without a name there is none (an empty table),
    // and its columns show dashes.
    ShownComputer second;
    // This computer without a disk to test: why, for the fixed-disk screen to say.
    std::string whyNoDisk;
};
// This computer's figures as its screens show them: the run's.
ResultView ThisRunView(const core::Run& run);

// The classic form shows the values as they are stored; the precise form shows each
// test's exact time and the indexes and ratios from it, in the same columns. The table
// look shows the rows as figures; the chart look shows the same rows as bars
// (result_chart.h).
enum class ResultForm { Classic, Precise };
enum class ResultLook { Table, Chart };

// What the user chose with a key on a result screen: the form (F2) or the look (F3).
enum class ViewChoice { Form, Look };

// What the user chose on the result screens and in the print menu: the form and the look
// chosen last stay for every result screen for the rest of the run, and the output
// device for every sheet. The program keeps one and hands it to what shows or changes it.
// The form and look it starts with are the program's to choose (the command line, the
// settings kept from the last start).
constexpr int OutputDeviceLength = 50;
struct ResultChoices {
    ResultForm shownForm = ResultForm::Classic;         // ShownForm
    ResultLook shownLook = ResultLook::Table;           // ShownLook
    char outputDevice[OutputDeviceLength + 1] = "PRN";  // OutputDevice
    // Told after each change of form or look, with the choices as they then stand (the
    // program keeps them for its next start); nullptr for none.
    void (*viewChosen)(ViewChoice what, const ResultChoices& now) = nullptr;
};

// Row 23's name column while the screen waits for keys: the classic form's hint where the
// precise form shows a row the classic one cannot, and the precise form's note. Once the
// screen waits no more, the precise form says only what it is.
constexpr const char* ClassicFormHint = "Below the scale: F2 shows precise";
constexpr const char* PreciseFormNote = "Precise form: F2 shows classic";
constexpr const char* PreciseFormLabel = "Precise form";

// A result screen as it was drawn: its group and the view its rows show, and whether it
// waits for keys of its own (so that the form key works there). A change of form or look
// draws the same rows again from it, measuring nothing.
struct ResultScreen {
    core::TestGroup group = core::TestGroup::ProcessorMemory;
    ResultView view;
    bool keys = false;
};

// F2 on a result screen that waits for keys: the other form, the rows drawn again from
// the values they show (nothing is measured).
void SwitchResultForm(const ResultScreen& screen, ResultChoices& choices);
// The screen waits for keys no more (the menu comes back over it): row 23 takes back
// what the key did.
void LeaveResultScreen(ResultScreen& screen, const ResultChoices& choices);
// F3 there: the chart of the same rows in place of the table, or the table back as it
// was.
void SwitchResultLook(const ResultScreen& screen, ResultChoices& choices);

// What a result screen does once its rows are filled: wait for Space on the status
// line (F2 and F3 work there), or return at once.
enum class Pause { None, ForSpace };
ResultScreen ShowResults(core::TestGroup group, const ResultView& view, Pause pause,
                         ResultChoices& choices);
// Measures a test of `run` that has no result there yet, keeps it in the run and gives it
// back (bench::GetScore, which shows the blinking measuring line on the cursor's row).
using Measure = std::function<core::TestResult(core::Run& run, core::TestId test)>;
// This computer's screen of a group: each row from the run's result of its test, which
// `measure` gives for a test that has none yet; once every row is filled, before the
// pause, the group is marked as run in `run`.
ResultScreen ShowThisRun(core::TestGroup group, core::Run& run, const Measure& measure, Pause pause,
                         ResultChoices& choices);
ResultScreen ShowProcessorMemoryResults(const ResultView& view, Pause pause,
                                        ResultChoices& choices);
ResultScreen ShowFixedDiskResults(const ResultView& view, Pause pause, ResultChoices& choices);
ResultScreen ShowBiosDosResults(const ResultView& view, Pause pause, ResultChoices& choices);

// The frame and headings of the view's form (the names of stored entries); the cursor
// stays where it was.
void DrawResultScreen(const char* title, const ResultView& view);
// The index of value against base at the cursor, "%2lu.%02lu" or "  --".
void FormatIndex(uint32_t value, uint32_t base, uint8_t attr);

}  // namespace results
