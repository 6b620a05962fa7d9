#pragma once
// Configuration of the model PC: the printer device PRN.
#include <cstdint>

namespace platform {

struct PrinterConfig {
};

}  // namespace platform
