#include "core/ems_query.h"

#include "platform/dos_files.h"
#include "platform/ems.h"

namespace core {
namespace {
uint16_t EmsCache = 0xFFFF;  // not yet known
}  // namespace

uint16_t EmsPresent() {
    if (EmsCache != 0xFFFF) return EmsCache;
    uint16_t handle;
    if (platform::dos::Open("EMMXXXX0", platform::dos::OpenRead, &handle) != 0) {
        EmsCache = 0;
        return 0;
    }
    platform::dos::Close(handle);
    EmsCache = platform::ems::GetStatus() == 0 ? 1 : 0;
    return EmsCache;
}

uint16_t EmsPageFrame() {
    if (!EmsPresent()) return 0xFFFF;
    uint16_t segment = 0xFFFF;
    platform::ems::GetPageFrame(&segment);
    return segment;
}

void ResetEmsCache() { EmsCache = 0xFFFF; }

}  // namespace core
