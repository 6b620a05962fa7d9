#pragma once
// What the program knows about the machine and about this run.
#include <cstdint>

#include "core/catalogue.h"

namespace core {

struct MachineFactsData {
    uint16_t EquipmentWord;
    uint16_t FixedDiskCount;
    uint16_t MachineModel;
    uint16_t DisketteDriveCount;
};
extern MachineFactsData MachineFacts;

// AT-class machines: model bytes FCh, FAh and F8h.
bool IsAtClass();

// This computer's results, filled as tests run, and the same at full resolution test
// by test (none where a test did not measure). Written here only.
extern ScoreSet CurrentScores;
extern PreciseSet PreciseScores;
void ClearCurrentScores();
void KeepScore(TestId test, uint32_t value, double precise = NoPrecise);

// Groups whose result screen was drawn completely for this computer; a group never
// loses its bit. Written here only.
constexpr uint16_t GroupProcessorMemory = 1, GroupFixedDisk = 2, GroupBiosDos = 4;
constexpr uint16_t AllGroups = 7;
uint16_t GroupBit(TestGroup group);  // a group's bit of GroupsRun
extern uint16_t GroupsRun;
void MarkGroupRun(uint16_t group);

void ReadMachineFacts();
void ResetRunState();

}  // namespace core
