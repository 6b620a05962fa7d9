#pragma once
// Keys as the BIOS delivers them (scan code high, character low), and the help key.
#include <cstdint>

#include "platform/bios/key_codes.h"

namespace ui {

using KeyCode = uint16_t;

namespace scan = platform::keys::scan;
using platform::keys::CharOf;
using platform::keys::ScanOf;

// The help topic F1 opens; the empty text means no help here. Every screen sets it for
// its own scope (ScopedHelpTopic) before it waits for keys.
extern const char* CurrentHelpTopic;
void ResetHelpTopic();  // no help, as at program start

// Sets CurrentHelpTopic for a scope and puts the caller's topic back at its end. A scope
// left by an exception (a program end) leaves it as it stands: nothing runs after it
// that would need the caller's.
struct ScopedHelpTopic {
    explicit ScopedHelpTopic(const char* topic);
    ~ScopedHelpTopic();
    ScopedHelpTopic(const ScopedHelpTopic&) = delete;
    ScopedHelpTopic& operator=(const ScopedHelpTopic&) = delete;
    const char* previous;
    int exceptions;
};

// Discards type-ahead, then waits for a key; F1 opens the help viewer and is never
// returned.
KeyCode GetKey();

// Throws away every key that is already waiting.
void DiscardTypeAhead();

// GetKey for a text field. The field's first key (`first`) shows the field and
// discards what was typed before it; after that every key is taken as it comes,
// however fast it arrived (a paste, a slow remote link): it was typed at the field.
KeyCode GetFieldKey(bool first);

}  // namespace ui
