#include "platform/chips/fixed_disk.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "platform/board/clock.h"
#include "platform/board/cp437.h"
#include "platform/board/machine.h"

namespace platform::disk {
namespace {

struct Drive {
    int fd = -1;
    bool direct = false;
    uint64_t sectors = 0;
    Geometry geometry;
    uint32_t alignment = SectorBytes;  // of offsets and lengths for direct I/O
    uint16_t headCylinder = 0;
    uint64_t seeks = 0;
    uint32_t unitStride = 1;  // between the sectors successive seeks read in a cylinder
    FixedDiskConfig config;
    // What was opened: the device's length in bytes, and for an image whether its blocks
    // covered all of it (no holes).
    uint64_t bytes = 0;
    bool whole = false;
    std::string change;  // how it changed since, in words for the user; "" while it did not
};

Drive Drives[MaxFixedDisks];
int DriveCount = 0;
std::string NoDiskReason;

// One buffer for every transfer: direct I/O wants its memory aligned too. 255 sectors
// (the most one call reads) and an alignment unit either side.
// aligned_alloc takes only whole multiples of the alignment.
constexpr size_t MemoryAlignment = 4096;
constexpr size_t BufferBytes =
    (255 * SectorBytes + 2 * 65536 + MemoryAlignment - 1) / MemoryAlignment * MemoryAlignment;
uint8_t* Buffer() {
    static uint8_t* buffer =
        static_cast<uint8_t*>(std::aligned_alloc(MemoryAlignment, BufferBytes));
    return buffer;
}

void Close(Drive& d) {
    if (d.fd >= 0) ::close(d.fd);
    d = Drive{};
}

// The block size direct reads must keep to: the device's logical sector, or for an image
// whatever the file system below it accepts (512 bytes first, else 4 KB).
uint32_t ProbeAlignment(Drive& d, bool block) {
    if (block) {
        int size = 0;
        if (ioctl(d.fd, BLKSSZGET, &size) == 0 && size >= int(SectorBytes) && size <= 65536)
            return uint32_t(size);
        return SectorBytes;
    }
    if (!d.direct) return SectorBytes;
    for (uint32_t a : {SectorBytes, 4096u}) {
        if (pread(d.fd, Buffer(), a, 0) >= 0 || errno != EINVAL) return a;
    }
    return 4096;
}

uint32_t Gcd(uint32_t a, uint32_t b) { return std::gcd(a, b); }

void Open(Drive& d, const FixedDiskConfig& c) {
    d.config = c;
    d.fd = ::open(c.path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC | O_NONBLOCK);
    d.direct = d.fd >= 0;
    // A file system without direct I/O (a RAM file system, in tests) is read as it is.
    if (d.fd < 0 && errno == EINVAL)
        d.fd = ::open(c.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    bool block = false;
    if (d.fd >= 0) {
        struct stat st {};
        if (fstat(d.fd, &st) == 0 && S_ISBLK(st.st_mode)) {
            if (ioctl(d.fd, BLKGETSIZE64, &d.bytes) != 0) d.bytes = 0;
            d.sectors = d.bytes / SectorBytes;
            block = true;
        } else if (fstat(d.fd, &st) == 0 && S_ISREG(st.st_mode)) {
            d.bytes = uint64_t(st.st_size);
            d.whole = uint64_t(st.st_blocks) * 512 >= d.bytes;
            d.sectors = d.bytes / SectorBytes;
        } else {
            ::close(d.fd);  // neither a disk nor an image
            d.fd = -1;
        }
    }
    if (d.fd >= 0) d.alignment = ProbeAlignment(d, block);
    if (c.cylinders && c.heads && c.sectorsPerTrack)
        d.geometry = Geometry{c.cylinders, c.heads, c.sectorsPerTrack};
    else
        d.geometry = GeometryForSize(d.sectors);
    const Geometry& g = d.geometry;
    const uint64_t unitSectors = d.alignment / SectorBytes;
    const uint32_t units =
        uint32_t(std::max<uint64_t>(1, uint64_t(g.heads) * g.sectorsPerTrack / unitSectors));
    // A large prime step visits every unit of the cylinder before it comes back.
    d.unitStride = 7919 % units;
    if (d.unitStride == 0) d.unitStride = 1;
    while (Gcd(d.unitStride, units) != 1) ++d.unitStride;
}

std::string SizeText(uint64_t bytes) {
    return bytes % (1u << 20) == 0 && bytes > 0 ? std::to_string(bytes >> 20) + " MiB"
                                                : std::to_string(bytes) + " bytes";
}

// Looks at the device as it is now; true while it is what was opened.
bool CheckUnchanged(Drive& d) {
    if (!d.change.empty()) return false;
    if (d.fd < 0) return true;
    struct stat st {};
    uint64_t bytes = d.bytes;
    bool holes = false;
    if (fstat(d.fd, &st) == 0) {
        if (S_ISBLK(st.st_mode)) {
            if (ioctl(d.fd, BLKGETSIZE64, &bytes) != 0) bytes = d.bytes;
        } else {
            bytes = uint64_t(st.st_size);
            holes = d.whole && uint64_t(st.st_blocks) * 512 < bytes;
        }
    }
    if (bytes == d.bytes && !holes) return true;
    // The host's words (the path) in the screen's code page.
    const std::string what = d.config.testImageFolder.empty() ? Utf8ToCp437(d.config.path)
                                                              : std::string("the test image");
    d.change = bytes != d.bytes ? what + " is " + SizeText(bytes) + " now, not " + SizeText(d.bytes)
                                : what + " has holes now, where reads take no time";
    return false;
}

uint64_t CylinderStart(const Drive& d, uint16_t cylinder) {
    return uint64_t((unsigned __int128)d.sectors * cylinder /
                    std::max<uint16_t>(1, d.geometry.cylinders));
}

// Reads sectors [lba, lba + n) into out through the aligned buffer.
uint8_t ReadRun(Drive& d, uint64_t lba, uint32_t n, uint8_t* out) {
    const uint64_t from = lba * SectorBytes, to = from + uint64_t(n) * SectorBytes;
    const uint64_t start = from / d.alignment * d.alignment;
    const uint64_t end = (to + d.alignment - 1) / d.alignment * d.alignment;
    ssize_t got;
    do {
        got = pread(d.fd, Buffer(), size_t(end - start), off_t(start));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return StatusReadError;
    if (uint64_t(got) < to - start) {
        // Within the device as it was opened, so it is shorter now.
        CheckUnchanged(d);
        return StatusSectorNotFound;
    }
    if (out) std::memcpy(out, Buffer() + (from - start), size_t(to - from));
    return StatusOk;
}

void Move(Drive& d, uint16_t cylinder) {
    const uint32_t distance = uint32_t(std::abs(int(cylinder) - int(d.headCylinder)));
    clock::Advance(uint64_t(d.config.virtualNsPerCylinder) * distance);
    d.headCylinder = cylinder;
}

Drive* DriveOf(int disk) { return disk >= 0 && disk < DriveCount ? &Drives[disk] : nullptr; }

}  // namespace

Geometry GeometryForSize(uint64_t sectors) {
    Geometry g;
    if (sectors == 0) return g;
    g.sectorsPerTrack = uint8_t(std::min<uint64_t>(63, sectors));
    for (unsigned heads : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u, 255u}) {
        g.heads = uint8_t(heads);
        if (sectors / (uint64_t(heads) * g.sectorsPerTrack) <= 1024) break;
    }
    g.cylinders =
        uint16_t(std::clamp<uint64_t>(sectors / (uint64_t(g.heads) * g.sectorsPerTrack), 1, 1024));
    return g;
}

void Boot(const MachineConfig& config) {
    for (Drive& d : Drives) Close(d);
    DriveCount = int(std::min<size_t>(config.disks.fixed.size(), MaxFixedDisks));
    for (int i = 0; i < DriveCount; ++i) Open(Drives[i], config.disks.fixed[size_t(i)]);
    // The host's words (paths, its error texts) in the screen's code page.
    NoDiskReason.clear();
    if (DriveCount == 0) Utf8ToCp437(config.disks.noDiskReason, &NoDiskReason);
}

int Count() { return DriveCount; }

const std::string& WhyNoDisk() { return NoDiskReason; }

bool StillAsOpened(int disk) {
    Drive* d = DriveOf(disk);
    return !d || CheckUnchanged(*d);
}

std::string ChangeNote() {
    for (int i = 0; i < DriveCount; ++i)
        if (!Drives[i].change.empty())
            return "HDisk " + std::to_string(i) + " changed while measured: " + Drives[i].change +
                   "; no results from then on";
    return "";
}

std::string TestImageNote(size_t width) {
    for (int i = 0; i < DriveCount; ++i) {
        const Drive& d = Drives[i];
        if (d.config.testImageFolder.empty() || d.fd < 0) continue;
        const std::string size = SizeText(d.sectors * SectorBytes);
        const std::string before =
            "HDisk " + std::to_string(i) + " is a " + size + " test image in ";
        const std::string after = ": see the manual";
        std::string folder = Utf8ToCp437(d.config.testImageFolder);
        const size_t room =
            width > before.size() + after.size() + 3 ? width - before.size() - after.size() : 3;
        if (folder.size() > room) folder = "..." + folder.substr(folder.size() - (room - 3));
        return before + folder + after;
    }
    return "";
}

std::string HostPathOf(int disk) {
    const Drive* d = DriveOf(disk);
    return d ? d->config.path : "";
}

Geometry GeometryOf(int disk) {
    const Drive* d = DriveOf(disk);
    return d ? d->geometry : Geometry{};
}

uint64_t SectorCount(int disk) {
    const Drive* d = DriveOf(disk);
    return d ? d->sectors : 0;
}

uint8_t Read(int disk, uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t count,
             uint8_t* out) {
    Drive* d = DriveOf(disk);
    if (!d) return StatusBadCommand;
    if (d->fd < 0 || !d->change.empty()) return StatusNotReady;
    const Geometry& g = d->geometry;
    if (count == 0 || sector == 0 || sector > g.sectorsPerTrack || head >= g.heads ||
        cylinder >= g.cylinders)
        return StatusSectorNotFound;
    if (cylinder != d->headCylinder) clock::Advance(d->config.virtualSeekNs);
    Move(*d, cylinder);
    clock::Advance(uint64_t(d->config.virtualNsPerSector) * count);
    // Sector after sector in the controller's order, read in runs that lie one after
    // the other on the device (a run ends where a cylinder does).
    uint32_t done = 0;
    while (done < count) {
        if (cylinder >= g.cylinders) return StatusSectorNotFound;
        const uint64_t lba =
            CylinderStart(*d, cylinder) + uint64_t(head) * g.sectorsPerTrack + (sector - 1);
        const uint32_t leftInCylinder = uint32_t(g.heads - head) * g.sectorsPerTrack - (sector - 1);
        const uint32_t n = std::min<uint32_t>(count - done, leftInCylinder);
        const uint8_t status =
            ReadRun(*d, lba, n, out ? out + size_t(done) * SectorBytes : nullptr);
        if (status != StatusOk) return status;
        done += n;
        ++cylinder;
        head = 0;
        sector = 1;
    }
    return StatusOk;
}

uint8_t Seek(int disk, uint16_t cylinder) {
    Drive* d = DriveOf(disk);
    if (!d) return StatusBadCommand;
    clock::Advance(d->config.virtualSeekNs);
    if (d->fd < 0 || !d->change.empty()) return StatusNotReady;
    const Geometry& g = d->geometry;
    if (cylinder >= g.cylinders) return StatusSeekFailed;
    Move(*d, cylinder);
    const uint64_t unitSectors = d->alignment / SectorBytes;
    const uint64_t units =
        std::max<uint64_t>(1, uint64_t(g.heads) * g.sectorsPerTrack / unitSectors);
    const uint64_t unit = (d->seeks++ * d->unitStride) % units;
    const uint8_t status =
        ReadRun(*d, CylinderStart(*d, cylinder) + unit * unitSectors, 1, nullptr);
    return status == StatusOk ? StatusOk : StatusSeekFailed;
}

}  // namespace platform::disk
