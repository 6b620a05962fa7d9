#pragma once
// DOS version (INT 21h 30h) and program end (INT 21h 4Ch).
#include <cstdint>

namespace platform::dos {

void GetVersion(uint8_t* major, uint8_t* minor);  // INT 21h, 30h
[[noreturn]] void Terminate(uint8_t status);      // INT 21h, 4Ch

}  // namespace platform::dos
