#include "results/result_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/cpu_ident.h"
#include "core/run_state.h"
#include "platform/bios/bios.h"
#include "platform/board/machine.h"
#include "platform/dos/dos_files.h"
#include "results/companion_file.h"
#include "results/entry_table.h"
#include "results/file_bytes.h"
#include "results/line_input.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

std::vector<uint8_t> ResultFileTail;
bool ThisComputerAdded = false;
std::string ThisRunSavedAs;

namespace {

constexpr int OldHeaderBytes = 13;
constexpr size_t RecordBytes = sizeof(ResultEntry);
const char* const Versions[] = {"ZEMTOVA v 1.0\x1A", "ZEMTOVA v 1.1\x1A", "ZEMTOVA v 1.2\x1A",
                                "ZEMTOVA v 1.3\x1A"};
constexpr char OldSignature[] = "MOLVEK v 1.0";
constexpr uint8_t WrittenHeader[HeaderBytes] = {'Z', 'E', 'M', 'T',  'O', 'V', 'A', ' ', 'v', ' ',
                                                '1', '.', '3', 0x1A, 0,   0,   0,   0,   0,   0};
static_assert(MaxResultFileBytes == HeaderBytes + EntryCapacity * RecordBytes + MaxTailBytes);

// What TESTRESU.LTS held when the table was last read from it.
LoadedResultFile Loaded;
// Rows of its companion that went to no entry: written back at the save.
std::string KeptCompanionRows;

// One byte beyond the bound tells a file that is longer than the table and tail hold.
constexpr size_t ReadLimit = MaxResultFileBytes + 1;

// The length of the file, past what was read of it.
uint64_t FileLength(const char* fileName, uint64_t read) {
    uint16_t h = 0;
    if (platform::dos::Open(fileName, platform::dos::OpenRead, &h) != 0) return read;
    uint32_t end = 0;
    if (platform::dos::Seek(h, 0, 2, &end) != 0) end = 0;
    platform::dos::Close(h);
    return end > read ? end : read;
}

SourceRead LoadEntries(const char* fileName, MissingFile missing, bool ownFile) {
    SourceRead read;
    ClearTable();
    if (ownFile) {
        ResultFileTail.clear();
        Loaded = LoadedResultFile{};
        KeptCompanionRows.clear();
    }
    std::string bytes;
    if (ReadFileBytes(fileName, ReadLimit, &bytes) != 0) {
        if (missing == MissingFile::Reported) {
            const ui::ScopedHelpTopic topic("NO BENCHMARK FILE");
            ui::MessageBox(5, 12, "Benchmark Results File Not Found!");
        }
        return read;
    }
    read.opened = true;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const int start =
        RecordStart(data, uint16_t(bytes.size() < HeaderBytes ? bytes.size() : HeaderBytes));
    // A header cut short within its zeros still names a version, but holds no record.
    size_t at = start < 0 ? bytes.size() : std::min(size_t(start), bytes.size());
    while (EntryTable.count < EntryCapacity && at + RecordBytes <= bytes.size()) {
        ResultEntry record;
        std::memcpy(&record, data + at, RecordBytes);
        AppendStoredEntry(record);
        at += RecordBytes;
    }
    // What is left behind the records read; of a file longer than the bound, all of it.
    const uint64_t length =
        bytes.size() < ReadLimit ? bytes.size() : FileLength(fileName, bytes.size());
    if (start >= 0 && length > at) {
        const uint64_t left = length - at;
        read.recordsBeyond = EntryTable.count == EntryCapacity ? left / RecordBytes : 0;
        read.bytesLeft = left - read.recordsBeyond * RecordBytes;
    }
    if (ownFile) {
        Loaded.existed = true;
        Loaded.keptWhole = bytes.empty() || (start >= 0 && bytes.size() <= MaxResultFileBytes);
        // Records beyond the table and a record cut short are no entries; their bytes
        // stay in the file. Of a file longer than that, the save keeps the whole
        // elsewhere, and the new file holds the table.
        if (Loaded.keptWhole) ResultFileTail.assign(data + at, data + bytes.size());
        Loaded.bytes = std::move(bytes);
    }
    CompanionRead companion = AttachCompanion(fileName, 0);
    read.companionExisted = companion.existed;
    read.companionDamaged = companion.damaged;
    if (ownFile) {
        Loaded.companionExisted = companion.existed;
        Loaded.companionBytes = std::move(companion.bytes);
        Loaded.companionDamaged = companion.damaged;
        KeptCompanionRows = std::move(companion.keptRows);
        MarkTableAsInFile();
    }
    return read;
}

// The new TESTRESU.LTS, byte for byte: entries nobody touched exactly as they were read.
std::string ResultFileBytes(bool leaveOutThisRun) {
    std::string out(reinterpret_cast<const char*>(WrittenHeader), HeaderBytes);
    for (int i = 0; i < EntryTable.count; ++i) {
        if (leaveOutThisRun && IsThisRunEntry(i)) continue;
        const ResultEntry record = FileRecordOf(i);
        out.append(reinterpret_cast<const char*>(&record), RecordBytes);
    }
    out.append(ResultFileTail.begin(), ResultFileTail.end());
    return out;
}

[[noreturn]] void EndWithFileError(const char* message) {
    ui::MessageBox(20, 12, message);
    ui::RestoreScreen();
    ui::PopCursor();
    platform::ExitProgram(1);
}

// A message of the save's own, at (20, 12) as the others; one too long for that place
// moves left, and a place in it too long for the screen is cut at its start.
void Tell(const std::string& before, const std::string& place = "", const std::string& after = "") {
    constexpr size_t Widest = 76;  // a box from column 0 to 79
    std::string shown = place;
    const size_t around = before.size() + after.size();
    if (around + shown.size() > Widest) {
        const size_t room = Widest > around + 3 ? Widest - around - 3 : 0;
        shown = "..." + shown.substr(shown.size() - std::min(room, shown.size()));
    }
    const std::string message = before + shown + after;
    const int x = std::min(20, int(Widest - message.size()));
    ui::MessageBox(x, 12, message.c_str());
}

void TellWhatWasKept(const SaveReport& report) {
    if (!report.linkNotFollowed.empty())
        Tell("Another User's Link ", ShownPath(report.linkNotFollowed), " Not Followed");
    if (!report.keptAs.empty())
        Tell(report.keptBecauseChanged ? "Result File Changed On Disk, Kept As "
                                       : "Unknown Result File Kept As ",
             ShownPath(report.keptAs));
    if (!report.companionKeptAs.empty())
        Tell(report.companionKeptBecauseChanged
                 ? report.companionName + " Changed On Disk, Kept As "
                 : "Damaged " + report.companionName + " Kept As ",
             ShownPath(report.companionKeptAs));
    const std::string name = report.companionName;
    switch (report.companion) {
        case CompanionFault::None: break;
        case CompanionFault::ReadOnly:
            Tell("Precise Values Not Saved: " + name + " Is Read-Only");
            break;
        case CompanionFault::NotAFile:
            Tell("Precise Values Not Saved: " + name + " Is Not A File");
            break;
        case CompanionFault::CannotCreate:
            Tell("Precise Values Not Saved: " + name + " Cannot Be Created");
            break;
        case CompanionFault::NoRoom: Tell("Precise Values Not Saved: No Room For " + name); break;
        case CompanionFault::CannotWrite:
            Tell("Precise Values Not Saved: " + name + " Cannot Be Written");
            break;
        case CompanionFault::LinkNotFollowed:
            Tell("Precise Values Not Saved: ", ShownPath(report.companionLink),
                 " Is Another User's Link");
            break;
    }
}

// While another copy of the program saves, this one says why it waits.
constexpr int WaitLeft = 20, WaitTop = 12, WaitRight = 63, WaitBottom = 14;
bool WaitShown = false;

void ShowWaiting() {
    ui::OpenWindow(WaitLeft, WaitTop, WaitRight, WaitBottom, "",
                   uint8_t(ui::ColourScheme.WindowFrame));
    ui::SetCursorPos(WaitLeft + 2, WaitTop + 1);
    ui::PutString("Another Copy Is Saving, Please Wait...", uint8_t(ui::ColourScheme.WindowText));
    platform::ShowScreen(true);
    WaitShown = true;
}

void WriteResultFiles(bool leaveOutThisRun) {
    WaitShown = false;
    const SaveReport report = SaveResultFiles(
        ResultFile,
        [leaveOutThisRun](SaveContents* c) {
            c->resultBytes = ResultFileBytes(leaveOutThisRun);
            c->companionText = CompanionText(leaveOutThisRun, KeptCompanionRows);
            c->loaded = Loaded;
            return true;
        },
        ReadLimit, ShowWaiting);
    if (WaitShown) ui::CloseWindow(WaitLeft, WaitTop, WaitRight, WaitBottom);
    TellWhatWasKept(report);
    if (report.result == SaveResult::Saved && !leaveOutThisRun)
        for (int i = 0; i < EntryTable.count; ++i)
            if (IsThisRunEntry(i)) ThisRunSavedAs = EntryTable.entries[i].name;
    switch (report.result) {
        case SaveResult::Saved:
        case SaveResult::NotWritten: return;  // the table here always has its contents
        case SaveResult::CannotOpen:
        case SaveResult::LinkNotFollowed: EndWithFileError("Error Opening Test Result File.");
        case SaveResult::WriteFailed: EndWithFileError("Error Writing Test Result File.");
        case SaveResult::InUse:
            Tell("Result File In Use, Table Saved As ", ShownPath(report.savedAs));
            break;
        case SaveResult::NoLock:
        case SaveResult::LocksRefused:
            Tell("No Lock On Result File, Table Saved As ", ShownPath(report.savedAs));
            break;
    }
    // The table is saved, but not in the result file.
    ui::RestoreScreen();
    ui::PopCursor();
    platform::ExitProgram(1);
}

}  // namespace

int RecordStart(const uint8_t* head, uint16_t got) {
    if (got >= 15 && head[14] == 0)
        for (const char* v : Versions)
            if (std::memcmp(head, v, 14) == 0) return HeaderBytes;
    if (got >= 12 && std::memcmp(head, OldSignature, 12) == 0) return OldHeaderBytes;
    return -1;
}

void LoadResultFile(const char* fileName, MissingFile missing) {
    // Only TESTRESU.LTS itself has a tail to keep; another file is just read.
    LoadEntries(fileName, missing, std::strcmp(fileName, ResultFile) == 0);
}

SourceRead LoadImportSource(const char* fileName, MissingFile missing) {
    return LoadEntries(fileName, missing, false);
}

ResultFileKind ExamineResultFile(const char* fileName) {
    std::string bytes;
    const uint16_t error = ReadFileBytes(fileName, ReadLimit, &bytes);
    if (error == platform::dos::ErrFileNotFound || error == platform::dos::ErrPathNotFound)
        return ResultFileKind::Missing;
    if (error != 0) return ResultFileKind::NotAFile;
    if (bytes.empty()) return ResultFileKind::Readable;
    const int start = RecordStart(reinterpret_cast<const uint8_t*>(bytes.data()),
                                  uint16_t(std::min<size_t>(bytes.size(), HeaderBytes)));
    if (start < 0) return ResultFileKind::NotAResultFile;
    return bytes.size() > MaxResultFileBytes ? ResultFileKind::TooLong : ResultFileKind::Readable;
}

SaveReport UpdateResultFile(const char* fileName, const std::function<bool()>& change) {
    return SaveResultFiles(
        fileName,
        [&](SaveContents* c) {
            LoadEntries(fileName, MissingFile::Silent, true);
            if (!change()) return false;
            c->resultBytes = ResultFileBytes(false);
            c->companionText = CompanionText(false, KeptCompanionRows);
            c->loaded = Loaded;
            return true;
        },
        ReadLimit);
}

ResultEntry ThisRunRecord(const char* name) {
    ResultEntry e{};
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.processorType = core::DetectProcessor();
    e.coprocessorType = core::DetectCoprocessor();
    e.modelByte = platform::bios::ReadModelByte();
    for (int t = 0; t < core::TestCount; ++t) e.scores[t] = core::CurrentScores[size_t(t)];
    return e;
}

void AddThisRun() {
    if (EntryTable.count >= EntryCapacity) {
        ui::MessageBox(1, 10, "Resultfile IS FULL. No data was saved!");
        return;
    }
    const ResultEntry e = ThisRunRecord(PlaceholderName);
    SelectEntry(EntryTable.count);
    AppendEntry(e, core::PreciseScores);
    MarkThisRun(EntryTable.count - 1);
    if (EntryTable.count == EntryCapacity)
        ui::MessageBox(1, 10, "Resultfile is now FULL. No more entries will be accepted.");
}

void AddThisRunOnce() {
    if (core::GroupsRun != core::AllGroups || ThisComputerAdded) return;
    AddThisRun();
    ThisComputerAdded = true;
}

void KeepLateResult(core::TestId test) {
    if (!ThisComputerAdded) return;
    for (int i = 0; i < EntryTable.count; ++i) {
        if (!IsThisRunEntry(i)) continue;
        const size_t t = size_t(test);
        if (EntryTable.entries[i].scores[t] != 0 || core::HasPrecise(PreciseOf(i)[t])) return;
        if (core::CurrentScores[t] == 0 && !core::HasPrecise(core::PreciseScores[t])) return;
        SetEntryScore(i, test, core::CurrentScores[t], core::PreciseScores[t]);
        MarkTableChanged();
        return;
    }
}

void ReloadResultFile() {
    LoadResultFile(ResultFile, MissingFile::Reported);
    ThisComputerAdded = false;
    AddThisRunOnce();
}

void AskComputerName() {
    int found = -1;
    for (int i = 0; i < EntryTable.count && found < 0; ++i)
        if (IsThisRunEntry(i) && std::strcmp(EntryTable.entries[i].name, PlaceholderName) == 0)
            found = i;
    if (found < 0) return;

    char buffer[sizeof ResultEntry::name] = {};
    std::strcpy(buffer, PlaceholderName);
    const ui::ScopedHelpTopic topic("GET NAME");
    ui::OpenWindow(15, 12, 65, 15, "What Is The Name Of This Computer?",
                   uint8_t(ui::ColourScheme.WindowFrame));
    LineInput(LineInputKind::ComputerName, buffer);
    SetEntryName(found, buffer);
}

bool SaveOnExit() {
    bool write = TableChanged;
    bool leaveOutThisRun = false;
    if (core::GroupsRun == core::AllGroups) {
        static const char* const texts[] = {"Save New Test Scores To Result File?",
                                            "YES, Save New Test Scores",
                                            "NO, Abandon New Test Scores"};
        int choice;
        {
            const ui::ScopedHelpTopic topic("SAVE ENTRIES");
            choice = ui::MenuSelect(texts, 2, 1, 15, 12);
        }
        if (choice == 0) return false;
        if (choice == 1) {
            AskComputerName();
            write = true;
        } else {
            // Abandoned scores stay out of the file even when other changes are written,
            // also when this run's entry was renamed meanwhile: "NO" is the last word.
            leaveOutThisRun = true;
        }
    }
    if (write) WriteResultFiles(leaveOutThisRun);
    return true;
}

void ResetResultFileState() {
    ResultFileTail.clear();
    Loaded = LoadedResultFile{};
    ThisComputerAdded = false;
    ThisRunSavedAs.clear();
}

}  // namespace results
