#include "platform/boot/boot.h"

#include "platform/bios/bios.h"
#include "platform/bios/bios_time.h"
#include "platform/bios/bios_video_info.h"
#include "platform/bios/rom_images.h"
#include "platform/chips/cmos.h"
#include "platform/chips/cpu.h"
#include "platform/chips/disk_controller.h"
#include "platform/chips/ems.h"
#include "platform/chips/fixed_disk.h"
#include "platform/chips/lpt.h"
#include "platform/chips/mono_status.h"
#include "platform/chips/mouse.h"
#include "platform/chips/pit.h"
#include "platform/chips/port61.h"
#include "platform/chips/speaker.h"
#include "platform/chips/uart.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_console.h"

namespace platform {

void Boot(const MachineConfig& config) {
    BootBoard(config);
    const MachineConfig& c = Config();
    // Order matters: the BIOS lays out vectors, data area and system ROM first;
    // devices and DOS build on them. Each part boots with Boot in its own namespace;
    // the BIOS and DOS, which hold several services, boot their parts as Boot<part>.
    bios::Boot(c);
    dos::Boot(c);
    dos::BootConsole(c);
    rom::Boot(c);
    cmos::Boot(c);
    disk::Boot(c);
    disk_controller::Boot(c);
    uart::Boot(c);
    lpt::Boot(c);
    speaker::Boot(c);
    bios::BootVideoInfo(c);
    monostatus::Boot(c);
    mouse::Boot(c);
    pit::Boot(c);
    port61::Boot();
    bios::BootTime(c);
    cpu::Boot(c);
    ems::Boot(c);
}

}  // namespace platform
