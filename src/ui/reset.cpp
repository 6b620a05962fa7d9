/*
 * Puts the shared state of the user interface back through each part's own reset.
 */
#include "ui/reset.h"

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace ui {

void ResetState() {
    ResetHelpTopic();
    ResetScreenState();
    ResetRegionStore();
}

}  // namespace ui
