#include "hwinfo/hardware_menu.h"

#include "hwinfo/pages.h"
#include "ui/keyboard.h"
#include "ui/menu.h"

namespace hwinfo {

void HardwareMenu() {
    static const char* const Texts[] = {
        "Hardware Information Menu",
        "RAM/ROM Setup",
        "CRT Adapter",
        "CRT Performance",
        "Communication Adapters",
        "Mass Memory",
        "Miscellaneous",
        "Memory Allocation",
        "Sound Check",
    };
    using Page = void (*)();
    static const Page Pages[] = {
        ShowRamRomConfiguration,   ShowVideoAdapterInfo, RunCrtTest,
        ShowCommunicationAdapters, ShowMassStorage,      ShowMiscellaneousInfo,
        ShowMemoryAllocation,      RunSoundCheck,
    };
    // Each visit from the main menu starts on the first item; within a visit the bar
    // comes back to the page just left.
    int current = 1;
    for (;;) {
        int choice;
        {
            const ui::ScopedHelpTopic topic("HARDWARE MENU");
            choice = ui::MenuSelect(Texts, 8, current, 18, 10);
        }
        current = choice;
        if (choice == 0) return;
        Pages[choice - 1]();
    }
}

}  // namespace hwinfo
