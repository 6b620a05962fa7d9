#include "app/run_menu.h"

#include "bench/sequencer.h"
#include "core/run_state.h"
#include "platform/chips/fixed_disk.h"
#include "results/result_file.h"
#include "ui/keyboard.h"
#include "ui/menu.h"

namespace app {
namespace {

using results::Pause;

// A test this computer has no result for, measured for the row that asks. This run's
// entry, appended before the test had a result, takes it too: what is saved is what the
// screens show.
core::TestResult MeasureForRow(core::TestId test) {
    const uint32_t score = bench::GetScore(test);
    results::KeepLateResult(test);
    return {score, core::PreciseScores[size_t(test)]};
}

void MarkFilled(core::TestGroup group) { core::MarkGroupRun(core::GroupBit(group)); }

}  // namespace

results::ResultView ThisComputer() {
    results::ResultView view;
    view.first.scores = core::CurrentScores;
    view.first.precise = core::PreciseScores;
    view.measure = MeasureForRow;
    view.filled = MarkFilled;
    view.whyNoDisk = platform::disk::WhyNoDisk();
    return view;
}

void RunAllBenchmarks() {
    results::ShowProcessorMemoryResults(ThisComputer(), Pause::None);
    results::ShowFixedDiskResults(ThisComputer(), Pause::None);
    results::ShowBiosDosResults(ThisComputer(), Pause::None);
}

void RunBenchmarksMenu() {
    int selected = 1;
    for (;;) {
        const char* texts[] = {"Run Benchmarks Menu", "Run All Benchmarks",
                               "Run Processor/Memory Benchmarks", "Run Fixed Disk Benchmarks",
                               "Run BIOS/DOS Benchmarks"};
        const uint16_t groups = core::GroupsRun;
        if (groups & core::GroupProcessorMemory)
            texts[2] = "View Processor/Memory Benchmark Results";
        if (groups & core::GroupFixedDisk) texts[3] = "View Fixed Disk Benchmark Results";
        if (groups & core::GroupBiosDos) texts[4] = "View BIOS/DOS Benchmark Results";

        // Once every group has run, this computer joins the table, and only the three
        // view entries are left.
        const bool allRun = groups == core::AllGroups;
        results::AddThisRunOnce();
        if (allRun && selected == 4) selected = 3;
        const char* viewTexts[] = {texts[0], texts[2], texts[3], texts[4]};
        int choice;
        {
            const ui::ScopedHelpTopic topic("RUN BENCHMARKS");
            choice = allRun ? ui::MenuSelect(viewTexts, 3, selected, 18, 10)
                            : ui::MenuSelect(texts, 4, selected, 18, 10);
        }
        selected = choice;
        const int entry = allRun && choice != 0 ? choice + 1 : choice;

        switch (entry) {
            case 0: return;
            case 1: RunAllBenchmarks(); break;
            case 2: results::ShowProcessorMemoryResults(ThisComputer(), Pause::ForSpace); break;
            case 3: results::ShowFixedDiskResults(ThisComputer(), Pause::ForSpace); break;
            case 4: results::ShowBiosDosResults(ThisComputer(), Pause::ForSpace); break;
        }
    }
}

}  // namespace app
