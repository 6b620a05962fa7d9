#include "results/result_save.h"

#include <strings.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "results/companion_file.h"
#include "results/file_bytes.h"
#include "results/result_file.h"

namespace results {
namespace {

namespace dos = platform::dos;

std::string Extension(const std::string& dosName) { return dosName.substr(dosName.rfind('.') + 1); }

// A path's directory (with its slash) and its base name's stem and extension.
void Split(const std::string& path, std::string* dir, std::string* stem, std::string* extension) {
    const size_t slash = path.rfind('/');
    *dir = path.substr(0, slash + 1);
    const std::string base = path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    *stem = dot == std::string::npos ? base : base.substr(0, dot);
    *extension = dot == std::string::npos ? "" : base.substr(dot + 1);
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

const char* const TempNames[] = {SaveTempFile, CompanionTempFile, BackupTempFile,
                                 CompanionBackupTempFile};

// Every name of a save: beside the (linked) result file, and for the companion beside
// the file it links to.
struct SaveNames {
    std::string dir, stem, extension;
    std::string file, backup, lock;
    std::string companionName;  // beside the result file, as the user knows it
    std::string companion, companionDir, companionStem, companionBackup;
};

// False when the linked file's own extension is one of the save's: its other names
// would then be the file itself.
bool NamesFor(const std::string& trueName, SaveNames* n) {
    Split(trueName, &n->dir, &n->stem, &n->extension);
    for (const char* other :
         {BackupFile, CompanionFile, CompanionBackupFile, ResultLockFile, SaveTempFile,
          CompanionTempFile, BackupTempFile, CompanionBackupTempFile})
        if (strcasecmp(n->extension.c_str(), Extension(other).c_str()) == 0) return false;
    const auto named = [&](const char* like) { return n->dir + n->stem + "." + Extension(like); };
    n->file = trueName;
    n->backup = named(BackupFile);
    n->lock = named(ResultLockFile);
    n->companionName = named(CompanionFile);
    n->companion = CompanionOf(trueName.c_str());
    std::string extension;
    Split(n->companion, &n->companionDir, &n->companionStem, &extension);
    n->companionBackup = CompanionBackupOf(n->companion);
    return true;
}

// This program's own name for a temporary file of the save, e.g. TESTRESU.$$$.4711.
std::string TempPrefix(const std::string& dir, const std::string& stem, const char* like) {
    return dir + stem + "." + Extension(like) + "." + dos::ProgramTag();
}

// A temporary name of a save of `stem`, this program's or another's, or the plain one an
// older version of the program used.
bool IsTempName(const std::string& base, const std::string& stem) {
    if (base.size() < stem.size() + 4 ||
        strncasecmp(base.c_str(), stem.c_str(), stem.size()) != 0 || base[stem.size()] != '.')
        return false;
    const std::string rest = base.substr(stem.size() + 1);
    for (const char* temp : TempNames) {
        const std::string extension = Extension(temp);
        if (strncasecmp(rest.c_str(), extension.c_str(), extension.size()) != 0) continue;
        const std::string tag = rest.substr(extension.size());
        if (tag.empty()) return true;
        if (tag.size() > 1 && tag[0] == '.' &&
            tag.find_first_not_of("0123456789-", 1) == std::string::npos)
            return true;
    }
    return false;
}

// The numbered names of versions kept aside: the result file's first five characters and
// a number, with its extension (TESTR001.LTS) and with the companion's (TESTR001.CSV).
struct Numbered {
    std::string file, companion;
};

Numbered NumberedNames(const SaveNames& n, int k) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", k);
    const std::string base = n.stem.substr(0, 5) + number;
    const std::string extension = n.extension.substr(0, 3);
    return {n.dir + base + (extension.empty() ? "" : "." + extension), n.dir + base + ".CSV"};
}

bool IsNumberedName(const SaveNames& n, const std::string& base) {
    const std::string stem = n.stem.substr(0, 5);
    if (base.size() < stem.size() + 3 || strncasecmp(base.c_str(), stem.c_str(), stem.size()) != 0)
        return false;
    const std::string digits = base.substr(stem.size(), 3);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits == "000")
        return false;
    const std::string rest = base.substr(stem.size() + 3);
    const std::string extension = n.extension.substr(0, 3);
    return strcasecmp(rest.c_str(), extension.empty() ? "" : ("." + extension).c_str()) == 0 ||
           strcasecmp(rest.c_str(), ".CSV") == 0;
}

enum class FileState { Missing, Replaceable, ReadOnly, NotAFile };

// A file the save replaces must be a regular file the user has not made read-only.
FileState StateOf(const std::string& name) {
    uint16_t attributes = 0;
    const uint16_t error = dos::GetAttributes(name.c_str(), &attributes);
    if (error == dos::ErrFileNotFound || error == dos::ErrPathNotFound) return FileState::Missing;
    if (error != 0) return FileState::NotAFile;  // a link loop
    if (attributes & (dos::AttrDirectory | dos::AttrDevice)) return FileState::NotAFile;
    if (attributes & dos::AttrReadOnly) return FileState::ReadOnly;
    return FileState::Replaceable;
}

bool Exists(const std::string& name) {
    uint16_t attributes = 0;
    return dos::GetAttributes(name.c_str(), &attributes) == 0;
}

// A temporary or backup-to-be left by a save that never finished is the program's own,
// read-only or not. Only what cannot be removed (a directory) stays.
void RemoveOwnFile(const std::string& name) {
    if (dos::Delete(name.c_str()) == dos::ErrAccessDenied) {
        dos::SetAttributes(name.c_str(), 0);
        dos::Delete(name.c_str());
    }
}

// Under the lock, every temporary file of a save is one that never finished.
void RemoveStaleTemps(const std::string& dir, const std::string& stem) {
    std::vector<std::string> names;
    if (dos::ListDirectory(dir.c_str(), &names) != 0) return;
    for (const std::string& name : names)
        if (IsTempName(name, stem)) RemoveOwnFile(dir + name);
}

// The next of this program's names for a temporary file that is free: something may
// stand under the first (a directory, a file left by a program of the same tag).
std::string FreeTempName(const std::string& prefix, int k) {
    return k == 0 ? prefix : prefix + "-" + std::to_string(k);
}

enum class Written { Yes, CannotCreate, NoRoom, CannotWrite };

// The whole text under a temporary name of this program's own, flushed and closed, with
// the mode and owner of the file `like` whose place it is to take; nothing left behind
// when it fails.
Written WriteTemp(const std::string& prefix, const std::string& bytes, const std::string& like,
                  std::string* name) {
    uint16_t h = 0;
    uint16_t error = dos::ErrFileExists;
    for (int k = 0; k < 100 && error == dos::ErrFileExists; ++k) {
        *name = FreeTempName(prefix, k);
        error = dos::CreateNewLike(name->c_str(), like.c_str(), &h);
    }
    if (error != 0) {
        name->clear();
        return Written::CannotCreate;
    }
    Written w = WriteAllBytes(h, bytes.data(), bytes.size()) ? Written::Yes : Written::NoRoom;
    if (w == Written::Yes && dos::Commit(h) != 0) w = Written::CannotWrite;
    if (dos::Close(h) != 0 && w == Written::Yes) w = Written::CannotWrite;
    if (w != Written::Yes) {
        dos::Delete(name->c_str());
        name->clear();
    }
    return w;
}

// The old file becomes the backup in one step, through a second name for it: there is
// a valid backup at every moment. A backup that cannot be made is no reason to keep the
// new table from being saved: the table the user has now matters more than the last.
void MakeBackup(const std::string& file, const std::string& tempPrefix, const std::string& backup) {
    if (!Exists(file)) return;
    std::string temp;
    uint16_t error = dos::ErrAccessDenied;
    for (int k = 0; k < 100 && error == dos::ErrAccessDenied; ++k) {
        temp = FreeTempName(tempPrefix, k);
        error = Exists(temp) ? dos::ErrAccessDenied : dos::LinkFile(file.c_str(), temp.c_str());
    }
    if (error != 0) return;
    if (dos::RenameReplacing(temp.c_str(), backup.c_str()) != 0) dos::Delete(temp.c_str());
}

// Second names under the first number free for both a result file and a companion, e.g.
// TESTR001.LTS and TESTR001.CSV: for the result file (and its companion, if any), or for
// the companion alone. No save ever writes such a name.
bool KeepAside(const SaveNames& n, bool withFile, std::string* keptAs, std::string* keptPaths) {
    const bool withCompanion = Exists(n.companion);
    for (int k = 1; k <= 999; ++k) {
        const Numbered names = NumberedNames(n, k);
        if (Exists(names.file) || Exists(names.companion)) continue;
        // Taken meanwhile by a copy that saves its table under such a name: the next one.
        const auto taken = [](uint16_t e) {
            return e == dos::ErrFileExists || e == dos::ErrAccessDenied;
        };
        if (withFile) {
            const uint16_t e = dos::LinkFile(n.file.c_str(), names.file.c_str());
            if (taken(e)) continue;
            if (e != 0) return false;
            keptPaths[0] = names.file;
        }
        if (withCompanion) {
            const uint16_t e = dos::LinkFile(n.companion.c_str(), names.companion.c_str());
            if (e != 0) {
                if (withFile) {
                    dos::Delete(names.file.c_str());
                    keptPaths[0].clear();
                }
                if (taken(e)) continue;
                return false;
            }
            keptPaths[1] = names.companion;
        }
        *keptAs = withFile ? names.file : names.companion;
        return true;
    }
    return false;
}

// Whole, in place: for a file no one else writes (a numbered name, made here), open to
// no more users than `like`, whose contents it holds.
bool WriteNew(const std::string& name, const std::string& bytes, const std::string& like,
              uint16_t* error) {
    uint16_t h = 0;
    *error = dos::CreateNewLike(name.c_str(), like.c_str(), &h);
    if (*error != 0) return false;
    bool ok = WriteAllBytes(h, bytes.data(), bytes.size()) && dos::Commit(h) == 0;
    if (dos::Close(h) != 0) ok = false;
    if (!ok) dos::Delete(name.c_str());
    return ok;
}

// What a new companion is made like: the old one, or where there is none the result
// file, whose entries it holds.
std::string CompanionLike(const SaveNames& n) { return Exists(n.companion) ? n.companion : n.file; }

// The table under a numbered name of its own, when the result file cannot be had.
bool SaveUnderNumber(const SaveNames& n, const std::string& resultBytes,
                     const std::string& companionText, std::string* savedAs) {
    for (int k = 1; k <= 999; ++k) {
        const Numbered names = NumberedNames(n, k);
        if (Exists(names.file) || Exists(names.companion)) continue;
        uint16_t error = 0;
        if (!WriteNew(names.file, resultBytes, n.file, &error)) {
            if (error == dos::ErrFileExists) continue;
            return false;
        }
        WriteNew(names.companion, companionText, CompanionLike(n), &error);
        *savedAs = names.file;
        return true;
    }
    return false;
}

// TESTRESU.LCK, made when missing (open to those who may write the result file); it
// stays for the saves to come. Opened for writing where it may be, for record locks and
// the holder's mark. 0, else ErrAccessDenied for a name that is no file to lock, or
// ErrFileNotFound when it cannot be made.
uint16_t OpenLock(const SaveNames& n, uint16_t* h) {
    for (int tries = 0; tries < 2; ++tries) {
        uint16_t opened = dos::Open(n.lock.c_str(), dos::OpenReadWrite, h);
        if (opened == dos::ErrAccessDenied) opened = dos::Open(n.lock.c_str(), dos::OpenRead, h);
        if (opened != dos::ErrFileNotFound) return opened == 0 ? 0 : dos::ErrAccessDenied;
        const uint16_t made = dos::CreateNewLike(n.lock.c_str(), n.file.c_str(), h);
        if (made != dos::ErrFileExists) return made == 0 ? 0 : dos::ErrFileNotFound;
    }
    return dos::ErrAccessDenied;
}

struct EndSignalsHeld {
    EndSignalsHeld() { dos::HoldEndSignals(); }
    ~EndSignalsHeld() { dos::ReleaseEndSignals(); }
};

struct LockHeld {
    uint16_t handle = 0;
    bool open = false;
    ~LockHeld() {
        if (open) dos::Close(handle);
    }
};

}  // namespace

SaveReport SaveResultFiles(const char* resultFile, const SaveContentsSource& contents,
                           size_t readLimit, void (*waiting)()) {
    SaveReport report;
    const auto ending = [&report](SaveResult why) {
        report.result = why;
        return report;
    };
    // Another user's link leads nowhere: nothing is locked, written or kept through it.
    report.linkNotFollowed = dos::LinkNotFollowed(resultFile);
    if (!report.linkNotFollowed.empty()) return ending(SaveResult::LinkNotFollowed);
    SaveNames n;
    if (!NamesFor(dos::TrueName(resultFile), &n)) return ending(SaveResult::CannotOpen);
    report.companionName = BaseName(n.companionName);
    report.companionLink = dos::LinkNotFollowed(n.companion.c_str());

    // Declared first, so that a signal held off is acted on once the lock is given back;
    // the wait for another copy is part of the save.
    const EndSignalsHeld held;
    LockHeld lock;
    report.linkNotFollowed = dos::LinkNotFollowed(n.lock.c_str());
    const uint16_t opened = OpenLock(n, &lock.handle);
    if (opened == dos::ErrFileNotFound) return ending(SaveResult::CannotOpen);
    lock.open = opened == 0;
    uint16_t locked = lock.open ? dos::LockFile(lock.handle, 0) : dos::ErrAccessDenied;
    if (locked == dos::ErrLockViolation) {
        if (waiting) waiting();
        dos::LockWait wait;
        locked = dos::LockFile(lock.handle, LockWaitMs, &wait);
        report.lockHandovers = wait.handovers;
        report.lockWaitedMs = wait.waitedMs;
    }
    SaveContents what;
    // Without the lock no file of the save is touched: the table goes to a name of its
    // own, also where the host takes no lock at all, where another copy's save would go
    // unnoticed.
    if (locked != 0) {
        if (!contents(&what)) return ending(SaveResult::NotWritten);
        report.result = !lock.open                        ? SaveResult::NoLock
                        : locked == dos::ErrLockViolation ? SaveResult::InUse
                                                          : SaveResult::LocksRefused;
        if (!SaveUnderNumber(n, what.resultBytes, what.companionText, &report.savedAs))
            report.result = SaveResult::WriteFailed;
        return report;
    }
    RemoveStaleTemps(n.dir, n.stem);
    RemoveStaleTemps(n.companionDir, n.companionStem);
    if (!contents(&what)) return ending(SaveResult::NotWritten);
    const std::string& resultBytes = what.resultBytes;
    const std::string& companionText = what.companionText;
    const LoadedResultFile& loaded = what.loaded;

    const FileState file = StateOf(n.file);
    if (file == FileState::ReadOnly || file == FileState::NotAFile)
        return ending(SaveResult::CannotOpen);
    FileState companion = StateOf(n.companion);
    // A companion that links to one of the result file's own names is none.
    for (const std::string* own : {&n.file, &n.backup, &n.lock})
        if (dos::SameFile(n.companion.c_str(), own->c_str())) companion = FileState::NotAFile;

    // What stands on disk now must be what the table was read from; else it is kept.
    bool keep = false;
    if (file == FileState::Replaceable) {
        std::string now;
        if (ReadFileBytes(n.file.c_str(), readLimit, &now) != 0)
            return ending(SaveResult::CannotOpen);
        report.keptBecauseChanged = loaded.existed ? now != loaded.bytes : !now.empty();
        keep = report.keptBecauseChanged || (!loaded.keptWhole && !now.empty());
    }
    // The same for the companion, and one that did not read whole is kept too: its rows
    // that were not understood are still the user's.
    bool keepCompanion = false;
    if (!keep && companion == FileState::Replaceable) {
        std::string now;
        ReadFileBytes(n.companion.c_str(), CompanionReadLimit, &now);
        report.companionKeptBecauseChanged =
            loaded.companionExisted ? now != loaded.companionBytes : !now.empty();
        keepCompanion = report.companionKeptBecauseChanged || loaded.companionDamaged;
    }

    std::string kept[2];
    if (keep && !KeepAside(n, true, &report.keptAs, kept)) return ending(SaveResult::WriteFailed);
    bool writeCompanion = companion == FileState::Missing || companion == FileState::Replaceable;
    if (companion == FileState::ReadOnly) report.companion = CompanionFault::ReadOnly;
    if (companion == FileState::NotAFile) report.companion = CompanionFault::NotAFile;
    if (!report.companionLink.empty()) report.companion = CompanionFault::LinkNotFollowed;
    if (keepCompanion && !KeepAside(n, false, &report.companionKeptAs, kept)) {
        writeCompanion = false;
        report.companion = CompanionFault::CannotWrite;
    }
    // Second names made for files that still stand go again when nothing is replaced.
    const auto forgetKept = [&](int which) {
        if (kept[which].empty()) return;
        dos::Delete(kept[which].c_str());
        kept[which].clear();
        (which == 0 || keep ? report.keptAs : report.companionKeptAs).clear();
    };
    std::string temp, companionTemp;
    const auto fail = [&](SaveResult why, bool replacedAny) {
        if (!temp.empty()) dos::Delete(temp.c_str());
        if (!companionTemp.empty()) dos::Delete(companionTemp.c_str());
        if (!replacedAny) {
            forgetKept(1);
            forgetKept(0);
        }
        report.result = why;
        return report;
    };

    // The result file is written first and saved whenever it can be; a companion that
    // cannot be written costs it nothing and is told of on its own.
    Written w = WriteTemp(TempPrefix(n.dir, n.stem, SaveTempFile), resultBytes, n.file, &temp);
    if (w != Written::Yes)
        return fail(w == Written::CannotCreate ? SaveResult::CannotOpen : SaveResult::WriteFailed,
                    false);
    if (writeCompanion) {
        w = WriteTemp(TempPrefix(n.companionDir, n.companionStem, CompanionTempFile), companionText,
                      CompanionLike(n), &companionTemp);
        if (w != Written::Yes) {
            writeCompanion = false;
            report.companion = w == Written::CannotCreate ? CompanionFault::CannotCreate
                               : w == Written::NoRoom     ? CompanionFault::NoRoom
                                                          : CompanionFault::CannotWrite;
            if (!keep) forgetKept(1);
        }
    }
    // The version kept aside is no backup of the table: the backups stay as they were.
    if (!keep) {
        MakeBackup(n.file, TempPrefix(n.dir, n.stem, BackupTempFile), n.backup);
        if (writeCompanion)
            MakeBackup(n.companion,
                       TempPrefix(n.companionDir, n.companionStem, CompanionBackupTempFile),
                       n.companionBackup);
    }
    // The companion first: the result file's own step is the last, so until it is taken
    // the old result file stands with the old companion or the new one, and in the latter
    // case the old companion is the backup, which loading reads for what it misses.
    bool replacedAny = false;
    if (writeCompanion) {
        replacedAny = dos::RenameReplacing(companionTemp.c_str(), n.companion.c_str()) == 0;
        if (!replacedAny) {
            // A directory that could not be flushed after the rename: the file is there.
            replacedAny = !Exists(companionTemp);
            if (!replacedAny) dos::Delete(companionTemp.c_str());
            report.companion = CompanionFault::CannotWrite;
        }
        companionTemp.clear();
    }
    if (dos::RenameReplacing(temp.c_str(), n.file.c_str()) != 0)
        return fail(SaveResult::WriteFailed, replacedAny);
    return report;
}

std::string ShownPath(const std::string& path) {
    const std::string here = dos::TrueName(".");
    const std::string within = here == "/" ? here : here + "/";
    return path.compare(0, within.size(), within) == 0 && path.size() > within.size()
               ? path.substr(within.size())
               : path;
}

bool IsSaveFile(const char* name) {
    SaveNames n;
    if (!NamesFor(dos::TrueName(ResultFile), &n)) return false;
    const std::string path = dos::TrueName(name);
    for (const std::string* own :
         {&n.file, &n.backup, &n.lock, &n.companionName, &n.companion, &n.companionBackup})
        if (dos::SameFile(path.c_str(), own->c_str())) return true;
    std::string dir, stem, extension;
    Split(path, &dir, &stem, &extension);
    const std::string base = BaseName(path);
    const bool besideFile = dos::SameFile(dir.c_str(), n.dir.c_str());
    const bool besideCompanion = dos::SameFile(dir.c_str(), n.companionDir.c_str());
    if (besideFile && (IsNumberedName(n, base) || IsTempName(base, n.stem))) return true;
    if (besideCompanion && IsTempName(base, n.companionStem)) return true;
    // Another name for one of them (a hard link).
    const std::pair<std::string, std::string> places[] = {{n.dir, n.stem},
                                                          {n.companionDir, n.companionStem}};
    for (const auto& [where, ownStem] : places) {
        std::vector<std::string> names;
        if (dos::ListDirectory(where.c_str(), &names) != 0) continue;
        for (const std::string& other : names)
            if ((IsTempName(other, ownStem) || (where == n.dir && IsNumberedName(n, other))) &&
                dos::SameFile(path.c_str(), (where + other).c_str()))
                return true;
    }
    return false;
}

}  // namespace results
