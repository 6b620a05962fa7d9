#pragma once
// The expanded memory manager (INT 67h) and its device EMMXXXX0. AH = 0 is success.
// Its pages live in host memory; mapping a page copies it into the page frame of the
// model's 1 MB (and the page that was there back to its own store).
#include <cstdint>

namespace platform {
struct MachineConfig;
}

namespace platform::ems {

constexpr uint16_t PageBytes = 16384;
constexpr int PhysicalPages = 4;

void Boot(const MachineConfig& config);

bool DeviceInstalled();                                                // EMMXXXX0 opens by name
uint8_t GetStatus();                                                   // INT 67h, 40h
uint8_t GetPageFrame(uint16_t* segment);                               // INT 67h, 41h
uint8_t GetPageCounts(uint16_t* unallocated, uint16_t* total);         // INT 67h, 42h
uint8_t AllocatePages(uint16_t pages, uint16_t* handle);               // INT 67h, 43h
uint8_t MapPage(uint8_t physical, uint16_t logical, uint16_t handle);  // INT 67h, 44h
uint8_t ReleasePages(uint16_t handle);                                 // INT 67h, 45h
uint8_t GetVersion(uint8_t* version);       // INT 67h, 46h: BCD, e.g. 40h = 4.0
uint8_t GetHandleCount(uint16_t* handles);  // INT 67h, 4Bh

}  // namespace platform::ems
