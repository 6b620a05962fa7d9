#pragma once
// The test machine: the model PC booted from a test config, with scripted keys, the
// virtual clock and a fresh temporary directory as the current directory. No terminal.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/program.h"
#include "bench/sequencer.h"
#include "platform/bios/key_codes.h"
#include "platform/board/machine.h"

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

// Tests that the machine measures with an operation of the test's own instead of the
// program's (bench::DispatchTable()), from its Boot to the next.
struct Measure {
    core::TestId test;
    bench::TestOperation operation;
};
using Measures = std::vector<Measure>;
// Every test measured by `run`, with its TestId as the argument.
Measures MeasureAllWith(core::TestResult (*run)(int test));

// Boots a fresh machine and resets the program's global state; the current directory
// becomes a new empty temporary directory.
void Boot(const platform::MachineConfig& config = TestConfig(), const Measures& measures = {});
// Boot, then the screen set up as start-up sets it (InitScreen): where a test of a page,
// a menu or a dialogue begins.
void BootScreen(const platform::MachineConfig& config = TestConfig(),
                const Measures& measures = {});
const std::string& TempDir();

// What the program keeps from start-up to the end (app::RunProgram's session), for the
// menus and screens a test calls: fresh at each Boot.
app::Session& Session();
core::Run& ThisRun();               // Session().run
results::EntryTable& Table();       // Session().table
results::ResultChoices& Choices();  // Session().choices
void CopyHelpFiles();               // ZEMTOVA.HLP and ZEMTOVA.IND from the build into TempDir()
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
void KeyThenTypeAhead(uint16_t key, const std::vector<uint16_t>& ahead);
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

// What the machine was asked to do, in order: the program's BIOS video, time-of-day and
// DOS console calls (not those a service makes on its way), and what the terminal
// would have been asked to do: show the screen (at once or paced) and drain its output.
struct MachineEvent {
    enum Kind { Service, Present, Drain } kind = Service;
    platform::ServiceCall call;  // Service; its text is kept in `text`, not here
    std::string text;            // INT 21h 09h: up to the "$"
    bool now = false;            // Present: at once
};
const std::vector<MachineEvent>& Events();
void ClearEvents();

// Screen: the text buffer of the current video mode.
uint8_t CharAt(int column, int row);
uint8_t AttrAt(int column, int row);
std::string RowText(int row);                                    // UTF-8, all 80 columns
std::string RowText(int row, int column, int length);            // UTF-8
std::string RowBytes(int row, int column = 0, int length = 80);  // code page 437
std::string ScreenDump();                                        // 25 rows, UTF-8, '\n' between
std::vector<uint8_t> ScreenCells();                              // 4000 bytes of the buffer
bool ScreenContains(const std::string& utf8);

}  // namespace testmachine

// Key words of a US keyboard for scripts: the platform's names (key::Esc, key::Char('a'),
// key::Digit(1)...), and a whole text typed key by key.
namespace key {
using namespace platform::keys;
std::vector<uint16_t> Text(const std::string& s);
}  // namespace key
