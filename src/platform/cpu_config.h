#pragma once
// Configuration of the model PC: processor and coprocessor probe outcomes.
#include <cstdint>

namespace platform {

struct CpuConfig {
};

}  // namespace platform
