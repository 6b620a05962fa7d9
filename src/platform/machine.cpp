/*
 * Holds the machine's single configuration and its surroundings, boots the parts in order, and
 * passes screen, drain and exit requests to the hooks. An unset hook is skipped. The detail
 * variables are shared with the inline service functions of the header, which use them to decide
 * whether a call is noted and whether the screen must be shown again.
 */
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/bios_time.h"
#include "platform/bios_video_info.h"
#include "platform/cmos.h"
#include "platform/cpu.h"
#include "platform/disk_controller.h"
#include "platform/dos.h"
#include "platform/dos_console.h"
#include "platform/ems.h"
#include "platform/fixed_disk.h"
#include "platform/lpt.h"
#include "platform/memory.h"
#include "platform/mono_status.h"
#include "platform/mouse.h"
#include "platform/pit.h"
#include "platform/port61.h"
#include "platform/ports.h"
#include "platform/rom_images.h"
#include "platform/speaker.h"
#include "platform/uart.h"

namespace platform {
namespace {
MachineConfig Current;
Surroundings Around;
}  // namespace
namespace detail {
bool Unpaced = false;
int ServiceDepth = 0;
void (*ServiceWatcher)(const ServiceCall& call) = nullptr;
uint64_t Shown = NothingShown;
}  // namespace detail
using detail::ServiceDepth;
using detail::Unpaced;

const MachineConfig& Config() { return Current; }

void Boot(const MachineConfig& config) {
    // The copy comes first because the parts boot from Current, the same object Config() returns.
    Current = config;
    Unpaced = false;
    ServiceDepth = 0;
    detail::Shown = detail::NothingShown;
    // Memory and ports are emptied before any part boots, since the parts write their tables and
    // register their ports as they go.
    mem::Clear();
    ports::Reset();
    // Order matters: the BIOS lays out vectors, data area and system ROM first;
    // devices and DOS build on them. Each part boots with Boot in its own namespace;
    // the BIOS and DOS, which hold several services, boot their parts as Boot<part>.
    bios::Boot(Current);
    dos::Boot(Current);
    dos::BootConsole(Current);
    rom::Boot(Current);
    cmos::Boot(Current);
    disk::Boot(Current);
    disk_controller::Boot(Current);
    uart::Boot(Current);
    // This updates the equipment word and printer table in the BIOS data area, so it must follow
    // the BIOS boot.
    lpt::Boot(Current);
    speaker::Boot(Current);
    bios::BootVideoInfo(Current);
    monostatus::Boot(Current);
    mouse::Boot(Current);
    pit::Boot(Current);
    port61::Boot();
    bios::BootTime(Current);
    cpu::Boot(Current);
    ems::Boot(Current);
}

void SetSurroundings(const Surroundings& s) {
    Around = s;
    // A copy of the hook that EnterScreenService can test inline; both must change together.
    detail::ServiceWatcher = s.serviceCalled;
    detail::Shown = detail::NothingShown;
}
const Surroundings& GetSurroundings() { return Around; }

void ShowScreen(bool now) {
    // Cleared before the hook runs, because the hook may call NoteScreenShown and clearing
    // afterwards would lose its answer.
    detail::Shown = detail::NothingShown;  // until the surroundings say otherwise
    if (Around.present) Around.present(now || Unpaced);
}

void BeginUnpacedOutput() {
    ShowScreen(true);
    DrainOutput();
    // Forgetting the state makes the first unpaced service show the screen even if it changed
    // nothing.
    detail::Shown = detail::NothingShown;
    Unpaced = true;
}

void EndUnpacedOutput() {
    Unpaced = false;
    detail::Shown = detail::NothingShown;
}

void DrainOutput() {
    if (Around.drain) Around.drain();
}

void NoteService(const ServiceCall& call) {
    if (Around.serviceCalled) Around.serviceCalled(call);
}

void ExitProgram(int status, const char* stderrMessage) {
    // The hook normally does not return; the lines below serve when none is set.
    if (Around.exit) Around.exit(status, stderrMessage);
    if (stderrMessage) std::fprintf(stderr, "%s\n", stderrMessage);
    std::exit(status);
}

}  // namespace platform
