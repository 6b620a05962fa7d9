#include "ui/keyboard.h"

#include "platform/bios.h"
#include "ui/help.h"

namespace ui {

const char* CurrentHelpTopic = "";

void DiscardTypeAhead() {
    while (platform::bios::KeyTypedAhead()) platform::bios::ReadKey();
}

KeyCode GetKey() {
    DiscardTypeAhead();
    for (;;) {
        KeyCode k = platform::bios::ReadKey();
        if (ScanOf(k) != scan::F1) return k;
        ShowHelp();
    }
}

}  // namespace ui
