#pragma once
// Configuration of the model PC: video adapter and its BIOS answers.
#include <cstdint>

namespace platform {

struct VideoAdapterConfig {
};

}  // namespace platform
