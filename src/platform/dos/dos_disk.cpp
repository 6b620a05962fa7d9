#include "platform/dos/dos_disk.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "platform/board/machine.h"

namespace platform::dos {

DiskSpace FiguresForSize(uint64_t totalBytes, uint64_t availableBytes) {
    DiskSpace s;
    s.bytesPerSector = 512;
    uint64_t perCluster = 1;
    while (perCluster < 64 && totalBytes / (512 * perCluster) > 0xFFFF) perCluster *= 2;
    s.sectorsPerCluster = uint16_t(perCluster);
    const uint64_t clusterBytes = 512 * perCluster;
    s.totalClusters = uint16_t(std::min<uint64_t>(0xFFFF, totalBytes / clusterBytes));
    s.freeClusters = uint16_t(std::min<uint64_t>(s.totalClusters, availableBytes / clusterBytes));
    return s;
}

DiskSpace GetFreeSpace(uint8_t drive) {
    // Drive numbers: 0 the current drive (C:), 1 A:, 2 B: (no diskette in the model's
    // drives), 3 C: and on.
    const int index = drive == 0 ? 0 : int(drive) - 3;
    const auto& drives = Config().disks.logical;
    if (index < 0 || index >= int(drives.size())) return DiskSpace{};
    const LogicalDriveConfig& d = drives[size_t(index)];
    if (d.path.empty())
        return DiskSpace{d.sectorsPerCluster, d.freeClusters, d.bytesPerSector, d.totalClusters};
    struct statvfs v {};
    if (statvfs(d.path.c_str(), &v) != 0)
        return DiskSpace{};  // gone since start-up: invalid, as DOS says
    const uint64_t unit = v.f_frsize ? v.f_frsize : v.f_bsize;
    return FiguresForSize(uint64_t(v.f_blocks) * unit, uint64_t(v.f_bavail) * unit);
}

}  // namespace platform::dos
