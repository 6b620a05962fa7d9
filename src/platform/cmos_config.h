#pragma once
// Configuration of the model PC: CMOS memory contents.
#include <cstdint>

namespace platform {

struct CmosConfig {
};

}  // namespace platform
