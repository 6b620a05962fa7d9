#pragma once
// Configuration of the model PC: mouse driver.
#include <cstdint>

namespace platform {

struct MouseConfig {
};

}  // namespace platform
