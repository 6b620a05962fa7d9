#pragma once
// Configuration of the model PC: fixed disks, the DOS drives on them, and the AT disk
// controller.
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
    // The program's own test image standing in for a disk: the folder that holds it, as
    // the user would name it (the home directory as ~); "" for a disk of the host.
    std::string testImageFolder;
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

// The AT hard-disk controller at 1F0h-1F7h. A modern host has none.
struct DiskControllerConfig {
    bool present = false;
    uint32_t revolutionNs = 16666667;  // 3600 rpm; 0: the spindle stands still
    uint32_t indexPulseNs = 100000;    // how long the index bit stays up
    uint32_t indexPulses = 0;          // the spindle stops after this many; 0: never
    uint32_t statusReadNs = 1000;      // one status read on the virtual clock (an ISA cycle)
    uint8_t interleave = 1;            // sector layout of every track
    int answeringDrives = -1;          // drives that accept selection; -1: every fixed disk
    bool stuckBusy = false;            // the busy bit never clears
    // Index transitions each verify command lasts, in turn, in place of the time the
    // sector layout gives.
    std::vector<uint8_t> verifyIndexTransitions;
};

struct DiskConfig {
    std::vector<FixedDiskConfig> fixed;  // drive 80h first; the BIOS counts at most two
    // Without a fixed disk: why the host offers none, for the user ("the test image
    // cannot be made in ... (...)"); "" when nothing is known.
    std::string noDiskReason;
    std::vector<LogicalDriveConfig> logical;
    DiskControllerConfig controller;
};

}  // namespace platform
