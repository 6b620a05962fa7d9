/*
 * Hands the whole reset to the headless run's own reset function.
 */
#include "app/reset.h"

#include "app/headless_run.h"

namespace app {

void ResetState() { ResetHeadlessRun(); }

}  // namespace app
