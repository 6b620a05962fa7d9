#include "ui/keyboard.h"

#include <exception>

#include "platform/bios.h"
#include "ui/help.h"

namespace ui {

const char* CurrentHelpTopic = "";

ScopedHelpTopic::ScopedHelpTopic(const char* topic)
    : previous(CurrentHelpTopic), exceptions(std::uncaught_exceptions()) {
    CurrentHelpTopic = topic;
}

ScopedHelpTopic::~ScopedHelpTopic() {
    if (std::uncaught_exceptions() == exceptions) CurrentHelpTopic = previous;
}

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
