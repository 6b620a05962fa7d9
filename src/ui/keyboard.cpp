#include "ui/keyboard.h"

#include <exception>

#include "platform/bios/bios.h"
#include "platform/board/machine.h"
#include "ui/help.h"

namespace ui {

const char* CurrentHelpTopic = "";

void ResetHelpTopic() { CurrentHelpTopic = ""; }

ScopedHelpTopic::ScopedHelpTopic(const char* topic)
    : previous(CurrentHelpTopic), exceptions(std::uncaught_exceptions()) {
    CurrentHelpTopic = topic;
}

ScopedHelpTopic::~ScopedHelpTopic() {
    // The count is higher than at construction when a new exception is unwinding this scope.
    // Comparing counts, not testing for zero, lets a scope opened during an earlier unwinding
    // still restore its topic.
    if (std::uncaught_exceptions() == exceptions) CurrentHelpTopic = previous;
}

void DiscardTypeAhead() {
    while (platform::bios::KeyTypedAhead()) platform::bios::ReadKey();
}

namespace {

KeyCode ReadKeyWithHelp() {
    for (;;) {
        KeyCode k = platform::bios::ReadKey();
        if (ScanOf(k) != scan::F1) return k;
        ShowHelp();
    }
}

}  // namespace

KeyCode GetKey() {
    DiscardTypeAhead();
    return ReadKeyWithHelp();
}

KeyCode GetFieldKey(bool first) {
    if (first) {
        // Out to the terminal first: what arrives from here on is typed at the field.
        platform::ShowScreen(true);
        DiscardTypeAhead();
    }
    return ReadKeyWithHelp();
}

}  // namespace ui
