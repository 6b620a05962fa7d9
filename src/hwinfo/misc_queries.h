#pragma once
// Queries of the miscellaneous page.
#include <cstdint>

namespace hwinfo {

// Buttons of the mouse the driver reports; 0 without a driver (vector unset or at an IRET).
uint16_t DetectMouse();

}  // namespace hwinfo
