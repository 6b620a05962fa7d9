#include "app/reset.h"

#include "app/headless_run.h"
#include "app/view_settings.h"

namespace app {

void ResetState() {
    ResetHeadlessRun();
    ResetViewSettings();
}

}  // namespace app
