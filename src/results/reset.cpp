#include "results/reset.h"

#include "results/result_chart.h"
#include "results/result_dialogs.h"

namespace results {

void ResetState() {
    ResetResultChart();
    ResetResultDialogs();
}

}  // namespace results
