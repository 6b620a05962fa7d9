#pragma once
// Writing TESTRESU.LTS and its companion TESTRESU.CSV at exit so that nothing is ever
// lost: each new file is complete on disk under a temporary name of this program's own
// before it takes the old one's place in one step, the old ones become the backups
// TESTRESU.BAK and TESTRESU.CBK the same way, and a TESTRESU.LTS that is not the one the
// table was read from (another program's version, or one another copy of this program
// saved since) is first kept under a name of its own that no later save touches.
//
// The whole save runs under a lock on TESTRESU.LCK, so two copies of the program saving
// in one directory take turns; the second then finds the first one's file and keeps it.
// The result file's own step is the last: until it is taken, the old result file stands,
// with the old companion or the new one, and the old companion is then the backup.
//
// Where TESTRESU.LTS is a link, everything happens beside the file it links to, so the
// link stays and the linked file is the one updated; a companion that is a link is
// updated where it links to in the same way. Another user's link in a shared directory
// is never followed (as the kernel's rule for such links has it): nothing is written,
// kept or locked through it, and the report names it.
//
// Each file a save writes in the place of another (the result file, the companion, the
// versions kept aside, the table under a numbered name) has that file's mode, and its
// owner and group where the program may set them, never a wider one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace results {

constexpr const char* CompanionBackupFile = "TESTRESU.CBK";
constexpr const char* ResultLockFile = "TESTRESU.LCK";
// The temporary files: the new result file and companion, and the new backups while they
// take the old backups' places. Each of these names is followed by a dot and a tag of
// this program's own (dos::ProgramTag), so no other copy writes the same name; the names
// alone are what a save of an older version of the program left.
constexpr const char* SaveTempFile = "TESTRESU.$$$";
constexpr const char* CompanionTempFile = "TESTRESU.C$$";
constexpr const char* BackupTempFile = "TESTRESU.BA$";
constexpr const char* CompanionBackupTempFile = "TESTRESU.CB$";

// How long a save waits for another copy that keeps the lock without handing it on
// before it keeps its table under a name of its own. Copies that take turns, however
// many and however slow each, reset the wait at every hand-over.
constexpr uint32_t LockWaitMs = 10000;

// What TESTRESU.LTS and its companion held when the table was read from them.
struct LoadedResultFile {
    bool existed = false;
    // The table and the kept tail hold all of it: an empty file, or one of ours within
    // the size the table and the tail can hold. Anything else is kept aside at the save.
    bool keptWhole = true;
    std::string bytes;  // what was read, within the bound of reading
    bool companionExisted = false;
    std::string companionBytes;
    bool companionDamaged = false;  // kept aside before the save replaces it
};

enum class SaveResult {
    Saved,
    NotWritten,       // the caller found nothing to write once it had the lock
    CannotOpen,       // read-only, not a regular file, or the new file could not be created
    WriteFailed,      // the disk refused a write, a flush or a rename: the old files stand
    InUse,            // another copy held the lock too long: the table went to `savedAs`
    NoLock,           // TESTRESU.LCK is no file to lock: the table went to `savedAs`
    LocksRefused,     // the host takes no lock on it at all: the table went to `savedAs`
    LinkNotFollowed,  // the result file is another user's link: nothing was written
};

// Why the companion was not written; the result file was saved all the same, and the
// companion stays as it was.
enum class CompanionFault {
    None,
    ReadOnly,
    NotAFile,
    CannotCreate,
    NoRoom,
    CannotWrite,
    LinkNotFollowed,  // another user's link: `companionLink`
};

// The paths in a report are whole paths (ShownPath gives them as messages show them).
struct SaveReport {
    SaveResult result = SaveResult::Saved;
    // Where the file that was not the table's went, beside the result file; empty when
    // there was none.
    std::string keptAs;
    bool keptBecauseChanged = false;  // changed on disk since loaded, not unknown
    // A damaged companion, or one changed since loaded, kept alone (TESTR001.CSV).
    std::string companionKeptAs;
    bool companionKeptBecauseChanged = false;  // not damaged
    CompanionFault companion = CompanionFault::None;
    std::string companionName;  // TESTRESU.CSV (or the linked file's), for messages
    std::string savedAs;        // InUse, NoLock, LocksRefused: the table's numbered name
    // Another user's link that was not followed: the result file (LinkNotFollowed) or
    // the lock (NoLock); the companion's (CompanionFault::LinkNotFollowed).
    std::string linkNotFollowed, companionLink;
    // While this save waited for the lock: how often it changed hands, and for how long.
    int lockHandovers = 0;
    uint32_t lockWaitedMs = 0;
};

// A file's place as messages give it: from the current directory where it lies within
// it (TESTR001.LTS, shared/lab001.lts), else its whole path.
std::string ShownPath(const std::string& path);

// What a save writes: the result file's bytes, the companion's text, and what the two
// files held when the table was read from them.
struct SaveContents {
    std::string resultBytes, companionText;
    LoadedResultFile loaded;
};
// Fills in what to write; false when there is nothing to write after all.
using SaveContentsSource = std::function<bool(SaveContents*)>;

// Saves the result file `resultFile` (TESTRESU.LTS, or another named on the command
// line) and its companion. `contents` is asked for what to write once the lock is held,
// so that a caller may read the files afresh under it and change them there; where the
// lock cannot be had, before the table goes to its numbered name. `waiting` is called
// once when another copy holds the lock, before the wait for it. Hang-up, terminate and
// interrupt signals wait from the start, the wait for the lock included, to the end.
SaveReport SaveResultFiles(const char* resultFile, const SaveContentsSource& contents,
                           size_t readLimit, void (*waiting)() = nullptr);

// True for every file the save writes or keeps, judged by what the name stands for (its
// links followed, its case ignored), not by its spelling: the result file and its
// companion, their backups, the lock, the versions kept aside and the temporary files,
// whether they exist yet or not.
bool IsSaveFile(const char* name);

}  // namespace results
