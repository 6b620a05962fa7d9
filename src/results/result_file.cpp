#include "results/result_file.h"

#include <cstring>

#include "app/run_state.h"
#include "bench/cpu_ident.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/bios.h"
#include "results/entry_table.h"
#include "results/line_input.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

std::vector<uint8_t> ResultFileTail;
uint16_t ThisComputerAdded = 0;

namespace dos = platform::dos;

namespace {

constexpr int OldHeaderBytes = 13;
constexpr uint16_t RecordBytes = sizeof(ResultEntry);
const char* const Versions[] = {"ZEMTOVA v 1.0\x1A", "ZEMTOVA v 1.1\x1A", "ZEMTOVA v 1.2\x1A",
                                "ZEMTOVA v 1.3\x1A"};
constexpr char OldSignature[] = "MOLVEK v 1.0";
constexpr uint8_t WrittenHeader[HeaderBytes] = {'Z', 'E', 'M', 'T', 'O', 'V', 'A', ' ', 'v', ' ',
                                                '1', '.', '3', 0x1A, 0, 0, 0, 0, 0, 0};

// This run's entry carries this behind the placeholder's terminator, where a name has
// no meaning; loading and renaming clear those bytes, so nothing else ever has it.
constexpr char RunMark[] = "RUN";
constexpr size_t RunMarkAt = sizeof PlaceholderName;  // just behind the terminator

void ReadTail(uint16_t h, std::vector<uint8_t>* tail) {
    uint8_t chunk[4096];
    for (;;) {
        uint16_t got = 0;
        if (dos::Read(h, chunk, sizeof chunk, &got) != 0 || got == 0) return;
        if (tail) tail->insert(tail->end(), chunk, chunk + got);
    }
}

bool WriteAll(uint16_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        uint16_t part = uint16_t(n > 32768 ? 32768 : n);
        uint16_t written = 0;
        if (dos::Write(h, p, part, &written) != 0 || written != part) return false;
        p += part;
        n -= part;
    }
    return true;
}

bool FileExists(const char* name) {
    uint16_t attributes = 0;
    return dos::GetAttributes(name, &attributes) == 0;
}

// The whole new file under the temporary name, flushed and closed; false (and no
// temporary file left) when anything went wrong.
bool WriteTempFile(bool leaveOutThisRun) {
    dos::Delete(SaveTempFile);  // left over from a save that never finished
    uint16_t h = 0;
    if (dos::CreateNew(SaveTempFile, 0, &h) != 0) return false;
    bool ok = WriteAll(h, WrittenHeader, HeaderBytes);
    for (int i = 0; ok && i < EntryTable.count; ++i) {
        if (leaveOutThisRun && IsThisRunEntry(i)) continue;
        ResultEntry record = EntryTable.entries[i];
        TidyName(record.name);
        ok = WriteAll(h, &record, RecordBytes);
    }
    if (ok && !ResultFileTail.empty()) ok = WriteAll(h, ResultFileTail.data(), ResultFileTail.size());
    if (ok) ok = dos::Commit(h) == 0;
    if (dos::Close(h) != 0) ok = false;
    if (!ok) dos::Delete(SaveTempFile);
    return ok;
}

// The new table becomes TESTRESU.LTS and the old file TESTRESU.BAK. Nothing is touched
// before the new file is complete on disk, and the old file keeps its name until the
// new one takes it over in one step, so at every moment there is a complete
// TESTRESU.LTS: the old one or the new one.
bool WriteResultFile(bool leaveOutThisRun) {
    if (FileExists(ResultFile)) {
        // A file we may not replace (read-only) stays as it is: no write at all.
        uint16_t h = 0;
        if (dos::Open(ResultFile, dos::OpenReadWrite, &h) != 0) return false;
        dos::Close(h);
    }
    if (!WriteTempFile(leaveOutThisRun)) return false;
    dos::Delete(BackupFile);  // a failure is not reported
    // The backup is the old file under its second name; when TESTRESU.BAK cannot be
    // replaced (read-only) the old table goes, as it would when written over.
    if (FileExists(ResultFile)) dos::LinkFile(ResultFile, BackupFile);
    if (dos::RenameReplacing(SaveTempFile, ResultFile) != 0) {
        dos::Delete(SaveTempFile);
        return false;
    }
    return true;
}

[[noreturn]] void EndWithFileError() {
    ui::MessageBox(20, 12, "Error Opening Test Result File.");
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

void TidyName(char* name) {
    name[sizeof ResultEntry::name - 1] = 0;
    size_t n = std::strlen(name);
    std::memset(name + n, 0, sizeof ResultEntry::name - n);
}

bool IsThisRunEntry(int index) {
    const char* name = EntryTable.entries[index].name;
    return std::strcmp(name, PlaceholderName) == 0 &&
           std::memcmp(name + RunMarkAt, RunMark, sizeof RunMark) == 0;
}

void LoadResultFile(const char* fileName, MissingFile missing) {
    ClearTable();
    // Only TESTRESU.LTS itself has a tail to keep; an import's file is just read.
    const bool ownFile = std::strcmp(fileName, ResultFile) == 0;
    std::vector<uint8_t>* tail = ownFile ? &ResultFileTail : nullptr;
    if (tail) tail->clear();

    uint16_t h = 0;
    if (dos::Open(fileName, dos::OpenReadWrite, &h) != 0) {
        if (missing == MissingFile::Reported) {
            const ui::ScopedHelpTopic topic("NO BENCHMARK FILE");
            ui::MessageBox(5, 12, "Benchmark Results File Not Found!");
        }
        return;
    }

    uint8_t head[HeaderBytes] = {};
    uint16_t got = 0;
    dos::Read(h, head, HeaderBytes, &got);
    const int start = RecordStart(head, got);
    if (start >= 0) {
        dos::Seek(h, start, 0, nullptr);
        while (!dos::AtEnd(h)) {
            if (EntryTable.count == EntryCapacity) {
                ReadTail(h, tail);
                break;
            }
            ResultEntry record{};
            dos::Read(h, &record, RecordBytes, &got);
            if (got < RecordBytes) {
                // A record cut short is no entry; its bytes stay in the file.
                if (tail) tail->insert(tail->end(), reinterpret_cast<uint8_t*>(&record),
                                       reinterpret_cast<uint8_t*>(&record) + got);
                break;
            }
            TidyName(record.name);
            AppendEntry(record);
        }
    }
    dos::Close(h);
    if (ownFile) MarkTableAsInFile();
}

void AddThisRun() {
    if (EntryTable.count >= EntryCapacity) {
        ui::MessageBox(1, 10, "Resultfile IS FULL. No data was saved!");
        return;
    }
    ResultEntry e{};
    std::memcpy(e.name, PlaceholderName, sizeof PlaceholderName);
    std::memcpy(e.name + RunMarkAt, RunMark, sizeof RunMark);
    e.processorType = bench::DetectProcessor();
    e.coprocessorType = bench::DetectCoprocessor();
    e.modelByte = platform::bios::ReadModelByte();
    for (int t = 0; t < bench::TestCount; ++t) e.scores[t] = app::CurrentScores[size_t(t)];
    SelectEntry(EntryTable.count);
    AppendEntry(e, app::PreciseScores);
    if (EntryTable.count == EntryCapacity)
        ui::MessageBox(1, 10, "Resultfile is now FULL. No more entries will be accepted.");
}

void AddThisRunOnce() {
    if (app::GroupsRun != app::AllGroups || ThisComputerAdded == 1) return;
    AddThisRun();
    ThisComputerAdded = 1;
}

void ReloadResultFile() {
    LoadResultFile(ResultFile, MissingFile::Reported);
    ThisComputerAdded = 0;
    AddThisRunOnce();
}

void AskComputerName() {
    int found = -1;
    for (int i = 0; i < EntryTable.count && found < 0; ++i)
        if (std::strcmp(EntryTable.entries[i].name, PlaceholderName) == 0) found = i;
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
    bool write = TableChanged == 1;
    bool leaveOutThisRun = false;
    if (app::GroupsRun == app::AllGroups) {
        static const char* const texts[] = {"Save New Test Scores To Result File?",
                                            "YES, Save New Test Scores",
                                            "NO, Abandon New Test Scores"};
        ui::CurrentHelpTopic = "SAVE ENTRIES";
        const int choice = ui::MenuSelect(texts, 2, 1, 15, 12);
        ui::CurrentHelpTopic = "";
        if (choice == 0) return false;
        if (choice == 1) {
            AskComputerName();
            write = true;
        } else {
            // Abandoned scores stay out of the file even when other changes are written.
            leaveOutThisRun = true;
        }
    }
    if (write && !WriteResultFile(leaveOutThisRun)) EndWithFileError();
    return true;
}

void ResetResultFileState() {
    ResultFileTail.clear();
    ThisComputerAdded = 0;
}

}  // namespace results
