#include "platform/bios/bios_time.h"

#include <vector>

#include "platform/board/bda.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/chips/pit.h"

namespace platform::bios {
namespace {
std::vector<uint32_t> ScriptedTicks;
size_t NextTick = 0;
uint32_t VirtualReadNs = 0;
}  // namespace

void BootTime(const MachineConfig& config) {
    ScriptedTicks = config.timer.tickReadings;
    NextTick = 0;
    VirtualReadNs = config.timer.virtualTickReadNs;
}

uint8_t ReadTickCount(uint16_t* cx, uint16_t* dx) {
    ServiceCall call;
    call.interrupt = 0x1A;
    call.cursor = bda::GetWord(bda::CursorPos0);
    NoteService(call);
    // A BIOS call takes time; on the virtual clock that is the only way a program
    // polling the count sees it move.
    clock::Advance(VirtualReadNs);
    uint32_t count;
    uint8_t midnight = 0;
    if (NextTick < ScriptedTicks.size()) {
        count = ScriptedTicks[NextTick++];
    } else {
        pit::UpdateTickCount();
        count = bda::GetDword(bda::TickCount);
        midnight = bda::GetByte(bda::MidnightFlag);
        bda::SetByte(bda::MidnightFlag, 0);
    }
    *cx = uint16_t(count >> 16);
    *dx = uint16_t(count);
    return midnight;
}

void SetTickCount(uint16_t cx, uint16_t dx) {
    pit::UpdateTickCount();
    bda::SetDword(bda::TickCount, (uint32_t(cx) << 16) | dx);
    bda::SetByte(bda::MidnightFlag, 0);
}

}  // namespace platform::bios
