#include "platform/dos/dos_console.h"

#include <cstddef>

#include "platform/bios/bios_video.h"
#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/dos/ansi_console.h"

namespace platform::dos {
namespace {

// Straight from the BIOS data area: the screen-output tests call these ten thousand
// times in a row.
const uint8_t* const BiosData = mem::Base() + (uint32_t(bda::Segment) << 4);

uint8_t ActivePage() { return BiosData[bda::ActivePage]; }

uint16_t Cursor0() {
    return uint16_t(BiosData[bda::CursorPos0] | BiosData[bda::CursorPos0 + 1] << 8);
}

void TeletypeOut(uint8_t ch) { bios::Teletype(ActivePage(), ch, 0x07); }

// The console device: the driver where one is loaded, looked up once per call.
inline void DeviceOutput(bool ansi, uint8_t ch) { ansi ? ansi::Output(ch) : TeletypeOut(ch); }

// DOS expands a tab to blanks up to the next multiple of 8 columns.
void TabOutput(bool ansi) {
    const int column = bda::GetWord(uint16_t(bda::CursorPos0 + 2 * ActivePage())) & 0xFF;
    for (int i = column % 8; i < 8; ++i) DeviceOutput(ansi, ' ');
}

}  // namespace

void BootConsole(const MachineConfig& config) { ansi::Boot(config.ansiDriver); }

void CharOutput(uint8_t ch) {
    if (EnterScreenService()) {
        ServiceCall call;
        call.interrupt = 0x21;
        call.function = 0x02;
        call.ax = 0x0200 | ch;  // DOS hands the character back in AL
        call.dx = ch;
        call.cursor = Cursor0();
        NoteService(call);
    }
    const bool ansi = ansi::Installed();
    if (ch == '\t') {
        TabOutput(ansi);
    } else {
        DeviceOutput(ansi, ch);
    }
    LeaveScreenService();
}

void StringOutput(const char* text) {
    if (EnterScreenService()) {
        ServiceCall call;
        call.interrupt = 0x21;
        call.function = 0x09;
        call.ax = 0x0924;  // AL = "$" on return
        call.cursor = Cursor0();
        call.text = text;
        NoteService(call);
    }
    // The driver takes the text between tabs in one go.
    const bool ansi = ansi::Installed();
    for (const char* p = text;; ++p) {
        const char* run = p;
        while (*p && *p != '$' && *p != '\t') ++p;
        if (!ansi) {
            for (const char* q = run; q < p; ++q) TeletypeOut(uint8_t(*q));
        } else if (p > run) {
            ansi::Output(run, size_t(p - run));
        }
        if (*p != '\t') break;
        TabOutput(ansi);
    }
    LeaveScreenService();
}

}  // namespace platform::dos
