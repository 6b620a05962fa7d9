#include "app/run_menu.h"

#include "bench/sequencer.h"
#include "results/result_dialogs.h"
#include "ui/keyboard.h"
#include "ui/menu.h"

namespace app {

using results::Pause;

results::ResultScreen ShowGroup(core::TestGroup group, core::Run& run, Pause pause,
                                results::ResultChoices& choices) {
    return results::ShowThisRun(group, run, bench::GetScore, pause, choices);
}

void RunAllBenchmarks(core::Run& run, results::ResultChoices& choices) {
    ShowGroup(core::TestGroup::ProcessorMemory, run, Pause::None, choices);
    ShowGroup(core::TestGroup::FixedDisk, run, Pause::None, choices);
    ShowGroup(core::TestGroup::BiosDos, run, Pause::None, choices);
}

void RunBenchmarksMenu(core::Run& run, results::EntryTable& table,
                       results::ResultChoices& choices) {
    int selected = 1;
    for (;;) {
        const char* texts[] = {"Run Benchmarks Menu", "Run All Benchmarks",
                               "Run Processor/Memory Benchmarks", "Run Fixed Disk Benchmarks",
                               "Run BIOS/DOS Benchmarks"};
        const uint16_t groups = run.groupsRun;
        if (groups & core::GroupProcessorMemory)
            texts[2] = "View Processor/Memory Benchmark Results";
        if (groups & core::GroupFixedDisk) texts[3] = "View Fixed Disk Benchmark Results";
        if (groups & core::GroupBiosDos) texts[4] = "View BIOS/DOS Benchmark Results";

        // Once every group has run, this computer joins the table (and its entry takes
        // what later views measured), and only the three view entries are left.
        const bool allRun = groups == core::AllGroups;
        results::KeepThisRun(table, run);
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
            case 1: RunAllBenchmarks(run, choices); break;
            case 2:
                ShowGroup(core::TestGroup::ProcessorMemory, run, Pause::ForSpace, choices);
                break;
            case 3: ShowGroup(core::TestGroup::FixedDisk, run, Pause::ForSpace, choices); break;
            case 4: ShowGroup(core::TestGroup::BiosDos, run, Pause::ForSpace, choices); break;
        }
    }
}

}  // namespace app
