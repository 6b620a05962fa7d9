#pragma once
// Configuration of the model PC: fixed disks and the DOS drives on them.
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

// A DOS drive, C: first: a directory of a host file system whose figures INT 21h 36h
// reports at the time of the call, or, without a path, the figures as given.
struct LogicalDriveConfig {
    std::string path;
    uint16_t sectorsPerCluster = 0;
    uint16_t bytesPerSector = 0;
    uint16_t totalClusters = 0;
    uint16_t freeClusters = 0;
};

struct DiskConfig {
    std::vector<FixedDiskConfig> fixed;  // drive 80h first; the BIOS counts at most two
    std::vector<LogicalDriveConfig> logical;
};

}  // namespace platform
