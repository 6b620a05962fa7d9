#pragma once
// What the program knows about the machine: read from the BIOS once, at start-up.
#include <cstdint>

namespace core {

struct MachineFactsData {
    uint16_t EquipmentWord;
    uint16_t FixedDiskCount;
    uint16_t MachineModel;
    uint16_t DisketteDriveCount;
};
// The facts as ReadMachineFacts read them (all 0 before).
const MachineFactsData& MachineFacts();

// AT-class machines: model bytes FCh, FAh and F8h.
bool IsAtClass();

void ReadMachineFacts();
void ResetRunState();

}  // namespace core
