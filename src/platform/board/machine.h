#pragma once
// The model PC's board: its configuration, and the few hooks that tie it
// to its surroundings (the host terminal, or whatever else shows it and gives its keys).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/board/bda.h"
#include "platform/board/cmos_config.h"
#include "platform/board/country_config.h"
#include "platform/board/cpu_config.h"
#include "platform/board/disk_config.h"
#include "platform/board/ems_config.h"
#include "platform/board/memory.h"
#include "platform/board/mouse_config.h"
#include "platform/board/printer_config.h"
#include "platform/board/rom_config.h"
#include "platform/board/serial_config.h"
#include "platform/board/speaker_config.h"
#include "platform/board/timer_config.h"
#include "platform/board/video_adapter_config.h"

namespace platform {

struct MachineConfig {
    uint8_t modelByte = 0xFC;      // F000:FFFE
    uint8_t submodelByte = 0x01;   // F000:FFFD, beside it
    char romDate[9] = "06/10/85";  // F000:FFF5, mm/dd/yy
    // INT 11h: bit 1 coprocessor, bits 4-5 initial video mode (10b colour 80, 11b mono),
    // bits 9-11 serial ports, bits 14-15 printers; bit 0 and 6-7 diskette drives.
    uint16_t equipmentWord = 0x0022;
    uint16_t baseMemoryKb = 640;         // INT 12h
    uint8_t startVideoMode = 3;          // mode in force when the program starts
    uint8_t dosMajor = 5, dosMinor = 0;  // INT 21h 30h
    // An ANSI console driver loaded as DOS's console device: it interprets the cursor
    // sequences of console output. Without it DOS prints their characters.
    bool ansiDriver = false;
    uint16_t programParagraphs = 0x2000;  // the program's own block (PSP, code, data)
    uint16_t environmentParagraphs = 0x10;

    CpuConfig cpu;
    TimerConfig timer;
    EmsConfig ems;
    RomConfig rom;
    CmosConfig cmos;
    VideoAdapterConfig video;
    MouseConfig mouse;
    CountryConfig country;
    PortsConfig ports;
    SpeakerConfig speaker;
    PrinterConfig printer;
    DiskConfig disks;  // the fixed disks: their number is what the BIOS counts
    // Searched after the current directory for the help files (FindDataFile).
    std::vector<std::string> dataDirectories;
};

// The config the machine was booted from.
const MachineConfig& Config();
// The board's part of a boot (platform/boot/boot.h boots the rest): keeps the config,
// clears memory and the port table, and forgets the screen services' state.
void BootBoard(const MachineConfig& config);

// A call of a BIOS video, time-of-day or DOS console service as the program made it,
// for whoever watches the machine (a log of the calls, say): the registers as the
// call had them on the PC, page 0's cursor when it was made, and for INT 21h 09h the
// text up to its "$" (valid during the notice only).
struct ServiceCall {
    uint8_t interrupt = 0;  // 10h, 1Ah or 21h
    uint8_t function = 0;   // AH
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t cursor = 0;
    const char* text = nullptr;
};

// What lies around the model PC.
struct Surroundings {
    bool (*peekKey)(uint16_t* key) = nullptr;  // a key is waiting (left in place)
    // A key is waiting that was typed before the screen now shown reached the user;
    // unset: every waiting key counts.
    bool (*typedAhead)() = nullptr;
    uint16_t (*readKey)() = nullptr;      // next key, waiting for it
    void (*present)(bool now) = nullptr;  // show the video buffer
    void (*drain)() = nullptr;            // wait until the terminal has taken it all
    void (*serviceCalled)(const ServiceCall& call) = nullptr;
    // Ends the program and does not return (an attribute cannot say so of a pointer).
    void (*exit)(int status, const char* message) = nullptr;
};
void SetSurroundings(const Surroundings& s);
const Surroundings& GetSurroundings();

// Shows the screen as it is now; the front-end sends only changed cells. BIOS video
// services call it on return, paced to the terminal's frame rate; `now` (key waits,
// a status row before long work) sends at once.
void ShowScreen(bool now = false);

// The screen-output tests measure the time until the terminal has what they wrote.
// Between Begin and End every BIOS video and DOS console service hands its change to the
// terminal before it returns (no pacing); Begin first sends what pacing held back, so
// that it is not timed. DrainOutput waits until the terminal has taken everything.
void BeginUnpacedOutput();
void EndUnpacedOutput();
inline bool UnpacedOutput();
void DrainOutput();

// For the services themselves. A screen service (BIOS video, DOS console) brackets its
// work with Enter and Leave: the program's own call is noted to the surroundings, calls
// that a service makes on its way (DOS through the console driver into the BIOS) are
// part of it, and the outermost shows the screen as it returns (not one that only reads).
// Enter says whether the call is to be noted: the service then gathers its registers
// and notes it (NoteService, which only notes).
// Inline: the screen-output tests make ten thousand calls in a row, and a call that
// nobody watches need not even have its registers gathered.
[[nodiscard]] inline bool EnterScreenService();
inline void LeaveScreenService(bool show = true);
void NoteService(const ServiceCall& call);

// The cursor of page 0 as a screen shows it: its position (row high, column low), or
// HiddenCursor where it is switched off (bit 5 of the start line) or lies beyond the
// 80 x 25 screen.
constexpr uint16_t HiddenCursor = 0xFFFF;
inline uint16_t ShownCursor();
// What a screen shows besides the text buffer: the video mode, the columns and the cursor
// as shown, as one number.
inline uint64_t DisplayState();
// The surroundings tell, as they show the screen, whether it now stands on the terminal
// as it is (every marked text row taken, the display state as now). While output is
// unpaced, a service that leaves it so (no text row written, the same display state)
// has nothing to hand them and does not call ShowScreen. Any other showing forgets it.
inline void NoteScreenShown(bool asIs);

namespace detail {
extern bool Unpaced;      // between BeginUnpacedOutput and EndUnpacedOutput
extern int ServiceDepth;  // screen services running, the program's own outermost
extern void (*ServiceWatcher)(const ServiceCall& call);  // Surroundings::serviceCalled
// DisplayState() as the surroundings last said they showed it as it is, or NothingShown.
constexpr uint64_t NothingShown = ~uint64_t(0);
extern uint64_t Shown;
inline const uint8_t* BiosData() { return mem::detail::Memory + (uint32_t(bda::Segment) << 4); }
}  // namespace detail
inline bool UnpacedOutput() { return detail::Unpaced; }
inline uint16_t ShownCursor() {
    const uint8_t* data = detail::BiosData();
    const uint8_t row = data[bda::CursorPos0 + 1], column = data[bda::CursorPos0];
    if ((data[bda::CursorShape + 1] & 0x20) || row >= 25 || column >= 80) return HiddenCursor;
    return uint16_t(row << 8 | column);
}
inline uint64_t DisplayState() {
    const uint8_t* data = detail::BiosData();
    return uint64_t(data[bda::VideoMode]) << 32 |
           uint64_t(data[bda::ScreenColumns] | data[bda::ScreenColumns + 1] << 8) << 16 |
           ShownCursor();
}
inline void NoteScreenShown(bool asIs) {
    detail::Shown = asIs ? DisplayState() : detail::NothingShown;
}
inline bool EnterScreenService() { return detail::ServiceDepth++ == 0 && detail::ServiceWatcher; }
inline void LeaveScreenService(bool show) {
    if (--detail::ServiceDepth != 0 || !show) return;
    if (detail::Unpaced && !mem::TextRowsMarked() && detail::Shown == DisplayState()) return;
    ShowScreen();
}

// Program end with an exit status. The terminal is given back first; the message,
// if any, then goes to standard error.
[[noreturn]] void ExitProgram(int status, const char* stderrMessage = nullptr);

}  // namespace platform
