#pragma once
// DOS files by handle (INT 21h 3Ch-43h, 56h, 5Bh, 68h) on host files; names reach the
// host as dos_paths.h resolves them, one name at a time, and a host link is followed only
// where the kernel's rule for links in shared directories would follow it (FindOnHost):
// every service acts on what it checked, never on a name looked up again.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::dos {

constexpr uint16_t ErrInvalidFunction = 1;
constexpr uint16_t ErrFileNotFound = 2;
constexpr uint16_t ErrPathNotFound = 3;
constexpr uint16_t ErrTooManyFiles = 4;
constexpr uint16_t ErrAccessDenied = 5;
constexpr uint16_t ErrBadHandle = 6;
constexpr uint16_t ErrWriteFault = 0x1D;
constexpr uint16_t ErrLockViolation = 0x21;
constexpr uint16_t ErrFileExists = 0x50;

constexpr uint8_t OpenRead = 0, OpenWrite = 1, OpenReadWrite = 2;
constexpr uint16_t AttrReadOnly = 0x01;
constexpr uint16_t AttrDirectory = 0x10;
constexpr uint16_t AttrArchive = 0x20;
// Not a file at all: a FIFO, a device or a socket on the host.
constexpr uint16_t AttrDevice = 0x40;

// 3Dh. Only regular files open, and the open never waits: a FIFO or a device behind the
// name would block a read (or never end one), so it is refused as access denied.
uint16_t Open(const char* name, uint8_t mode, uint16_t* handle);
uint16_t Create(const char* name, uint16_t attributes, uint16_t* handle);  // 3Ch
uint16_t CreateNew(const char* name, uint16_t attributes,
                   uint16_t* handle);  // 5Bh: fails if it exists, also as a link
// 5Bh for a file that is to take the place of `like`, or to hold what it holds: the new
// file has its mode, and its owner and group where this process may set them, so it is
// never open to more users than `like` (open to none but this process until then). A
// `like` that is missing gives a plain new file.
uint16_t CreateNewLike(const char* name, const char* like, uint16_t* handle);
uint16_t Read(uint16_t handle, void* buffer, uint16_t count, uint16_t* got);  // 3Fh
// 40h: fewer bytes written than asked means the disk is full.
uint16_t Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* written);
uint16_t Seek(uint16_t handle, int32_t offset, uint8_t whence, uint32_t* position);  // 42h
uint16_t Commit(uint16_t handle);  // 68h: flush to the disk
uint16_t Close(uint16_t handle);   // 3Eh
// 41h. A host link is removed itself, whatever it points to.
uint16_t Delete(const char* name);
uint16_t Rename(const char* from, const char* to);  // 56h
// Two file-system services of the host beneath DOS, for saving without a moment in
// which a file is missing: a second name for an existing file (a copy where the host
// has no links), and a rename that replaces its target in one step, made durable (an
// error when the directory could not be flushed, though the rename happened).
uint16_t LinkFile(const char* existing, const char* name);
uint16_t RenameReplacing(const char* from, const char* to);
bool AtEnd(uint16_t handle);  // the runtime's eof(): position at or past the length
uint16_t GetAttributes(const char* name, uint16_t* attributes);  // 43h, 00h
// 43h, 01h: only the read-only bit means anything here. Refused for anything but a
// regular file, so a link is never followed to change another file.
uint16_t SetAttributes(const char* name, uint16_t attributes);
// 5Ch, 00h, for the whole file: this handle's alone until it is closed, against every
// other handle on it, of this program or of another. While another holds it, waits on
// the machine's clock until one holder has kept it `waitMs` without handing it on, then
// gives ErrLockViolation: each handle that takes the lock leaves a mark of its own in
// the file (where it may write there), so a lock that changes hands often is not one
// held too long. The host's whole-file locks, or where it refuses them (an NFS mount
// without its lock manager) its record locks, which need the file open for writing.
// ErrInvalidFunction where the host takes no lock on the file at all (as DOS without
// SHARE).
struct LockWait {
    int handovers = 0;      // how often the lock changed hands meanwhile
    uint32_t waitedMs = 0;  // how long the call waited in all
};
uint16_t LockFile(uint16_t handle, uint32_t waitMs, LockWait* wait = nullptr);
// 4Eh/4Fh with "*.*": every name in a directory ("" is the current one), without "." and
// "..".
uint16_t ListDirectory(const char* dir, std::vector<std::string>* names);
// A text no other program running at this moment has (the host's process id): for names
// of this program's own temporary files.
std::string ProgramTag();

// The save at exit is never cut short: while it is held, a hang-up, terminate or
// interrupt signal waits, and the first to come is acted on when the hold ends (the
// program then ends as that signal ends it). Holds nest.
void HoldEndSignals();
void ReleaseEndSignals();
// For the handler of those signals, async-signal-safe: true when `sig` came during a
// hold and waits for its end.
bool PutOffEndSignal(int sig);

// 60h: the fully qualified name. Host links are followed to the file they name (which
// need not exist yet), so what is saved under a linked name reaches the linked file;
// a link the rule does not follow is named itself.
std::string TrueName(const char* name);
// The link on the way to `name` that the rule for links does not follow (its whole
// path), or "" when there is none: for messages, as every service refuses it anyway.
std::string LinkNotFollowed(const char* name);

// The steps by which a file is written, each of which can be made to fail in turn (a
// machine that shows what the program does when the disk fails it).
enum class FileStep { Create, Write, Commit, Close, Link, Rename, DirectoryFlush, Count };
// The nth call of `step` from now on (1 = the next) fails as the disk would make it fail:
// a write stops half-way, the others report an error (a failed close still closes, a
// failed directory flush comes after its rename); 0 turns it off.
void FailFileStep(FileStep step, int nth);
int FileStepCalls(FileStep step);  // calls since the last reset
void ResetFileFaults();

}  // namespace platform::dos
