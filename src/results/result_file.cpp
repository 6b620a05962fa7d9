#include "results/result_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/cpu_ident.h"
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

void LoadEntries(const char* fileName, MissingFile missing, bool ownFile) {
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
        return;
    }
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
    if (ownFile) {
        Loaded.companionExisted = companion.existed;
        Loaded.companionBytes = std::move(companion.bytes);
        Loaded.companionDamaged = companion.damaged;
        KeptCompanionRows = std::move(companion.keptRows);
        MarkTableAsInFile();
    }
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

void Tell(const char* format, const std::string& a, const std::string& b = "") {
    char message[80];
    std::snprintf(message, sizeof message, format, a.c_str(), b.c_str());
    ui::MessageBox(20, 12, message);
}

void TellWhatWasKept(const SaveReport& report) {
    if (!report.keptAs.empty())
        Tell(report.keptBecauseChanged ? "Result File Changed On Disk, Kept As %.12s"
                                       : "Unknown Result File Kept As %.12s",
             report.keptAs);
    if (!report.companionKeptAs.empty())
        Tell(report.companionKeptBecauseChanged ? "%.12s Changed On Disk, Kept As %.12s"
                                                : "Damaged %.12s Kept As %.12s",
             report.companionName, report.companionKeptAs);
    const char* why = nullptr;
    switch (report.companion) {
        case CompanionFault::None: break;
        case CompanionFault::ReadOnly: why = "Precise Values Not Saved: %.12s Is Read-Only"; break;
        case CompanionFault::NotAFile: why = "Precise Values Not Saved: %.12s Is Not A File"; break;
        case CompanionFault::CannotCreate:
            why = "Precise Values Not Saved: %.12s Cannot Be Created";
            break;
        case CompanionFault::NoRoom: why = "Precise Values Not Saved: No Room For %.12s"; break;
        case CompanionFault::CannotWrite:
            why = "Precise Values Not Saved: %.12s Cannot Be Written";
            break;
    }
    if (why) Tell(why, report.companionName);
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
    switch (report.result) {
        case SaveResult::Saved:
        case SaveResult::NotWritten: return;  // the table here always has its contents
        case SaveResult::CannotOpen: EndWithFileError("Error Opening Test Result File.");
        case SaveResult::WriteFailed: EndWithFileError("Error Writing Test Result File.");
        case SaveResult::InUse:
            Tell("Result File In Use, Table Saved As %.12s", report.savedAs);
            break;
        case SaveResult::NoLock:
            Tell("No Lock On Result File, Table Saved As %.12s", report.savedAs);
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

void LoadImportSource(const char* fileName, MissingFile missing) {
    LoadEntries(fileName, missing, false);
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

ResultEntry ThisRunRecord(const core::Run& run, const char* name) {
    ResultEntry e{};
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.processorType = core::DetectProcessor();
    e.coprocessorType = core::DetectCoprocessor();
    e.modelByte = platform::bios::ReadModelByte();
    std::copy(run.scores.begin(), run.scores.end(), e.scores);
    return e;
}

void AddThisRun(const core::Run& run) {
    if (EntryTable.count >= EntryCapacity) {
        ui::MessageBox(1, 10, "Resultfile IS FULL. No data was saved!");
        return;
    }
    const ResultEntry e = ThisRunRecord(run, PlaceholderName);
    SelectEntry(EntryTable.count);
    AppendEntry(e, run.precise);
    MarkThisRun(EntryTable.count - 1);
    if (EntryTable.count == EntryCapacity)
        ui::MessageBox(1, 10, "Resultfile is now FULL. No more entries will be accepted.");
}

void KeepThisRun(const core::Run& run) {
    if (run.groupsRun != core::AllGroups) return;
    if (!ThisComputerAdded) {
        AddThisRun(run);
        ThisComputerAdded = true;
        return;
    }
    for (int i = 0; i < EntryTable.count; ++i) {
        if (!IsThisRunEntry(i)) continue;
        for (core::TestId t = 0; t < core::TestCount; ++t) {
            if (core::HasResult(EntryTable.entries[i].scores[t], PreciseOf(i)[size_t(t)]) ||
                !core::HasResult(run, t))
                continue;
            const core::TestResult late = core::ResultOf(run, t);
            SetEntryScore(i, t, late.score, late.precise);
            MarkTableChanged();
        }
        return;
    }
}

void ReloadResultFile(const core::Run& run) {
    LoadResultFile(ResultFile, MissingFile::Reported);
    ThisComputerAdded = false;
    KeepThisRun(run);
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

bool SaveOnExit(const core::Run& run) {
    bool write = TableChanged;
    bool leaveOutThisRun = false;
    if (run.groupsRun == core::AllGroups) {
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
}

}  // namespace results
