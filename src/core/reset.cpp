/*
 * Puts cached detections, run results and timer flags back to their starting values.
 */
#include "core/reset.h"

#include "core/cpu_ident.h"
#include "core/ems_query.h"
#include "core/run_state.h"
#include "core/timing.h"

namespace core {

void ResetState() {
    ResetProcessorCache();
    ResetEmsCache();
    ResetRunState();
    ResetTimerState();
}

}  // namespace core
