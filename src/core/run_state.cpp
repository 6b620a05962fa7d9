#include "core/run_state.h"

#include "platform/bios/bios.h"

namespace core {

MachineFactsData MachineFacts{};

bool IsAtClass() {
    uint16_t m = MachineFacts.MachineModel;
    return m == 0xFC || m == 0xFA || m == 0xF8;
}

void ReadMachineFacts() {
    MachineFacts.EquipmentWord = platform::bios::EquipmentList();
    // The carry flag is not looked at: DL holds the count either way.
    MachineFacts.FixedDiskCount = platform::bios::GetDriveParameters(0x80).drives;
    MachineFacts.MachineModel = platform::bios::ReadModelByte();
    uint16_t eq = MachineFacts.EquipmentWord;
    MachineFacts.DisketteDriveCount = (eq & 1) ? uint16_t(((eq >> 6) & 3) + 1) : 0;
}

void ResetRunState() { MachineFacts = {}; }

}  // namespace core
