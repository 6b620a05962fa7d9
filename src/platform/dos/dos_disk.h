#pragma once
// DOS free disk space (INT 21h 36h) for the logical drives C:, D: ... of the model.
#include <cstdint>

namespace platform::dos {

struct DiskSpace {
    uint16_t sectorsPerCluster = 0xFFFF;  // AX: FFFFh for an invalid drive
    uint16_t freeClusters = 0;            // BX
    uint16_t bytesPerSector = 0;          // CX
    uint16_t totalClusters = 0;           // DX
};

// INT 21h, 36h: get free disk space; DL = drive, 0 the current one (C:), 1 = A:
DiskSpace GetFreeSpace(uint8_t drive);

// The figures DOS reports for a drive of this many bytes, `available` of them free:
// 512-byte sectors, the fewest sectors per cluster (at most 64) that keep the cluster
// count within 16 bits, and at most 65,535 clusters, so about 2 GB at the most.
DiskSpace FiguresForSize(uint64_t totalBytes, uint64_t availableBytes);

}  // namespace platform::dos
