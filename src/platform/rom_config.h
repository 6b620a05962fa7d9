#pragma once
// Configuration of the model PC: ROM images: system ROM texts, video BIOS, option ROMs.
#include <cstdint>

namespace platform {

struct RomConfig {
};

}  // namespace platform
