#pragma once
// Configuration of the model PC: mouse driver.
#include <cstdint>

namespace platform {

struct MouseConfig {
    uint16_t buttons = 0;  // 0: no mouse driver loaded; INT 33h then leads to an IRET
};

}  // namespace platform
