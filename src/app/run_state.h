#pragma once
// What the program knows about the machine and about this run.
#include <cstdint>

#include "bench/catalogue.h"

namespace app {

struct MachineFactsData {
    uint16_t EquipmentWord;
    uint16_t FixedDiskCount;
    uint16_t MachineModel;
    uint16_t DisketteDriveCount;
};
extern MachineFactsData MachineFacts;

// AT-class machines: model bytes FCh, FAh and F8h.
bool IsAtClass();

extern bench::ScoreSet CurrentScores;  // this computer's results, filled as tests run
extern bench::PreciseSet PreciseScores;  // the same at full resolution, test by test

// Groups whose result screen was drawn completely for this computer.
constexpr uint16_t GroupProcessorMemory = 1, GroupFixedDisk = 2, GroupBiosDos = 4;
constexpr uint16_t AllGroups = 7;
extern uint16_t GroupsRun;

void ReadMachineFacts();
void ResetRunState();

}  // namespace app
