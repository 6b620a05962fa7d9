#include "results/result_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/cpu_ident.h"
#include "platform/bios/bios.h"
#include "platform/dos/dos_files.h"
#include "results/companion_file.h"
#include "results/file_bytes.h"

namespace results {

namespace {

constexpr int OldHeaderBytes = 13;
// Records are copied to and from the file as raw memory, so the layout of ResultEntry is the file
// format: changing a field changes what old files mean.
constexpr size_t RecordBytes = sizeof(ResultEntry);
const char* const Versions[] = {"ZEMTOVA v 1.0\x1A", "ZEMTOVA v 1.1\x1A", "ZEMTOVA v 1.2\x1A",
                                "ZEMTOVA v 1.3\x1A"};
constexpr char OldSignature[] = "MOLVEK v 1.0";
// Has to stay equal to one of Versions with a zero at byte 14, or RecordStart would refuse the
// files written here.
constexpr uint8_t WrittenHeader[HeaderBytes] = {'Z', 'E', 'M', 'T',  'O', 'V', 'A', ' ', 'v', ' ',
                                                '1', '.', '3', 0x1A, 0,   0,   0,   0,   0,   0};
static_assert(MaxResultFileBytes == HeaderBytes + EntryCapacity * RecordBytes + MaxTailBytes);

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

SourceRead LoadEntries(EntryTable& table, const char* fileName, bool ownFile) {
    SourceRead read;
    ClearTable(table);
    if (ownFile) {
        table.resultFileTail.clear();
        table.loaded = LoadedResultFile{};
        table.keptCompanionRows.clear();
    }
    std::string bytes;
    if (ReadFileBytes(fileName, ReadLimit, &bytes) != 0) return read;
    read.opened = true;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const int start =
        RecordStart(data, uint16_t(bytes.size() < HeaderBytes ? bytes.size() : HeaderBytes));
    // A header cut short within its zeros still names a version, but holds no record.
    size_t at = start < 0 ? bytes.size() : std::min(size_t(start), bytes.size());
    while (table.count < EntryCapacity && at + RecordBytes <= bytes.size()) {
        ResultEntry record;
        std::memcpy(&record, data + at, RecordBytes);
        AppendStoredEntry(table, record);
        at += RecordBytes;
    }
    // What is left behind the records read; of a file longer than the bound, all of it.
    const uint64_t length =
        bytes.size() < ReadLimit ? bytes.size() : FileLength(fileName, bytes.size());
    if (start >= 0 && length > at) {
        const uint64_t left = length - at;
        read.recordsBeyond = table.count == EntryCapacity ? left / RecordBytes : 0;
        read.bytesLeft = left - read.recordsBeyond * RecordBytes;
    }
    if (ownFile) {
        table.loaded.existed = true;
        table.loaded.keptWhole =
            bytes.empty() || (start >= 0 && bytes.size() <= MaxResultFileBytes);
        // Records beyond the table and a record cut short are no entries; their bytes
        // stay in the file. Of a file longer than that, the save keeps the whole
        // elsewhere, and the new file holds the table.
        if (table.loaded.keptWhole) table.resultFileTail.assign(data + at, data + bytes.size());
        table.loaded.bytes = std::move(bytes);
    }
    CompanionRead companion = AttachCompanion(table, fileName, 0);
    read.companionExisted = companion.existed;
    read.companionDamaged = companion.damaged;
    if (ownFile) {
        table.loaded.companionExisted = companion.existed;
        table.loaded.companionBytes = std::move(companion.bytes);
        table.loaded.companionDamaged = companion.damaged;
        table.keptCompanionRows = std::move(companion.keptRows);
        MarkTableAsInFile(table);
    }
    return read;
}

}  // namespace

// Gives the offset of the first record, or -1 for an unknown header. A current header needs 15
// bytes at hand, 14 of version text including 0x1A and a zero; the old signature needs 12, though
// its records start at 13.
int RecordStart(const uint8_t* head, uint16_t got) {
    if (got >= 15 && head[14] == 0)
        for (const char* v : Versions)
            if (std::memcmp(head, v, 14) == 0) return HeaderBytes;
    if (got >= 12 && std::memcmp(head, OldSignature, 12) == 0) return OldHeaderBytes;
    return -1;
}

bool LoadResultFile(EntryTable& table, const char* fileName) {
    // Only TESTRESU.LTS itself has a tail to keep; another file is just read.
    return LoadEntries(table, fileName, std::strcmp(fileName, ResultFile) == 0).opened;
}

SourceRead LoadImportSource(EntryTable& table, const char* fileName) {
    return LoadEntries(table, fileName, false);
}

// Judges a file without touching the table. The empty file is passed before the header check,
// which would refuse it, just as a load accepts it.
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

std::string ResultFileBytes(const EntryTable& table, bool leaveOutThisRun) {
    std::string out(reinterpret_cast<const char*>(WrittenHeader), HeaderBytes);
    for (int i = 0; i < table.count; ++i) {
        if (leaveOutThisRun && IsThisRunEntry(table, i)) continue;
        const ResultEntry record = FileRecordOf(table, i);
        out.append(reinterpret_cast<const char*>(&record), RecordBytes);
    }
    out.append(table.resultFileTail.begin(), table.resultFileTail.end());
    return out;
}

SaveReport WriteResultFiles(const EntryTable& table, bool leaveOutThisRun, void (*waiting)()) {
    return SaveResultFiles(
        ResultFile,
        [&](SaveContents* c) {
            c->resultBytes = ResultFileBytes(table, leaveOutThisRun);
            c->companionText = CompanionText(table, leaveOutThisRun);
            c->loaded = table.loaded;
            return true;
        },
        ReadLimit, waiting);
}

SaveReport UpdateResultFile(const char* fileName,
                            const std::function<bool(EntryTable& table)>& change) {
    const auto table = std::make_unique<EntryTable>();
    return SaveResultFiles(
        fileName,
        [&](SaveContents* c) {
            LoadEntries(*table, fileName, true);
            if (!change(*table)) return false;
            c->resultBytes = ResultFileBytes(*table, false);
            c->companionText = CompanionText(*table, false);
            c->loaded = table->loaded;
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

bool AppendThisRun(EntryTable& table, const core::Run& run) {
    if (table.count >= EntryCapacity) return false;
    SelectEntry(table, table.count);
    AppendEntry(table, ThisRunRecord(run, PlaceholderName), run.precise);
    MarkThisRun(table, table.count - 1);
    return true;
}

void TakeLateResults(EntryTable& table, const core::Run& run) {
    for (int i = 0; i < table.count; ++i) {
        if (!IsThisRunEntry(table, i)) continue;
        for (core::TestId t = 0; t < core::TestCount; ++t) {
            if (core::HasResult(table.entries[i].scores[t], PreciseOf(table, i)[size_t(t)]) ||
                !core::HasResult(run, t))
                continue;
            const core::TestResult late = core::ResultOf(run, t);
            SetEntryScore(table, i, t, late.score, late.precise);
            MarkTableChanged(table);
        }
        return;
    }
}

}  // namespace results
