#include "app/reset.h"

#include "app/history_commands.h"
#include "app/view_settings.h"

namespace app {

void ResetState() {
    ResetHistoryCommands();
    ResetViewSettings();
}

}  // namespace app
