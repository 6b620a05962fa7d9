#include "results/result_save.h"

#include <strings.h>

#include <cstdio>

#include "platform/dos_files.h"
#include "results/companion_file.h"
#include "results/file_bytes.h"
#include "results/result_file.h"

namespace results {
namespace {

namespace dos = platform::dos;

// Every name of a save, beside the (linked) result file: its directory and base name
// with the save's own extensions.
struct SaveNames {
    std::string dir, stem, extension;
    std::string file, temp, backup, backupTemp;
    std::string companion, companionTemp, companionBackup, companionBackupTemp;
};

std::string Extension(const std::string& dosName) { return dosName.substr(dosName.rfind('.') + 1); }

// False when the linked file's own extension is one of the save's: its other names
// would then be the file itself.
bool NamesFor(const std::string& trueName, SaveNames* n) {
    const size_t slash = trueName.rfind('/');
    n->dir = trueName.substr(0, slash + 1);
    std::string base = trueName.substr(slash + 1);
    const size_t dot = base.rfind('.');
    n->stem = dot == std::string::npos ? base : base.substr(0, dot);
    n->extension = dot == std::string::npos ? "" : base.substr(dot + 1);
    for (const char* other : {SaveTempFile, BackupFile, BackupTempFile, CompanionFile,
                              CompanionTempFile, CompanionBackupFile, CompanionBackupTempFile})
        if (strcasecmp(n->extension.c_str(), Extension(other).c_str()) == 0) return false;
    const auto named = [&](const char* like) { return n->dir + n->stem + "." + Extension(like); };
    n->file = trueName;
    n->temp = named(SaveTempFile);
    n->backup = named(BackupFile);
    n->backupTemp = named(BackupTempFile);
    n->companion = named(CompanionFile);
    n->companionTemp = named(CompanionTempFile);
    n->companionBackup = named(CompanionBackupFile);
    n->companionBackupTemp = named(CompanionBackupTempFile);
    return true;
}

enum class FileState { Missing, Replaceable, Refused };

// A file the save replaces must be a regular file the user has not made read-only.
FileState StateOf(const std::string& name) {
    uint16_t attributes = 0;
    const uint16_t error = dos::GetAttributes(name.c_str(), &attributes);
    if (error == dos::ErrFileNotFound || error == dos::ErrPathNotFound) return FileState::Missing;
    if (error != 0) return FileState::Refused;
    if (attributes & (dos::AttrReadOnly | dos::AttrDirectory | dos::AttrDevice))
        return FileState::Refused;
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

// The whole text under a temporary name, flushed and closed; nothing left behind when
// it fails.
SaveResult WriteTemp(const std::string& name, const std::string& bytes) {
    RemoveOwnFile(name);
    uint16_t h = 0;
    if (dos::CreateNew(name.c_str(), 0, &h) != 0) return SaveResult::CannotOpen;
    bool ok = WriteAllBytes(h, bytes.data(), bytes.size());
    if (ok) ok = dos::Commit(h) == 0;
    if (dos::Close(h) != 0) ok = false;
    if (!ok) dos::Delete(name.c_str());
    return ok ? SaveResult::Saved : SaveResult::WriteFailed;
}

// The old file becomes the backup in one step, through a second name for it: there is
// a valid backup at every moment. As designed, a backup that cannot be made is no
// reason to keep the new table from being saved.
void MakeBackup(const std::string& file, const std::string& backupTemp, const std::string& backup) {
    if (!Exists(file)) return;
    RemoveOwnFile(backupTemp);
    if (dos::LinkFile(file.c_str(), backupTemp.c_str()) != 0) return;
    if (dos::RenameReplacing(backupTemp.c_str(), backup.c_str()) != 0)
        dos::Delete(backupTemp.c_str());
}

// The result file (and its companion, if any) under the first numbered name free for
// both, e.g. TESTR001.LTS and TESTR001.CSV: no save ever writes such a name.
bool KeepAside(const SaveNames& n, std::string* keptAs, std::string* keptPaths) {
    const std::string stem = n.stem.substr(0, 5);
    const std::string extension = n.extension.substr(0, 3);
    for (int k = 1; k <= 999; ++k) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", k);
        const std::string base = stem + number;
        const std::string file = n.dir + base + (extension.empty() ? "" : "." + extension);
        const std::string companion = n.dir + base + ".CSV";
        if (Exists(file) || Exists(companion)) continue;
        if (dos::LinkFile(n.file.c_str(), file.c_str()) != 0) return false;
        keptPaths[0] = file;
        if (Exists(n.companion)) {
            if (dos::LinkFile(n.companion.c_str(), companion.c_str()) != 0) {
                dos::Delete(file.c_str());
                return false;
            }
            keptPaths[1] = companion;
        }
        *keptAs = file.substr(n.dir.size());
        return true;
    }
    return false;
}

}  // namespace

SaveReport SaveResultFiles(const std::string& resultBytes, const std::string& companionText,
                           const LoadedResultFile& loaded, size_t readLimit) {
    SaveReport report;
    SaveNames n;
    if (!NamesFor(dos::TrueName(ResultFile), &n)) return {SaveResult::CannotOpen};
    const FileState file = StateOf(n.file);
    if (file == FileState::Refused || StateOf(n.companion) == FileState::Refused)
        return {SaveResult::CannotOpen};

    // What stands on disk now must be what the table was read from; else it is kept.
    bool keep = false;
    if (file == FileState::Replaceable) {
        std::string now;
        if (ReadFileBytes(n.file.c_str(), readLimit, &now) != 0) return {SaveResult::CannotOpen};
        report.keptBecauseChanged = loaded.existed ? now != loaded.bytes : !now.empty();
        keep = report.keptBecauseChanged || (!loaded.keptWhole && !now.empty());
    }
    std::string kept[2];
    if (keep && !KeepAside(n, &report.keptAs, kept)) return {SaveResult::WriteFailed};
    // While neither file has been replaced, the kept names are only second names for
    // files that still stand: they go again when the save fails.
    const auto fail = [&](SaveResult why, bool replacedAny) {
        dos::Delete(n.temp.c_str());
        dos::Delete(n.companionTemp.c_str());
        if (!replacedAny) {
            for (const std::string& k : kept)
                if (!k.empty()) dos::Delete(k.c_str());
            report.keptAs.clear();
        }
        report.result = why;
        return report;
    };

    SaveResult r = WriteTemp(n.companionTemp, companionText);
    if (r == SaveResult::Saved) r = WriteTemp(n.temp, resultBytes);
    if (r != SaveResult::Saved) return fail(r, false);
    // The version kept aside is no backup of the table: the backups stay as they were.
    if (!keep) {
        MakeBackup(n.file, n.backupTemp, n.backup);
        MakeBackup(n.companion, n.companionBackupTemp, n.companionBackup);
    }
    // The companion first: the result file's own step is the last, so until it is taken
    // the old result file stands with the old companion or the new one, and a row only
    // attaches to an entry with its name and scores.
    if (dos::RenameReplacing(n.companionTemp.c_str(), n.companion.c_str()) != 0)
        return fail(SaveResult::WriteFailed, !Exists(n.companionTemp));
    if (dos::RenameReplacing(n.temp.c_str(), n.file.c_str()) != 0)
        return fail(SaveResult::WriteFailed, true);
    return report;
}

}  // namespace results
