// One line per subsystem that keeps global state.
#include "tests/support/reset_all.h"

#include "bench/disk_tests.h"
#include "bench/sequencer.h"
#include "core/cpu_ident.h"
#include "core/ems_query.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "hwinfo/disk_queries.h"
#include "platform/dos_files.h"
#include "results/comparison.h"
#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "results/result_screens.h"
#include "results/result_sheet.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace testmachine {

void ResetProgramState() {
    ui::ResetScreenState();
    ui::CurrentHelpTopic = "";
    core::ResetRunState();
    results::ResetEntryState();
    results::ResetResultFileState();
    platform::dos::ResetFileFaults();
    results::ResetPickerState();
    results::ResetSheetState();
    core::ResetProcessorCache();
    results::ResetResultForm();
    core::ResetTimerState();
    core::ResetEmsCache();
    bench::ResetDiskTestState();
    bench::ResetSequencer();
    hwinfo::ResetDiskControllerCache();
}

}  // namespace testmachine
