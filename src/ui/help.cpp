#include "ui/help.h"

#include <cstring>
#include <string>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/data_files.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace ui {
namespace {

constexpr Rect HelpWindow{2, 1, 76, 22};

using platform::dos::Stream;

constexpr int LineBuffer = 80;  // lines are read with at most 79 characters
// Columns 5 to 75: what is longer would run over the window's frame and stay on the
// screen after the window closes. The title fits between its ╡ and ╞ likewise.
constexpr size_t PageWidth = 71;

void FitPage(char* line) {
    if (std::strlen(line) > PageWidth) line[PageWidth] = 0;
}

// Reads one line and drops its line end; false at the end of the file. What a line has
// beyond the buffer is passed over: it is never a line of its own.
bool ReadTextLine(Stream* s, char* line) {
    if (!platform::dos::ReadLine(s, line, LineBuffer)) return false;
    size_t n = std::strlen(line);
    char rest[LineBuffer];
    for (bool ended = n > 0 && line[n - 1] == '\n'; !ended;) {
        if (!platform::dos::ReadLine(s, rest, LineBuffer)) break;
        const size_t r = std::strlen(rest);
        ended = r > 0 && rest[r - 1] == '\n';
    }
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
    return true;
}

void Message(const char* text) { MessageBox(10, 12, text); }

// Where the viewer reads a help file: looked up on every open, as the files may be
// changed while the program runs.
std::string HelpFilePath(const char* name) { return platform::FindDataFile(name); }

// Read-only: the viewer never writes, and a write-protected help file is still read.
Stream* OpenHelpFile(const char* name) {
    return platform::dos::OpenStream(HelpFilePath(name).c_str(), "r");
}

void ShowPage() {
    if (!CurrentHelpTopic || !*CurrentHelpTopic) return Message("No Help Available Here");

    Stream* help = OpenHelpFile(HelpFileName);
    if (!help) return Message("Help File ZEMTOVA.HLP Not Found!");
    platform::dos::CloseStream(help);

    Stream* index = OpenHelpFile(HelpIndexName);
    if (!index) return Message("Help Index File ZEMTOVA.IND Not Found!");
    char line[LineBuffer];
    bool found = false;
    while (ReadTextLine(index, line)) {
        if (std::strcmp(line, CurrentHelpTopic) == 0) {
            found = true;
            break;
        }
    }
    if (!found) {
        platform::dos::CloseStream(index);
        return Message("No Help Available Here");
    }
    unsigned long offset = 0;
    bool haveNumber = platform::dos::ReadUnsigned(index, &offset);
    platform::dos::CloseStream(index);
    if (!haveNumber) return Message("Index File ZEMTOVA.IND Is Corrupted");

    help = OpenHelpFile(HelpFileName);
    if (!help) return Message("Help File ZEMTOVA.HLP Not Found!");
    // An offset that leads to no line of the help file (past its end, the file empty or
    // cut short since the index was made) would open an empty, untitled window.
    char title[LineBuffer] = "";
    if (platform::dos::SeekStream(help, long(offset)) != 0 || !ReadTextLine(help, title)) {
        platform::dos::CloseStream(help);
        return Message("Index File ZEMTOVA.IND Is Corrupted");
    }
    FitPage(title);

    const uint8_t colour = uint8_t(ColourScheme.HelpColour);
    PushCursor();
    OpenWindow(HelpWindow, title, colour);
    // A page never reaches past the prompt row; what a longer topic has there is not read.
    for (int row = 3; row <= 20 && ReadTextLine(help, line); ++row) {
        if (std::strcmp(line, "***") == 0) break;
        FitPage(line);
        SetCursorPos(5, row);
        PutString(line, colour);
    }
    platform::dos::CloseStream(help);
    SetCursorPos(5, 21);
    PutString(PressSpaceText, Blinking(colour));
    // The viewer reads the BIOS directly: F1 and every other key but Space do nothing.
    DiscardTypeAhead();
    while (CharOf(platform::bios::ReadKey()) != ' ') {
    }
    CloseWindow(HelpWindow);
    PopCursor();
}

}  // namespace

bool IsHelpFile(const char* name) {
    // The ones found, and the names in the current directory even where there is none:
    // a file written there would be found first from then on.
    for (const char* help : {HelpFileName, HelpIndexName})
        if (platform::dos::SameFile(name, help) ||
            platform::dos::SameFile(name, HelpFilePath(help).c_str()))
            return true;
    return false;
}

void ShowHelp() {
    // A copy per call: F1 in one of the viewer's own message boxes comes back here.
    RegionStoreCopy saved;
    CopyRegionStore(saved);
    ShowPage();
    RestoreRegionStore(saved);
}

}  // namespace ui
