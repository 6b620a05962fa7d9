#include "hwinfo/hardware_menu.h"

namespace hwinfo {
// The hardware pages come in their own step; until then the entry returns at once.
void HardwareMenu() {}
}  // namespace hwinfo
