#include "results/companion_file.h"

#include <csv.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/catalogue.h"
#include "platform/board/cp437.h"
#include "platform/dos/dos_files.h"
#include "results/entry_table.h"
#include "results/file_bytes.h"

namespace results {
namespace {

constexpr int Columns = 1 + 2 * core::TestCount;

// A text field, always quoted: a name may hold commas, quotes and leading blanks.
void AppendQuoted(std::string& out, const std::string& text) {
    std::string field(text.size() * 2 + 2, '\0');
    field.resize(csv_write(field.data(), field.size(), text.data(), text.size()));
    out += field;
}

// The name as its result file holds it: up to its terminator, within its 30 bytes.
std::string StoredName(const ResultEntry& record) {
    return std::string(record.name, strnlen(record.name, NameBytes));
}

}  // namespace

std::string InUnitText(double hundredths) {
    if (!std::isfinite(hundredths)) return "";
    std::string out;
    char text[64];
    const auto r =
        std::to_chars(text, text + sizeof text, hundredths, std::chars_format::scientific);
    const std::string sci(text, r.ptr);  // "2.233e+00"
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    const bool negative = digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    // value = 0.digits x 10^point
    int point = std::atoi(sci.c_str() + e + 1) + 1 - 2;
    if (negative) out += '-';
    if (point < -6 || point > 21) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "e" + std::to_string(point - 1);
    } else if (point <= 0) {
        out += "0." + std::string(size_t(-point), '0') + digits;
    } else if (size_t(point) >= digits.size()) {
        out += digits + std::string(size_t(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
    return out;
}

namespace {

// The unit's text back to hundredths: the same shift of the decimal point, in the
// exponent, so the number read is the one that was written.
bool ParseHundredths(const std::string& field, double* v) {
    std::string text = field;
    const size_t e = text.find_first_of("eE");
    if (e == std::string::npos) {
        text += "e2";
    } else {
        int exponent = 0;
        const auto r = std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'),
                                       text.data() + text.size(), exponent);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
        text = text.substr(0, e) + "e" + std::to_string(exponent + 2);
    }
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *v);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

struct Row {
    std::string name;  // code page 437
    core::ScoreSet classic;
    core::PreciseSet precise;
    bool used = false;
};

// One row as the file holds it: the name, the classic scores, the precise values.
void AppendRow(std::string& out, const std::string& name, const uint32_t* classic,
               const core::PreciseSet& precise) {
    AppendQuoted(out, platform::Cp437ToUtf8Exact(name));
    for (int t = 0; t < core::TestCount; ++t) out += ',' + std::to_string(classic[t]);
    for (int t = 0; t < core::TestCount; ++t) out += ',' + InUnitText(precise[size_t(t)]);
    out += "\r\n";
}

bool ReadScore(const std::string& field, uint32_t* v) {
    if (field.empty()) return false;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), *v);
    return r.ec == std::errc() && r.ptr == field.data() + field.size();
}

bool ReadPrecise(const std::string& field, double* v) {
    if (field.empty()) {
        *v = core::NoPrecise;
        return true;
    }
    // A time is a finite number, not negative; anything else is a damaged row.
    return ParseHundredths(field, v) && std::isfinite(*v) && *v >= 0;
}

bool ReadRow(const std::vector<std::string>& fields, Row* row) {
    if (int(fields.size()) != Columns) return false;
    if (!platform::Utf8ToCp437Exact(fields[0], &row->name) || row->name.size() > NameBytes)
        return false;
    for (int t = 0; t < core::TestCount; ++t) {
        if (!ReadScore(fields[size_t(1 + t)], &row->classic[size_t(t)])) return false;
        if (!ReadPrecise(fields[size_t(1 + core::TestCount + t)], &row->precise[size_t(t)]))
            return false;
    }
    return true;
}

struct Parse {
    std::vector<std::string> fields;
    int records = 0;
};

void EndOfField(void* data, size_t len, void* parse) {
    static_cast<Parse*>(parse)->fields.emplace_back(data ? static_cast<const char*>(data) : "",
                                                    data ? len : 0);
}

void EndOfRow(int, void* parse) { ++static_cast<Parse*>(parse)->records; }

// The fields of one line, strictly as RFC 4180 has them; false for anything else. The
// program writes each row on a line of its own (no name holds a line end), so a broken
// line is one broken row, and the lines around it read as they are.
bool ReadLine(const char* line, size_t size, std::vector<std::string>* fields) {
    Parse parse;
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return false;
    bool ok = csv_parse(&parser, line, size, EndOfField, EndOfRow, &parse) == size &&
              csv_fini(&parser, EndOfField, EndOfRow, &parse) == 0 && parse.records == 1;
    csv_free(&parser);
    *fields = std::move(parse.fields);
    return ok;
}

struct Rows {
    std::vector<Row> rows;
    bool damaged = false;
};

// The rows of a companion. Spreadsheets put a byte-order mark before "CSV UTF-8"; the
// first line that is no row is the header.
Rows ReadRows(const std::string& bytes) {
    Rows out;
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    bool first = true;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        size_t size = end - at;
        if (size > 0 && bytes[at + size - 1] == '\r') --size;
        std::vector<std::string> fields;
        Row row;
        if (size > 0) {
            if (ReadLine(bytes.data() + at, size, &fields) && ReadRow(fields, &row))
                out.rows.push_back(row);
            else if (!first)
                out.damaged = true;
            first = false;
        }
        at = end + 1;
    }
    return out;
}

bool Matches(const Row& row, const ResultEntry& record) {
    if (row.name != StoredName(record)) return false;
    for (int t = 0; t < core::TestCount; ++t)
        if (row.classic[size_t(t)] != record.scores[t]) return false;
    return true;
}

// Entries from `first` on that have no row yet take the first unused row that is theirs.
void Attach(EntryTable& table, std::vector<Row>& rows, int first, std::vector<bool>& attached) {
    for (int i = first; i < table.count; ++i) {
        if (attached[size_t(i)]) continue;
        const ResultEntry record = FileRecordOf(table, i);
        for (Row& row : rows) {
            if (row.used || !Matches(row, record)) continue;
            row.used = true;
            attached[size_t(i)] = true;
            SetPrecise(table, i, row.precise);
            break;
        }
    }
}

}  // namespace

std::string CompanionOf(const char* resultFile) {
    std::string name = platform::dos::TrueName(resultFile);
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return platform::dos::TrueName((name + ".CSV").c_str());
}

std::string CompanionBackupOf(const std::string& companion) {
    std::string name = companion;
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".CBK";
}

std::string CompanionText(const EntryTable& table, bool leaveOutThisRun) {
    std::string out;
    AppendQuoted(out, "Computer Name");
    for (const char* kind : {"classic score", "precise time"}) {
        for (const core::TestInfo& test : core::TestCatalogue) {
            const std::string unit =
                kind[0] == 'c' ? "1/100 " + core::UnitName(test.unit) : core::UnitName(test.unit);
            out += ',';
            AppendQuoted(out, std::string(test.name) + ", " + kind + " (" + unit + ")");
        }
    }
    out += "\r\n";
    for (int i = 0; i < table.count; ++i) {
        if (leaveOutThisRun && IsThisRunEntry(table, i)) continue;
        const ResultEntry record = FileRecordOf(table, i);
        AppendRow(out, StoredName(record), record.scores, PreciseOf(table, i));
    }
    return out + table.keptCompanionRows;
}

CompanionRead AttachCompanion(EntryTable& table, const char* resultFile, int first) {
    CompanionRead read;
    const std::string name = CompanionOf(resultFile);
    read.existed = ReadFileBytes(name.c_str(), CompanionReadLimit, &read.bytes) == 0;
    Rows own = ReadRows(read.bytes);
    read.damaged = own.damaged || read.bytes.size() > MaxCompanionBytes;
    std::vector<bool> attached(size_t(table.count), false);
    Attach(table, own.rows, first, attached);
    std::string backup;
    if (ReadFileBytes(CompanionBackupOf(name).c_str(), MaxCompanionBytes, &backup) == 0) {
        Rows older = ReadRows(backup);
        Attach(table, older.rows, first, attached);
    }
    for (const Row& row : own.rows)
        if (!row.used) AppendRow(read.keptRows, row.name, row.classic.data(), row.precise);
    return read;
}

}  // namespace results
