#pragma once
// The fixed disks of the model PC: whole-disk block devices or image files of the host,
// opened read-only with direct I/O so that every read reaches the device, never a
// cache of the host. Cylinders, heads and sectors are the BIOS's view of them; the
// cylinders are spread evenly over the whole device, as the seek tests expect of a disk.
#include <cstdint>
#include <string>

namespace platform {
struct MachineConfig;
}

namespace platform::disk {

constexpr int MaxFixedDisks = 2;  // what the BIOS data area and INT 13h count
constexpr uint32_t SectorBytes = 512;

struct Geometry {
    uint16_t cylinders = 0;
    uint8_t heads = 0;
    uint8_t sectorsPerTrack = 0;
};

// Within the BIOS limits (1,024 cylinders, 255 heads, 63 sectors): 63 sectors per track
// and the fewest heads of 1, 2, 4 ... 128, 255 that keep the cylinders within 1,024, so
// that a disk has as many cylinders to seek over as the limits allow.
Geometry GeometryForSize(uint64_t sectors);

// Opens the configured disks (at most two); a disk that cannot be opened stays counted
// and answers every access with "not ready".
void Boot(const MachineConfig& config);
int Count();
// Without a disk: why the host has none to offer, in words for the user (code page 437);
// else "".
const std::string& WhyNoDisk();
// Where the program's test image stands in for a disk, in words for the user (code page
// 437): "HDisk 0 is a 128 MiB test image in ~/.cache/zemtova: see the manual", within
// `width` characters (the folder cut short at its start); else "".
std::string TestImageNote(size_t width = std::string::npos);
// Whether the disk still is the device that was opened: of the same size, and a test
// image still without holes (not cut short, grown or emptied by anyone meanwhile). One
// that changed measures nothing any more: from then on it answers every access with
// "not ready", and ChangeNote says why. A short read finds it out at once; this looks at
// the device as it is now.
bool StillAsOpened(int disk);
// The first disk that changed, in words for the user (code page 437); else "".
std::string ChangeNote();
// The host file behind the disk: a whole-disk device or the test image.
std::string HostPathOf(int disk);
Geometry GeometryOf(int disk);
uint64_t SectorCount(int disk);  // 512-byte sectors of the device or image

// BIOS status codes (AH).
constexpr uint8_t StatusOk = 0x00;
constexpr uint8_t StatusBadCommand = 0x01;
constexpr uint8_t StatusSectorNotFound = 0x04;
constexpr uint8_t StatusReadError = 0x10;
constexpr uint8_t StatusSeekFailed = 0x40;
constexpr uint8_t StatusNotReady = 0xAA;

// Reads `count` sectors from cylinder, head and sector (from 1) on, going on to the next
// head and then the next cylinder as the controller does; `out` gets count x 512 bytes.
uint8_t Read(int disk, uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t count,
             uint8_t* out);

// Moves the heads to the cylinder. A device has no heads to move until it reads, so a
// seek reads one sector in the cylinder: each time another one, so that no cache of the
// device can answer a seek to the cylinder it was at before.
uint8_t Seek(int disk, uint16_t cylinder);

}  // namespace platform::disk
