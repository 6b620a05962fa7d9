#include "tests/support/test_machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/board/bda.h"
#include "platform/board/clock.h"
#include "platform/board/cp437.h"
#include "platform/board/memory.h"
#include "platform/boot/boot.h"
#include "tests/support/reset_all.h"
#include "ui/screen.h"

namespace testmachine {
namespace {

struct ScriptedKey {
    uint16_t key;
    std::vector<uint16_t> ahead;
};
std::deque<ScriptedKey> Script;
std::deque<uint16_t> Buffer;  // keys waiting in the BIOS buffer
int Reads = 0;
std::string Dir;
std::vector<MachineEvent> Log;
std::unique_ptr<app::Session> Program;

// Sees only the buffer, so a loop that merely polls never gets a scripted key.
bool PeekKey(uint16_t* k) {
    if (Buffer.empty()) return false;
    *k = Buffer.front();
    return true;
}

// Buffered keys come before the script. With F1 scripted to leave Space behind and Enter scripted
// next, three reads give F1, Space, Enter. A read that finds neither still counts in Reads.
uint16_t ReadKey() {
    ++Reads;
    if (!Buffer.empty()) {
        uint16_t k = Buffer.front();
        Buffer.pop_front();
        return k;
    }
    if (Script.empty()) throw KeysExhausted{};
    ScriptedKey k = Script.front();
    Script.pop_front();
    Buffer.insert(Buffer.end(), k.ahead.begin(), k.ahead.end());
    return k.key;
}

// Throws in place of ending the process, so control never goes back to the caller and the test can
// catch the status.
[[noreturn]] void Exit(int status, const char* message) {
    throw ProgramEnded{status, message ? message : ""};
}

void Present(bool now) {
    MachineEvent e;
    e.kind = MachineEvent::Present;
    e.now = now;
    Log.push_back(std::move(e));
}

void Drain() {
    MachineEvent e;
    e.kind = MachineEvent::Drain;
    Log.push_back(std::move(e));
}

void ServiceCalled(const platform::ServiceCall& call) {
    MachineEvent e;
    e.call = call;
    // Copies the text up to the "$", or all of it if there is none; the pointer is then cleared
    // because the log outlives the call.
    if (call.text) e.text.assign(call.text, std::strcspn(call.text, "$"));
    e.call.text = nullptr;
    Log.push_back(std::move(e));
}

// The operations of a Boot given some of the test's own: the sequencer measures with
// them until the next Boot.
bench::OperationTable Operations;

// Mode 7 is the monochrome text mode with its buffer at B000. The mode is looked up on each call,
// so screen reads follow a mode change.
uint16_t Segment() {
    return platform::bda::GetByte(platform::bda::VideoMode) == 7 ? 0xB000 : 0xB800;
}

}  // namespace

platform::MachineConfig TestConfig() {
    platform::MachineConfig c;
    c.startVideoMode = 3;
    return c;
}

Measures MeasureAllWith(core::TestResult (*run)(int test)) {
    Measures all;
    for (core::TestId t = 0; t < core::TestCount; ++t) all.push_back({t, {run, t}});
    return all;
}

namespace {
// The current test's directory and all in it; the current directory moves out first.
void RemoveTempDir() {
    namespace fs = std::filesystem;
    if (Dir.empty()) return;
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    // Files made read-only by a test must not stop the clean-up.
    for (auto& e : fs::recursive_directory_iterator(Dir, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Dir, ec);
    Dir.clear();
}
}  // namespace

void Boot(const platform::MachineConfig& config, const Measures& measures) {
    namespace fs = std::filesystem;
    Script.clear();
    Buffer.clear();
    Reads = 0;
    Log.clear();
    platform::clock::UseVirtual(true);
    platform::Surroundings around;
    around.peekKey = PeekKey;  // every key in the buffer counts as typed ahead
    around.readKey = ReadKey;
    around.present = Present;
    around.drain = Drain;
    around.serviceCalled = ServiceCalled;
    around.exit = Exit;
    platform::SetSurroundings(around);
    RemoveTempDir();
    // The last test's directory goes when the test program ends.
    static const bool removedAtExit = std::atexit(RemoveTempDir) == 0;
    (void)removedAtExit;
    std::string templ = (fs::temp_directory_path() / "zemtova-test-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) std::abort();
    Dir = buf.data();
    fs::current_path(Dir);
    platform::Boot(config);
    ResetProgramState();
    Program = std::make_unique<app::Session>();
    if (!measures.empty()) {
        std::copy(std::begin(bench::DispatchTable()), std::end(bench::DispatchTable()), Operations);
        for (const Measure& m : measures) Operations[m.test] = m.operation;
        bench::MeasureWith(Operations);
    }
}

void BootScreen(const platform::MachineConfig& config, const Measures& measures) {
    testmachine::Boot(config, measures);
    ui::InitScreen();
}

const std::string& TempDir() { return Dir; }

app::Session& Session() {
    if (!Program) Program = std::make_unique<app::Session>();
    return *Program;
}
core::Run& ThisRun() { return Session().run; }
results::EntryTable& Table() { return Session().table; }
results::ResultChoices& Choices() { return Session().choices; }

const std::vector<MachineEvent>& Events() { return Log; }

void ClearEvents() { Log.clear(); }

void CopyHelpFiles() {
    namespace fs = std::filesystem;
    for (const char* f : {"ZEMTOVA.HLP", "ZEMTOVA.IND"})
        fs::copy_file(fs::path(ZEMTOVA_RUN_DIR) / f, fs::path(Dir) / f,
                      fs::copy_options::overwrite_existing);
}

void WriteFile(const std::string& name, const std::string& bytes) {
    // Replaces an existing file. A subdirectory in the name must exist already, or nothing is
    // written and no error shows.
    std::ofstream(Dir + "/" + name, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(Dir + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileExists(const std::string& name) {
    struct stat st {};
    // Follows links, so a link to nothing counts as missing, while a directory counts as present.
    return stat((Dir + "/" + name).c_str(), &st) == 0;
}

void Keys(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) Script.push_back({k, {}});
}
void Keys(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) Script.push_back({k, {}});
}
void KeyThenTypeAhead(uint16_t key, std::initializer_list<uint16_t> ahead) {
    Script.push_back({key, ahead});
}
void KeyThenTypeAhead(uint16_t key, const std::vector<uint16_t>& ahead) {
    Script.push_back({key, ahead});
}
void TypeAhead(uint16_t k) { Buffer.push_back(k); }
size_t KeysLeft() { return Script.size(); }
int KeyReads() { return Reads; }

uint8_t CharAt(int column, int row) {
    // A cell is two bytes, character then attribute: column 5 of row 3 is at (3 * 80 + 5) * 2 =
    // 490, its attribute at 491.
    return platform::mem::ReadByte(Segment(), uint16_t((row * 80 + column) * 2));
}

uint8_t AttrAt(int column, int row) {
    return platform::mem::ReadByte(Segment(), uint16_t((row * 80 + column) * 2 + 1));
}

std::string RowBytes(int row, int column, int length) {
    std::string s;
    // Stops at the right edge: a length of 20 from column 70 gives 10 bytes.
    for (int c = column; c < column + length && c < 80; ++c) s += char(CharAt(c, row));
    return s;
}

std::string RowText(int row, int column, int length) {
    std::string bytes = RowBytes(row, column, length);
    // A zero cell shows as a blank.
    for (char& b : bytes)
        if (b == 0) b = ' ';
    // In UTF-8 a frame character takes three bytes, so positions in the result are not columns.
    return platform::Cp437ToUtf8(bytes);
}

std::string RowText(int row) { return RowText(row, 0, 80); }

std::string ScreenDump() {
    std::string s;
    for (int r = 0; r < 25; ++r) s += RowText(r) + "\n";
    return s;
}

std::vector<uint8_t> ScreenCells() {
    std::vector<uint8_t> cells(4000);
    platform::mem::CopyOut(Segment(), 0, cells.data(), cells.size());
    return cells;
}

bool ScreenContains(const std::string& utf8) {
    return ScreenDump().find(utf8) != std::string::npos;
}

}  // namespace testmachine

namespace key {

std::vector<uint16_t> Text(const std::string& s) {
    std::vector<uint16_t> out;
    for (char c : s) out.push_back(Char(c));
    return out;
}

}  // namespace key
