/*
 * Clears what the result modules keep between calls by running each one's own reset in turn; it
 * holds no state itself.
 */
#include "results/reset.h"

#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/result_chart.h"
#include "results/result_file.h"
#include "results/result_screens.h"
#include "results/result_sheet.h"

namespace results {

void ResetState() {
    ResetPickerState();
    ResetEntryState();
    ResetResultFileState();
    ResetResultScreens();
    ResetResultChart();
    ResetSheetState();
}

}  // namespace results
