#pragma once
// Configuration of the model PC: expanded memory manager.
#include <cstdint>

namespace platform {

struct EmsConfig {
};

}  // namespace platform
