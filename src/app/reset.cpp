#include "app/reset.h"

#include "app/headless_run.h"
#include "app/history_commands.h"

namespace app {

void ResetState() {
    ResetHeadlessRun();
    ResetHistoryCommands();
}

}  // namespace app
