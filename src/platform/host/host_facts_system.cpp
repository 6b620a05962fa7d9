#include "platform/host/host_facts_system.h"

#include <sys/sysinfo.h>

#include "platform/board/machine.h"

namespace platform::host {

void AddMemoryRomMouseCountryFacts(MachineConfig* c) {
    if (uint16_t base = ReadBaseMemoryKb("/sys/firmware/memmap")) c->baseMemoryKb = base;
    struct sysinfo si {};
    c->cmos.extendedMemoryKb =
        sysinfo(&si) == 0 ? ExtendedKbFromTotal(uint64_t(si.totalram) * si.mem_unit) : 0;
    ReadFirmware("/sys/class/dmi/id", &c->rom.systemCopyright, c->romDate);
    const std::string display = ReadDisplayAdapterText(
        "/sys/bus/pci/devices",
        {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids", "/usr/share/pci.ids"});
    if (!display.empty()) c->rom.videoCopyright = display;
    c->video.activeDisplay = c->startVideoMode == 7 ? 0x07 : 0x08;
    c->mouse.buttons = ReadMouseButtons("/proc/bus/input/devices");
    LocaleFacts facts;
    if (ReadLocaleFacts("", &facts)) c->country = CountryFromLocale(facts);
}

}  // namespace platform::host
