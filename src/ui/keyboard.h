#pragma once
// Keys as the BIOS delivers them (scan code high, character low), and the help key.
#include <cstdint>

#include "platform/key_codes.h"

namespace ui {

using KeyCode = uint16_t;

namespace scan = platform::keys::scan;
using platform::keys::CharOf;
using platform::keys::ScanOf;

// The help topic F1 opens; the empty text means no help here.
extern const char* CurrentHelpTopic;

// Discards type-ahead, then waits for a key; F1 opens the help viewer and is never
// returned.
KeyCode GetKey();

// Throws away every key that is already waiting.
void DiscardTypeAhead();

}  // namespace ui
