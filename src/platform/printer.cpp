#include "platform/printer.h"

#include "platform/dos_files.h"

namespace platform::dos {

// No printer system is connected yet: the device cannot be opened.
bool OpenPrinter(Stream* s) {
    (void)s;
    return false;
}

}  // namespace platform::dos
