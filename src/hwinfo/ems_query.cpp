#include "hwinfo/ems_query.h"

namespace hwinfo {
// Expanded memory comes with the benchmark engine.
uint16_t EmsPresent() { return 0; }
uint16_t EmsPageFrame() { return 0xFFFF; }
void ResetEmsCache() {}
}  // namespace hwinfo
