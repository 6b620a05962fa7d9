#pragma once
// Writing TESTRESU.LTS and its companion TESTRESU.CSV at exit so that nothing is ever
// lost: each new file is complete on disk under a temporary name before it takes the
// old one's place in one step, the old ones become the backups TESTRESU.BAK and
// TESTRESU.CBK the same way, and a TESTRESU.LTS that is not the one the table was read
// from (another program's version, or one another copy of this program saved since) is
// first kept under a name of its own that no later save touches.
//
// Where TESTRESU.LTS is a link, everything happens beside the file it links to, so the
// link stays and the linked file is the one updated.
#include <string>

namespace results {

// The temporary names: the new result file and companion, and the new backups while
// they take the old backups' places.
constexpr const char* SaveTempFile = "TESTRESU.$$$";
constexpr const char* CompanionTempFile = "TESTRESU.C$$";
constexpr const char* BackupTempFile = "TESTRESU.BA$";
constexpr const char* CompanionBackupTempFile = "TESTRESU.CB$";
constexpr const char* CompanionBackupFile = "TESTRESU.CBK";

// What TESTRESU.LTS held when the table was read from it.
struct LoadedResultFile {
    bool existed = false;
    // The table and the kept tail hold all of it: an empty file, or one of ours within
    // the size the table and the tail can hold. Anything else is kept aside at the save.
    bool keptWhole = true;
    std::string bytes;  // what was read, within the bound of reading
};

enum class SaveResult {
    Saved,
    CannotOpen,   // read-only, not a regular file, or the new file could not be created
    WriteFailed,  // the disk refused a write, a flush or a rename: the old files stand
};

struct SaveReport {
    SaveResult result = SaveResult::Saved;
    // Where the file that was not the table's went (its name, beside the result file);
    // empty when there was none.
    std::string keptAs;
    bool keptBecauseChanged = false;  // changed on disk since loaded, not unknown
};

// Saves `resultBytes` as TESTRESU.LTS and `companionText` as TESTRESU.CSV.
SaveReport SaveResultFiles(const std::string& resultBytes, const std::string& companionText,
                           const LoadedResultFile& loaded, size_t readLimit);

}  // namespace results
