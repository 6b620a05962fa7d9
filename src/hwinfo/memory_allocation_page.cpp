#include "hwinfo/pages.h"

namespace hwinfo {
// This page comes in its own step; until then the menu item returns at once.
void ShowMemoryAllocation() {}
}  // namespace hwinfo
