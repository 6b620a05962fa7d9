#pragma once
// The test machine: the model PC booted from a test config, with scripted keys, the
// virtual clock and a fresh temporary directory as the current directory. No terminal.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace testmachine {

// Thrown by the key service when the script has no key left for a wait.
struct KeysExhausted {};
// Thrown by program end (any exit status).
struct ProgramEnded {
    int status;
    std::string message;  // what would go to standard error
};

// A colour PC/AT with 640 KB, no fixed disks, DOS 5.
platform::MachineConfig TestConfig();

// Boots a fresh machine and resets the program's global state; the current directory
// becomes a new empty temporary directory.
void Boot(const platform::MachineConfig& config = TestConfig());
// Boot, then the screen set up as start-up sets it (InitScreen): where a test of a page,
// a menu or a dialogue begins.
void BootScreen(const platform::MachineConfig& config = TestConfig());
const std::string& TempDir();
void CopyHelpFiles();  // ZEMTOVA.HLP and ZEMTOVA.IND from the build into TempDir()
void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);  // "" when missing
bool FileExists(const std::string& name);

// Keys handed out one at a time, each when the program waits for a key.
void Keys(std::initializer_list<uint16_t> keys);
void Keys(const std::vector<uint16_t>& keys);
// A key already in the keyboard buffer when the program next looks (type-ahead).
void TypeAhead(uint16_t key);
// A scripted key that, once read, leaves `ahead` waiting in the buffer: keys typed
// while the program is busy with what that key started.
void KeyThenTypeAhead(uint16_t key, std::initializer_list<uint16_t> ahead);
size_t KeysLeft();
int KeyReads();  // how many keys the program has read since boot

// Runs f until it returns or the keys run out; true when it returned.
template <typename F>
bool Run(F f) {
    try {
        f();
        return true;
    } catch (const KeysExhausted&) {
        return false;
    }
}

// Screen: the text buffer of the current video mode.
uint8_t CharAt(int column, int row);
uint8_t AttrAt(int column, int row);
std::string RowText(int row);                              // UTF-8, all 80 columns
std::string RowText(int row, int column, int length);      // UTF-8
std::string RowBytes(int row, int column = 0, int length = 80);  // code page 437
std::string ScreenDump();                                  // 25 rows, UTF-8, '\n' between
std::vector<uint8_t> ScreenCells();                         // 4000 bytes of the buffer
bool ScreenContains(const std::string& utf8);

}  // namespace testmachine

// Key words of a US keyboard for scripts.
namespace key {
constexpr uint16_t Esc = 0x011B, Enter = 0x1C0D, Space = 0x3920, Backspace = 0x0E08, Tab = 0x0F09;
constexpr uint16_t F1 = 0x3B00, F2 = 0x3C00, F5 = 0x3F00, F6 = 0x4000, F7 = 0x4100, F10 = 0x4400;
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t PgUp = 0x4900, PgDn = 0x5100, Home = 0x4700, End = 0x4F00;
// Digit keys of the main row: 1-9 have scan codes 02h-0Ah, 0 has 0Bh.
constexpr uint16_t Digit(int d) { return uint16_t(((d == 0 ? 0x0B : d + 1) << 8) | ('0' + d)); }
// A printable character with the scan code of its key.
uint16_t Char(char c);
std::vector<uint16_t> Text(const std::string& s);
}  // namespace key
