#pragma once
// Configuration of the model PC: serial and parallel adapters.
#include <cstdint>

namespace platform {

struct PortsConfig {
};

}  // namespace platform
