#pragma once
// The AT hard-disk controller, ports 1F0h-1F7h. A modern host has none: its ports are
// left off the dispatch table and read FFh. A machine's config can put one there: a
// drive/head register whose bits 7 and 5 read as 1, a status register with the busy bit
// and the index bit that pulses once per revolution of the spindle (on the clock), and
// the verify command, busy for as long as the sectors take to pass under the head.
#include <cstdint>

namespace platform {
struct MachineConfig;
}

namespace platform::disk_controller {

constexpr uint16_t DataPort = 0x1F0;
constexpr uint16_t ErrorPort = 0x1F1;
constexpr uint16_t SectorCountPort = 0x1F2;
constexpr uint16_t SectorNumberPort = 0x1F3;
constexpr uint16_t CylinderLowPort = 0x1F4;
constexpr uint16_t CylinderHighPort = 0x1F5;
constexpr uint16_t DriveHeadPort = 0x1F6;
constexpr uint16_t StatusPort = 0x1F7;   // read
constexpr uint16_t CommandPort = 0x1F7;  // written

constexpr uint8_t StatusBusy = 0x80;
constexpr uint8_t StatusReady = 0x40;
constexpr uint8_t StatusSeekComplete = 0x10;
constexpr uint8_t StatusIndex = 0x02;
constexpr uint8_t StatusError = 0x01;
constexpr uint8_t DriveHeadFixedBits = 0xA0;  // bits 7 and 5
constexpr uint8_t DriveHeadDrive1 = 0x10;
constexpr uint8_t CommandVerifyNoRetry = 0x41;

void Boot(const MachineConfig& config);

// Verify commands the controller has been given since boot (tests).
int VerifyCommands();

}  // namespace platform::disk_controller
