#include "platform/dos/dos_system.h"

#include "platform/board/machine.h"

namespace platform::dos {

void GetVersion(uint8_t* major, uint8_t* minor) {
    if (major) *major = Config().dosMajor;
    if (minor) *minor = Config().dosMinor;
}

}  // namespace platform::dos
