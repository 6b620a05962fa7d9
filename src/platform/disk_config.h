#pragma once
// Configuration of the model PC: fixed disks.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One fixed disk: a whole-disk block device or an image file, only ever read.
struct FixedDiskConfig {
    std::string path;
    // The geometry INT 13h 08h reports; 0 in all three: derived from the size at boot.
    uint16_t cylinders = 0;
    uint8_t heads = 0;
    uint8_t sectorsPerTrack = 0;
    // What the work costs on the virtual clock (the host clock ignores these): every
    // seek, every cylinder the heads travel (a read moves them too), every sector read.
    uint32_t virtualSeekNs = 0;
    uint32_t virtualNsPerCylinder = 0;
    uint32_t virtualNsPerSector = 0;
};

struct DiskConfig {
    std::vector<FixedDiskConfig> fixed;  // drive 80h first; the BIOS counts at most two
};

}  // namespace platform
