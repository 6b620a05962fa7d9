#pragma once
// DOS version (INT 21h 30h).
#include <cstdint>

namespace platform::dos {

void GetVersion(uint8_t* major, uint8_t* minor);  // INT 21h, 30h

}  // namespace platform::dos
