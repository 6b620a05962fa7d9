/*
 * Resets the hardware pages' kept state by clearing the disk controller cache.
 */
#include "hwinfo/reset.h"

#include "hwinfo/disk_queries.h"

namespace hwinfo {

void ResetState() { ResetDiskControllerCache(); }

}  // namespace hwinfo
