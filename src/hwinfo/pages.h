#pragma once
// The eight pages of the hardware menu.

namespace hwinfo {

void ShowRamRomConfiguration();
void ShowVideoAdapterInfo();
void RunCrtTest();
void ShowCommunicationAdapters();
void ShowMassStorage();
void ShowMiscellaneousInfo();
void ShowMemoryAllocation();
void RunSoundCheck();

}  // namespace hwinfo
