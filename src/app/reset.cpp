#include "app/reset.h"

#include "app/headless_run.h"
#include "app/history_commands.h"
#include "app/view_settings.h"

namespace app {

void ResetState() {
    ResetHeadlessRun();
    ResetHistoryCommands();
    ResetViewSettings();
}

}  // namespace app
