#include "core/ems_query.h"

#include <optional>

#include "platform/chips/ems.h"
#include "platform/dos/dos_files.h"

namespace core {
namespace {
std::optional<bool> EmsCache;  // not yet known
}  // namespace

bool EmsPresent() {
    if (EmsCache) return *EmsCache;
    uint16_t handle;
    if (platform::dos::Open("EMMXXXX0", platform::dos::OpenRead, &handle) != 0) {
        EmsCache = false;
        return false;
    }
    platform::dos::Close(handle);
    // An open that succeeds is not enough: the manager must also report status 0.
    EmsCache = platform::ems::GetStatus() == 0;
    return *EmsCache;
}

uint16_t EmsPageFrame() {
    if (!EmsPresent()) return 0xFFFF;
    uint16_t segment = 0xFFFF;
    platform::ems::GetPageFrame(&segment);
    return segment;
}

void ResetEmsCache() { EmsCache.reset(); }

}  // namespace core
