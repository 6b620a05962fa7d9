#include "core/run_state.h"

#include "platform/bios/bios.h"

namespace core {

MachineFactsData MachineFacts{};
ScoreSet CurrentScores{};
PreciseSet PreciseScores = NoPreciseSet();
uint16_t GroupsRun = 0;

void ClearCurrentScores() {
    CurrentScores.fill(0);
    PreciseScores.fill(NoPrecise);
}

void KeepScore(TestId test, uint32_t value, double precise) {
    CurrentScores[size_t(test)] = value;
    PreciseScores[size_t(test)] = precise;
}
uint16_t GroupBit(TestGroup group) {
    switch (group) {
        case TestGroup::ProcessorMemory: return GroupProcessorMemory;
        case TestGroup::FixedDisk: return GroupFixedDisk;
        case TestGroup::BiosDos: return GroupBiosDos;
    }
    return 0;
}

void MarkGroupRun(uint16_t group) { GroupsRun |= group; }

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

void ResetRunState() {
    MachineFacts = {};
    CurrentScores.fill(0);
    PreciseScores.fill(NoPrecise);
    GroupsRun = 0;
}

}  // namespace core
