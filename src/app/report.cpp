#include "app/report.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/compare.h"
#include "core/cpu_ident.h"
#include "platform/board/cp437.h"
#include "results/companion_file.h"
#include "results/result_texts.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;
using core::TestCatalogue;

// A code beyond the table, as a file may hold, gives "" instead of reading past the end.
std::string ProcessorName(uint16_t code) {
    return code < core::ProcessorTypeCount ? core::ProcessorNames[code] : "";
}

std::string CoprocessorName(uint16_t code) {
    return code < core::CoprocessorTypeCount ? core::CoprocessorNames[code] : "";
}

// The index of a test's result against a reference: of the precise time where there is
// one, as the precise form takes it, else the classic quotient; false for none.
bool PreciseIndex(double precise, uint32_t reference, double* index) {
    // Both numbers are in hundredths, so the unit cancels out: a reference of 500 against a time
    // of 250 gives 2.0, twice as fast. A time of 0 or less is turned away before the division, and
    // the index is left untouched when the answer is false.
    if (!core::HasPrecise(precise) || precise <= 0 || !core::HasValue(reference)) return false;
    *index = double(reference) / precise;
    return true;
}

bool ClassicIndex(uint32_t value, uint32_t reference, double* index) {
    uint32_t q = 0;
    // The quotient comes in hundredths, so 150 means an index of 1.5.
    if (!core::IndexOf(value, reference, &q)) return false;
    *index = q / 100.0;
    return true;
}

// ---- text ----

// UTF-8 text padded on the left to `width` characters.
std::string Right(const std::string& text, size_t width) {
    // Counts the bytes that begin a character and skips UTF-8 continuation bytes. "µs" has 3 bytes
    // but 2 characters, so it gets one blank in a width of 3. Text that is already too wide is
    // returned whole.
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return chars >= width ? text : std::string(width - chars, ' ') + text;
}

// Columns: the test's name, its unit, the classic and the precise result, the four
// indexes: 33 + 3 + 9 + 10 + 4 x 6 = 79. A computer measured in rounds has the spread
// beside its precise value, and the names are cut to make room: 26 + 3 + 9 + 10 + 7 +
// 4 x 6 = 79.
constexpr int NameWidth = 33, UnitWidth = 3, ClassicWidth = 9, PreciseWidth = 10, IndexWidth = 6;
constexpr int SpreadWidth = 7, NameWidthWithSpread = NameWidth - SpreadWidth;

bool HasSpreads(const ReportedComputer& c) {
    for (const core::Spread& s : c.spreads)
        if (s.n > 1) return true;
    return false;
}

// The farthest of a test's rounds from its median, in percent of the median: every
// round lies within the median ± that much. "" where there is no spread to tell.
std::string SpreadText(const core::Spread& s, double median) {
    if (s.n < 2 || !core::HasPrecise(median) || !(median > 0)) return "";
    const double percent = std::max(median - s.min, s.max - median) / median * 100;
    char text[32];
    std::snprintf(text, sizeof text, percent < 10 ? "\xC2\xB1%.1f %%" : "\xC2\xB1%.0f %%", percent);
    return text;
}

void AppendGroupTable(std::string& out, core::TestGroup g, const ReportedComputer& c) {
    const core::GroupInfo& group = core::GroupOf(g);
    const bool spreads = HasSpreads(c);
    const int nameWidth = spreads ? NameWidthWithSpread : NameWidth;
    const int spreadWidth = spreads ? SpreadWidth : 0;
    char line[160];
    std::snprintf(line, sizeof line, "\n%-*s%*s\n", nameWidth + UnitWidth + ClassicWidth,
                  group.title, PreciseWidth + spreadWidth + 4 * IndexWidth,
                  "Index relative to IBM");
    out += line;
    out += std::string(size_t(nameWidth + UnitWidth), ' ') + Right("Classic", ClassicWidth) +
           Right("Precise", PreciseWidth);
    if (spreads) out += Right("Spread", SpreadWidth);
    for (const core::IndexPcInfo& pc : core::IndexPc) out += Right(pc.heading, IndexWidth);
    out += '\n';
    for (core::TestId t = group.first; t <= group.last; ++t) {
        const core::TestInfo& test = TestCatalogue[t];
        const uint32_t v = c.record.scores[t];
        const double p = c.precise[size_t(t)];
        std::snprintf(line, sizeof line, "%-*.*s", nameWidth, nameWidth, test.name);
        out += line;
        out += Right(core::UnitName(test.unit), UnitWidth);
        if (core::HasValue(v)) {
            std::snprintf(line, sizeof line, "%lu.%02lu", (unsigned long)(v / 100),
                          (unsigned long)(v % 100));
            out += Right(line, ClassicWidth);
        } else {
            out += Right("--", ClassicWidth);
        }
        const std::string precise =
            core::HasPrecise(p) ? Trimmed(results::PreciseValueText(p, PreciseWidth - 1)) : "";
        out += Right(precise.empty() ? "--" : precise, PreciseWidth);
        if (spreads) {
            const std::string spread = SpreadText(c.spreads[size_t(t)], p);
            out += Right(spread.empty() ? "--" : spread, SpreadWidth);
        }
        for (int k = 0; k < core::IndexPcCount; ++k) {
            double index = 0;
            std::string text;
            if (PreciseIndex(p, test.reference[k], &index) ||
                ClassicIndex(v, test.reference[k], &index))
                text = Trimmed(results::ScaledIndexText(index));
            out += Right(text.empty() ? "--" : text, IndexWidth);
        }
        out += '\n';
    }
}

// The model byte is shown as two hexadecimal digits, so 252 reads "FCh".
std::string IdentifiedText(const results::ResultEntry& r) {
    char text[80];
    std::snprintf(text, sizeof text, "%s, coprocessor %s, model byte %02Xh",
                  Trimmed(ProcessorName(r.processorType)).c_str(),
                  Trimmed(CoprocessorName(r.coprocessorType)).c_str(), unsigned(r.modelByte));
    return text;
}

std::string TextRunReport(const RunFacts& f, const ReportedComputer& c) {
    std::string out = "ZEMTOVA" + (f.programVersion.empty() ? "" : " " + f.programVersion);
    // An entry of a result file tells nothing of its host, disk or terminal.
    const bool facts = f.source != FromResultFile;
    if (!facts) {
        out += ", an entry of a result file\n";
        out += "From        " + f.resultFile +
               (f.resultFileDate.empty() ? "" : ", changed " + f.resultFileDate) + "\n";
    } else {
        out +=
            (f.source == FromSession ? ", full-screen session of " : ", run of ") + f.date + "\n";
        out += "Host        " + f.hostName + ", Linux " + f.kernelRelease + "\n";
        out += "Processor   " + f.processorModel + ", " + std::to_string(f.processorCount) +
               (f.processorCount == 1 ? " processor" : " processors") + "\n";
    }
    if (!f.id.empty()) out += "Run         " + f.id + "\n";
    out += "Identified  " + IdentifiedText(c.record) + "\n";
    if (facts && (f.groups & core::GroupFixedDisk)) {
        std::string disks;
        for (const std::string& d : f.disks) disks += (disks.empty() ? "" : ", ") + d;
        out += "Fixed disk  " +
               (f.disks.empty() ? "none: " + f.whyNoDisk
                                : disks + (f.testImage ? " (the program's test image)" : "")) +
               "\n";
        if (!f.diskChange.empty()) out += std::string(12, ' ') + f.diskChange + "\n";
    }
    if (facts && (f.groups & core::GroupBiosDos))
        out += "Terminal    " +
               (f.terminalKind.empty() ? "none: " + f.whyNoTerminal
                                       : f.terminalKind + ": " + f.terminal) +
               "\n";
    if (c.named) out += "Name        " + ShownName(c.record) + "\n";
    int rounds = 0;
    for (core::TestId t = 0; t < core::TestCount; ++t)
        if (f.groups & core::GroupBit(TestCatalogue[t].group))
            rounds = std::max(rounds, c.spreads[size_t(t)].n);
    if (rounds > 1)
        out += "Rounds      " + std::to_string(rounds) +
               ": each test's median, \xC2\xB1 its farthest round from it\n";
    for (core::TestGroup g : core::GroupOrder)
        if (f.groups & core::GroupBit(g)) AppendGroupTable(out, g, c);
    return out;
}

std::string TextListReport(const std::string& file, const std::vector<ReportedComputer>& cs) {
    std::string out = "Result file " + ShownText(file) + ": " + std::to_string(cs.size()) +
                      (cs.size() == 1 ? " entry" : " entries") + "\n";
    int number = 0;
    for (const ReportedComputer& c : cs) {
        out += "\n" + std::to_string(++number) + ". " + ShownName(c.record) + " (" +
               IdentifiedText(c.record) + ")\n";
        for (core::TestGroup g : core::GroupOrder) AppendGroupTable(out, g, c);
    }
    return out;
}

// ---- CSV ----

std::string Quoted(const std::string& text) {
    // Room for the worst case, in which every character is a quotation mark and is doubled, plus
    // the two around the field. For a"b that is 8 bytes, of which 6 are used; the string is then
    // cut to the length csv_write returns.
    std::string field(text.size() * 2 + 2, '\0');
    field.resize(csv_write(field.data(), field.size(), text.data(), text.size()));
    return field;
}

// The companion's text for these computers, from a table of their own: its header
// line, then a row for each.
std::string CompanionRows(const std::vector<ReportedComputer>& cs) {
    const auto table = std::make_unique<results::EntryTable>();
    for (const ReportedComputer& c : cs) results::AppendStoredEntry(*table, c.record, c.precise);
    return results::CompanionText(*table, false);
}

std::string CsvRunReport(const RunFacts& f, const ReportedComputer& c) {
    const std::string companion = CompanionRows({c});
    const size_t headerEnd = companion.find("\r\n");
    const std::string header = companion.substr(0, headerEnd);
    std::string row = companion.substr(headerEnd + 2);
    row.erase(row.find("\r\n"));
    std::string names, values;
    const auto fact = [&](const char* name, const std::string& value) {
        names += "," + Quoted(name);
        values += "," + Quoted(value);
    };
    fact("Date (UTC)", f.date);
    fact("Host Name", f.hostName);
    fact("Host Processor", f.processorModel);
    fact("Host Processors", std::to_string(f.processorCount));
    fact("Kernel Release", f.kernelRelease);
    fact("Program Version", f.programVersion);
    fact("Groups Run", GroupsText(f.groups));
    const bool disk = f.groups & core::GroupFixedDisk;
    fact("Fixed Disk 0", disk && f.disks.size() > 0 ? f.disks[0] : "");
    fact("Fixed Disk 1", disk && f.disks.size() > 1 ? f.disks[1] : "");
    fact("Terminal", f.groups & core::GroupBiosDos ? f.terminal : "");
    return header + names + "\r\n" + row + values + "\r\n";
}

// ---- JSON ----

Json IndexesOf(uint32_t v, double p, const core::TestInfo& test, bool precise) {
    Json out = Json::object();
    for (int k = 0; k < core::IndexPcCount; ++k) {
        double index = 0;
        // No falling back from one kind to the other as in the text table: the caller asks for
        // each kind separately, and a missing index becomes null.
        const bool has = precise ? PreciseIndex(p, test.reference[k], &index)
                                 : ClassicIndex(v, test.reference[k], &index);
        out[core::IndexPc[k].heading] = has ? Json(index) : Json(nullptr);
    }
    return out;
}

Json TestsOf(const ReportedComputer& c, uint16_t groups) {
    Json tests = Json::array();
    for (core::TestGroup g : core::GroupOrder) {
        if (!(groups & core::GroupBit(g))) continue;
        const core::GroupInfo& group = core::GroupOf(g);
        for (core::TestId t = group.first; t <= group.last; ++t) {
            const core::TestInfo& test = TestCatalogue[t];
            const uint32_t v = c.record.scores[t];
            const double p = c.precise[size_t(t)];
            const core::Spread& spread = c.spreads[size_t(t)];
            Json j;
            j["number"] = t + 1;
            j["name"] = test.name;
            j["group"] = GroupWord(g);
            j["unit"] = core::UnitName(test.unit);
            j["classic"] = v;
            j["precise"] = core::HasPrecise(p) ? Json(InUnit(p)) : Json(nullptr);
            j["spread"] = spread.n > 0 ? Json({{"min", InUnit(spread.min)},
                                               {"max", InUnit(spread.max)},
                                               {"n", spread.n}})
                                       : Json(nullptr);
            j["indexes"] = IndexesOf(v, p, test, false);
            j["preciseIndexes"] = IndexesOf(v, p, test, true);
            tests.push_back(j);
        }
    }
    return tests;
}

Json Coded(uint16_t code, const std::string& name) {
    Json j;
    j["code"] = code;
    // An unknown code keeps its number and gets null for a name, so the reader can still tell what
    // was recorded.
    j["name"] = name.empty() ? Json(nullptr) : Json(Trimmed(name));
    return j;
}

std::string Dumped(const Json& j) { return JsonText(j); }

Json Optional(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

Json RunJson(const RunFacts& f, const ReportedComputer& c) {
    Json j = ReportHead("run");
    j["program"]["version"] = Optional(f.programVersion);
    j["id"] = Optional(f.id);
    j["source"] = f.source;
    j["date"] = Optional(f.date);
    if (f.source == FromResultFile) {
        j["resultFile"] = {{"path", f.resultFile}, {"changed", Optional(f.resultFileDate)}};
        j["host"] = nullptr;
    } else {
        j["resultFile"] = nullptr;
        j["host"] = {{"name", f.hostName},
                     {"processorModel", f.processorModel},
                     {"processorCount", f.processorCount},
                     {"kernelRelease", f.kernelRelease},
                     {"memoryBytes", f.memoryBytes > 0 ? Json(f.memoryBytes) : Json(nullptr)}};
    }
    j["name"] = c.named ? Json(ShownName(c.record)) : Json(nullptr);
    Json groups = Json::array();
    for (core::TestGroup g : core::GroupOrder)
        if (f.groups & core::GroupBit(g)) groups.push_back(GroupWord(g));
    j["groups"] = groups;
    const bool facts = f.source != FromResultFile;
    if (facts && (f.groups & core::GroupFixedDisk))
        j["disk"] = {{"used", f.disks},
                     {"testImage", f.testImage},
                     {"whyNone", f.disks.empty() ? Optional(f.whyNoDisk) : Json(nullptr)},
                     {"changed", Optional(f.diskChange)}};
    else
        j["disk"] = nullptr;
    if (facts && (f.groups & core::GroupBiosDos))
        j["terminal"] = {
            {"kind", Optional(f.terminalKind)},
            {"name", Optional(f.terminal)},
            {"whyNone", f.terminalKind.empty() ? Optional(f.whyNoTerminal) : Json(nullptr)}};
    else
        j["terminal"] = nullptr;
    j["processor"] = Coded(c.record.processorType, ProcessorName(c.record.processorType));
    j["coprocessor"] = Coded(c.record.coprocessorType, CoprocessorName(c.record.coprocessorType));
    j["modelByte"] = c.record.modelByte;
    j["tests"] = TestsOf(c, f.groups);
    return j;
}

std::string JsonListReport(const std::string& file, const std::vector<ReportedComputer>& cs) {
    Json j = ReportHead("list");
    j["file"] = file;
    Json entries = Json::array();
    int number = 0;
    for (const ReportedComputer& c : cs) {
        Json e;
        e["number"] = ++number;
        e["name"] = ShownName(c.record);
        e["processor"] = Coded(c.record.processorType, ProcessorName(c.record.processorType));
        e["coprocessor"] =
            Coded(c.record.coprocessorType, CoprocessorName(c.record.coprocessorType));
        e["modelByte"] = c.record.modelByte;
        e["tests"] = TestsOf(c, core::AllGroups);
        entries.push_back(e);
    }
    j["entries"] = entries;
    return Dumped(j);
}

}  // namespace

// The words --run takes for the groups.
const char* GroupWord(core::TestGroup g) {
    switch (g) {
        case core::TestGroup::ProcessorMemory: return "processor";
        case core::TestGroup::FixedDisk: return "disk";
        case core::TestGroup::BiosDos: return "output";
    }
    return "";
}

std::string GroupsText(uint16_t groups) {
    std::string out;
    for (core::TestGroup g : core::GroupOrder)
        if (groups & core::GroupBit(g)) out += (out.empty() ? "" : ",") + std::string(GroupWord(g));
    return out;
}

uint16_t GroupsOfText(const std::string& text) {
    uint16_t groups = 0;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string word = text.substr(at, comma - at);
        bool known = false;
        for (core::TestGroup g : core::GroupOrder)
            if (word == GroupWord(g)) groups |= core::GroupBit(g), known = true;
        if (!known) return 0;
        at = comma + 1;
    }
    return groups;
}

double UnitSeconds(core::TestUnit u) {
    switch (u) {
        case core::TestUnit::Seconds: return 1;
        case core::TestUnit::Milliseconds: return 1e-3;
        case core::TestUnit::Microseconds: return 1e-6;
    }
    return 1;
}

// A text of blanks alone ends up empty: the first erase removes everything, and the second then
// starts at 0.
std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string ShownName(const results::ResultEntry& record) {
    return platform::Cp437ToUtf8Exact(
        std::string(record.name, strnlen(record.name, sizeof record.name)));
}

Json ReportHead(const char* kind) {
    Json j;
    j["schemaVersion"] = ReportSchemaVersion;
    j["kind"] = kind;
    j["program"] = {{"name", "zemtova"}, {"version", ProgramVersion}};
    return j;
}

// Names and host facts are UTF-8 as far as anyone can tell; a byte that is not becomes
// U+FFFD rather than ending the report.
std::string JsonText(const Json& j, bool oneLine) {
    return j.dump(oneLine ? -1 : 2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json RunObject(const RunFacts& facts, const ReportedComputer& c) { return RunJson(facts, c); }

double InUnit(double hundredths) {
    const std::string text = results::InUnitText(hundredths);
    if (text.empty()) return hundredths / 100;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

namespace {
// The decimal point of the value's shortest text moved two places the other way.
double ShiftedToHundredths(double inUnit) {
    char text[64];
    const auto r =
        std::to_chars(text, text + sizeof text - 8, inUnit, std::chars_format::scientific);
    *r.ptr = 0;
    char* e = std::strchr(text, 'e');
    if (!e) return inUnit * 100;
    const int exponent = std::atoi(e + 1) + 2;
    std::snprintf(e, size_t(text + sizeof text - e), "e%d", exponent);
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}
}  // namespace

double InHundredths(double inUnit) {
    // Seventeen significant digits need not come through two shifts unchanged: of the
    // shift and its nearest neighbours, the one that InUnit turns back into this very
    // value, so that a value kept in its unit (the history, a report) reads back as it
    // was written.
    const double shifted = ShiftedToHundredths(inUnit);
    if (!std::isfinite(shifted) || InUnit(shifted) == inUnit) return shifted;
    double up = shifted, down = shifted;
    for (int i = 0; i < 4; ++i) {
        up = std::nextafter(up, HUGE_VAL);
        if (InUnit(up) == inUnit) return up;
        down = std::nextafter(down, -HUGE_VAL);
        if (InUnit(down) == inUnit) return down;
    }
    return shifted;
}

std::string RunReport(ReportFormat format, const RunFacts& facts, const ReportedComputer& c) {
    switch (format) {
        case ReportFormat::Text: return TextRunReport(facts, c);
        case ReportFormat::Csv: return CsvRunReport(facts, c);
        case ReportFormat::Json: return JsonText(RunJson(facts, c));
        case ReportFormat::Jsonl: return JsonText(RunJson(facts, c), true);
        case ReportFormat::Junit: return JunitReport(facts, c, nullptr);
    }
    return "";
}

std::string ListReport(ReportFormat format, const std::string& file,
                       const std::vector<ReportedComputer>& computers) {
    switch (format) {
        case ReportFormat::Text: return TextListReport(file, computers);
        case ReportFormat::Csv: return CompanionRows(computers);
        case ReportFormat::Json: return JsonListReport(file, computers);
        case ReportFormat::Jsonl:
        case ReportFormat::Junit: break;  // not a form of a list
    }
    return "";
}

}  // namespace app
