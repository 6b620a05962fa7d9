#include "app/run_menu.h"

#include "core/run_state.h"
#include "results/result_file.h"
#include "results/result_screens.h"
#include "ui/keyboard.h"
#include "ui/menu.h"

namespace bench {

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
        ui::CurrentHelpTopic = "RUN BENCHMARKS";
        if (allRun && selected == 4) selected = 3;
        const char* viewTexts[] = {texts[0], texts[2], texts[3], texts[4]};
        const int choice = allRun ? ui::MenuSelect(viewTexts, 3, selected, 18, 10)
                                  : ui::MenuSelect(texts, 4, selected, 18, 10);
        ui::CurrentHelpTopic = "";
        selected = choice;
        const int entry = allRun && choice != 0 ? choice + 1 : choice;

        switch (entry) {
            case 0: return;
            case 1: RunAllBenchmarks(); break;
            case 2: ShowProcessorMemoryResults(Pause::ForSpace); break;
            case 3: ShowFixedDiskResults(Pause::ForSpace); break;
            case 4: ShowBiosDosResults(Pause::ForSpace); break;
        }
    }
}

}  // namespace bench
