#include "platform/ems.h"

namespace platform::ems {
// The expanded memory manager comes with the benchmark engine; until then none is loaded.
bool DeviceInstalled() { return false; }
uint8_t GetStatus() { return 0x80; }
uint8_t GetPageFrame(uint16_t*) { return 0x80; }
uint8_t GetPageCounts(uint16_t*, uint16_t*) { return 0x80; }
uint8_t AllocatePages(uint16_t, uint16_t*) { return 0x80; }
uint8_t MapPage(uint8_t, uint16_t, uint16_t) { return 0x80; }
uint8_t ReleasePages(uint16_t) { return 0x80; }
uint8_t GetVersion(uint8_t*) { return 0x80; }
uint8_t GetHandleCount(uint16_t*) { return 0x80; }
}  // namespace platform::ems
