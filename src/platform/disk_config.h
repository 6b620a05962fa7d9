#pragma once
// Configuration of the model PC: fixed disks and diskette drives.
#include <cstdint>

namespace platform {

struct DiskConfig {
};

}  // namespace platform
