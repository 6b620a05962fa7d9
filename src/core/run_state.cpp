#include "core/run_state.h"

#include "platform/bios/bios.h"

namespace core {

namespace {
// Read from the BIOS once, at start-up, and kept here for every part that asks: the
// machine does not change during the run, and its BIOS is asked no more.
MachineFactsData Facts{};
}  // namespace

const MachineFactsData& MachineFacts() { return Facts; }

bool IsAtClass() {
    uint16_t m = Facts.MachineModel;
    return m == 0xFC || m == 0xFA || m == 0xF8;
}

void ReadMachineFacts() {
    Facts.EquipmentWord = platform::bios::EquipmentList();
    // The carry flag is not looked at: DL holds the count either way.
    Facts.FixedDiskCount = platform::bios::GetDriveParameters(0x80).drives;
    Facts.MachineModel = platform::bios::ReadModelByte();
    uint16_t eq = Facts.EquipmentWord;
    Facts.DisketteDriveCount = (eq & 1) ? uint16_t(((eq >> 6) & 3) + 1) : 0;
}

void ResetRunState() { Facts = {}; }

}  // namespace core
