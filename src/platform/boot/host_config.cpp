#include <cstdlib>

#include "platform/boot/boot.h"
#include "platform/chips/cpu.h"
#include "platform/host/data_files.h"
#include "platform/host/host_disks.h"
#include "platform/host/host_facts_ports.h"
#include "platform/host/host_facts_system.h"
#include "platform/terminal/terminal.h"

namespace platform {

MachineConfig HostMachineConfig() {
    MachineConfig c;
    const char* noColour = std::getenv("NO_COLOR");
    bool colour = term::HasColours() && !(noColour && *noColour);
    c.startVideoMode = colour ? 3 : 7;
    c.equipmentWord = uint16_t((c.equipmentWord & ~0x0030) | (colour ? 0x0020 : 0x0030));
    host::AddPortAndSoundFacts(&c);
    // The processor probes run on the host processor, the timer runs on the host clock,
    // and an expanded memory manager with 4 MB at E000h is loaded.
    c.cpu = cpu::HostCpuConfig();
    c.timer = TimerConfig{};
    c.ems = EmsConfig{};
    c.ems.installed = true;
    // A terminal is an ANSI device: the console driver that speaks its language is there.
    c.ansiDriver = true;
    host::AddMemoryRomMouseCountryFacts(&c);
    host::AddDiskFacts(&c);
    c.dataDirectories = DataDirectories();
    return c;
}

}  // namespace platform
