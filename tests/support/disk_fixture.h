#pragma once
// Fixed disks for the test machine: small image files in the test's directory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/board/machine.h"

namespace testmachine {

// An image of `sectors` 512-byte sectors in TempDir(); each sector starts with its own
// number (8 bytes, little-endian), so a test can tell which one it got.
std::string MakeDiskImage(const std::string& name, uint64_t sectors);

// Boots the test machine with these fixed disks: each gets an image of `sectors`
// sectors made first (0: the disk's path is left as configured), then the machine
// facts are read as start-up does.
struct DiskImage {
    platform::FixedDiskConfig disk;
    uint64_t sectors = 0;
};
void BootWithDisks(platform::MachineConfig config, const std::vector<DiskImage>& disks);

}  // namespace testmachine
