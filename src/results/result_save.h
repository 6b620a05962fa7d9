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
// updated where it links to in the same way.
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

// How long a save waits for another copy's save to end before it keeps its table under
// a name of its own.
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
    NotWritten,   // the caller found nothing to write once it had the lock
    CannotOpen,   // read-only, not a regular file, or the new file could not be created
    WriteFailed,  // the disk refused a write, a flush or a rename: the old files stand
    InUse,        // another copy held the lock too long: the table went to `savedAs`
    NoLock,       // TESTRESU.LCK is no file to lock: the table went to `savedAs`
};

// Why the companion was not written; the result file was saved all the same, and the
// companion stays as it was.
enum class CompanionFault { None, ReadOnly, NotAFile, CannotCreate, NoRoom, CannotWrite };

struct SaveReport {
    SaveResult result = SaveResult::Saved;
    // Where the file that was not the table's went (its name, beside the result file);
    // empty when there was none.
    std::string keptAs;
    bool keptBecauseChanged = false;  // changed on disk since loaded, not unknown
    // A damaged companion, or one changed since loaded, kept alone (TESTR001.CSV).
    std::string companionKeptAs;
    bool companionKeptBecauseChanged = false;  // not damaged
    CompanionFault companion = CompanionFault::None;
    std::string companionName;  // TESTRESU.CSV (or the linked file's), for messages
    std::string savedAs;        // InUse, NoLock: the table's own numbered name
};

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
// once when another copy holds the lock, before the wait for it.
SaveReport SaveResultFiles(const char* resultFile, const SaveContentsSource& contents,
                           size_t readLimit, void (*waiting)() = nullptr);

// True for every file the save writes or keeps, judged by what the name stands for (its
// links followed, its case ignored), not by its spelling: the result file and its
// companion, their backups, the lock, the versions kept aside and the temporary files,
// whether they exist yet or not.
bool IsSaveFile(const char* name);

}  // namespace results
