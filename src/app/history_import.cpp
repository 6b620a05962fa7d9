#include "app/history_import.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/run.h"
#include "platform/board/cp437.h"
#include "results/entry_table.h"
#include "results/result_file.h"

namespace app {
namespace {

using Json = nlohmann::json;

// The end of the JSON value that starts at `at` (an object or an array), found by its
// brackets outside strings; npos when it does not end.
size_t ValueEnd(const std::string& text, size_t at) {
    int depth = 0;
    bool inString = false;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string::npos;
}

bool IsoDate(const std::string& s) {
    // 2026-01-05T10:00:00Z
    static const char Shape[] = "dddd-dd-ddTdd:dd:ddZ";
    if (s.size() != sizeof Shape - 1) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (Shape[i] == 'd' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != Shape[i]) return false;
    return true;
}

// The fields of a report as this program writes them: a wrong type is a fault.
struct Fields {
    std::string fault;

    bool Fail(const std::string& what) {
        if (fault.empty()) fault = what;
        return false;
    }
    const Json* At(const Json& j, const char* key) {
        const auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // A string, or "" for null or missing.
    std::string Text(const Json& j, const char* key) {
        const Json* v = At(j, key);
        if (!v || v->is_null()) return "";
        if (!v->is_string()) return Fail(std::string(key) + " is not a string"), "";
        return v->get<std::string>();
    }
    int64_t Int(const Json& j, const char* key, int64_t low, int64_t high) {
        const Json* v = At(j, key);
        if (!v || v->is_null()) return 0;
        if (!v->is_number_integer() || v->get<int64_t>() < low || v->get<int64_t>() > high)
            return Fail(std::string(key) + " is not a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high)),
                   0;
        return v->get<int64_t>();
    }
    // A value in the unit, in hundredths; NoPrecise for null or missing.
    double Value(const Json& j, const char* key) {
        const Json* v = At(j, key);
        if (!v || v->is_null()) return core::NoPrecise;
        if (!v->is_number() || v->get<double>() < 0)
            return Fail(std::string(key) + " is not a number of 0 or more"), core::NoPrecise;
        return InHundredths(v->get<double>());
    }
    const Json* Object(const Json& j, const char* key) {
        const Json* v = At(j, key);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_object()) return Fail(std::string(key) + " is not an object"), nullptr;
        return v;
    }
};

bool RunOfJson(const Json& j, HistoryRun* out, std::string* error) {
    HistoryRun r;
    RunFacts& f = r.facts;
    ReportedComputer& c = r.computer;
    Fields in;
    if (!j.is_object() || in.Text(j, "kind") != "run") {
        *error = "not the report of a run";
        return false;
    }
    if (in.Int(j, "schemaVersion", 1, ReportSchemaVersion) == 0) {
        *error = in.fault.empty() ? "no schemaVersion" : "a report of a newer layout";
        return false;
    }
    f.id = in.Text(j, "id");
    if (!f.id.empty() && !IsRunId(f.id)) in.Fail("id is not a UUID");
    if (const Json* program = in.Object(j, "program"))
        f.programVersion = in.Text(*program, "version");
    else
        f.programVersion.clear();
    f.source = in.Text(j, "source");
    if (f.source.empty()) f.source = FromRun;
    if (f.source != FromRun && f.source != FromSession && f.source != FromResultFile)
        in.Fail("source is none of run, session and result file");
    f.date = in.Text(j, "date");
    if (!f.date.empty() && !IsoDate(f.date))
        in.Fail("date is not of the form 2026-01-05T10:00:00Z");
    if (f.date.empty() && f.source != FromResultFile) in.Fail("no date");
    if (f.source == FromResultFile) {
        if (const Json* file = in.Object(j, "resultFile")) {
            f.resultFile = in.Text(*file, "path");
            f.resultFileDate = in.Text(*file, "changed");
        }
    } else if (const Json* host = in.Object(j, "host")) {
        f.hostName = in.Text(*host, "name");
        f.processorModel = in.Text(*host, "processorModel");
        f.processorCount = int(in.Int(*host, "processorCount", 0, 1 << 30));
        f.kernelRelease = in.Text(*host, "kernelRelease");
        f.memoryBytes = in.Int(*host, "memoryBytes", 0, INT64_MAX);
    } else {
        in.Fail("no host");
    }
    const Json* groups = in.At(j, "groups");
    if (groups && groups->is_array())
        for (const Json& g : *groups)
            f.groups |= g.is_string() ? GroupsOfText(g.get<std::string>()) : 0;
    if (f.groups == 0) in.Fail("no groups");
    if (const Json* disk = in.Object(j, "disk")) {
        if (const Json* used = in.At(*disk, "used"); used && used->is_array())
            for (const Json& d : *used)
                if (d.is_string()) f.disks.push_back(d.get<std::string>());
        const Json* image = in.At(*disk, "testImage");
        f.testImage = image && image->is_boolean() && image->get<bool>();
        f.whyNoDisk = in.Text(*disk, "whyNone");
    }
    if (const Json* terminal = in.Object(j, "terminal")) {
        f.terminalKind = in.Text(*terminal, "kind");
        f.terminal = in.Text(*terminal, "name");
        f.whyNoTerminal = in.Text(*terminal, "whyNone");
    }
    const std::string name = in.Text(j, "name");
    c.named = !name.empty();
    std::string cp437 = results::PlaceholderName;
    if (c.named &&
        (!platform::Utf8ToCp437Exact(name, &cp437) || cp437.size() > sizeof c.record.name))
        in.Fail("name is not one an entry can hold");
    std::memcpy(c.record.name, cp437.data(), std::min(cp437.size(), sizeof c.record.name));
    if (const Json* p = in.Object(j, "processor"))
        c.record.processorType = uint16_t(in.Int(*p, "code", 0, 0xFFFF));
    if (const Json* p = in.Object(j, "coprocessor"))
        c.record.coprocessorType = uint16_t(in.Int(*p, "code", 0, 0xFFFF));
    c.record.modelByte = uint16_t(in.Int(j, "modelByte", 0, 0xFFFF));
    const Json* tests = in.At(j, "tests");
    if (!tests || !tests->is_array())
        in.Fail("no tests");
    else
        for (const Json& t : *tests) {
            if (!t.is_object()) {
                in.Fail("a test is not an object");
                break;
            }
            const int64_t number = in.Int(t, "number", 1, core::TestCount);
            if (number == 0) {
                in.Fail("a test has no number");
                break;
            }
            const size_t i = size_t(number - 1);
            c.record.scores[i] = uint32_t(in.Int(t, "classic", 0, UINT32_MAX));
            c.precise[i] = in.Value(t, "precise");
            if (const Json* spread = in.Object(t, "spread")) {
                c.spreads[i] = {in.Value(*spread, "min"), in.Value(*spread, "max"),
                                int(in.Int(*spread, "n", 1, 1 << 30))};
                if (!core::HasPrecise(c.spreads[i].min) || !core::HasPrecise(c.spreads[i].max))
                    in.Fail("a spread without its min and max");
            }
        }
    if (!in.fault.empty()) {
        *error = in.fault;
        return false;
    }
    // A report without an id (from before runs had one) is known by what it holds.
    if (f.id.empty()) f.id = ContentRunId("run report\n" + j.dump());
    *out = std::move(r);
    return true;
}

std::string IsoOf(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

bool RunsOfJson(const std::string& text, std::vector<HistoryRun>* runs, std::string* error) {
    size_t at = 0;
    int number = 0;
    const auto fail = [&](const std::string& why) {
        *error =
            (number > 1 || at < text.size() ? "report " + std::to_string(number) + ": " : "") + why;
        return false;
    };
    for (;;) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos) break;
        ++number;
        if (text[at] != '{' && text[at] != '[') return fail("not JSON of a report");
        const size_t end = ValueEnd(text, at);
        if (end == std::string::npos) return fail("the JSON ends before the report does");
        Json j = Json::parse(text.begin() + long(at), text.begin() + long(end), nullptr, false);
        at = end;
        if (j.is_discarded()) return fail("not valid JSON");
        // A history's report holds runs; a bare array too.
        const Json* list = j.is_array() ? &j : nullptr;
        if (j.is_object() && j.contains("runs") && j["runs"].is_array()) list = &j["runs"];
        if (list) {
            int place = 0;
            for (const Json& one : *list) {
                ++place;
                HistoryRun r;
                std::string why;
                if (!RunOfJson(one, &r, &why))
                    return fail("run " + std::to_string(place) + ": " + why);
                runs->push_back(std::move(r));
            }
            continue;
        }
        HistoryRun r;
        std::string why;
        if (!RunOfJson(j, &r, &why)) return fail(why);
        runs->push_back(std::move(r));
    }
    if (number == 0) {
        *error = "holds no report";
        return false;
    }
    return true;
}

bool LooksLikeResultFile(const std::string& head) {
    return results::RecordStart(reinterpret_cast<const uint8_t*>(head.data()),
                                uint16_t(std::min<size_t>(head.size(), results::HeaderBytes))) >= 0;
}

bool RunsOfResultFile(const std::string& path, std::vector<HistoryRun>* runs, std::string* error) {
    switch (results::ExamineResultFile(path.c_str())) {
        case results::ResultFileKind::Missing: *error = "no such file"; return false;
        case results::ResultFileKind::NotAFile:
            *error = "not a file that can be read";
            return false;
        case results::ResultFileKind::NotAResultFile: *error = "not a result file"; return false;
        case results::ResultFileKind::Readable:
        case results::ResultFileKind::TooLong: break;
    }
    struct stat st {};
    const std::string changed = stat(path.c_str(), &st) == 0 ? IsoOf(st.st_mtime) : "";
    const auto table = std::make_unique<results::EntryTable>();
    results::LoadImportSource(*table, path.c_str());
    for (int i = 0; i < table->count; ++i) {
        HistoryRun r;
        RunFacts& f = r.facts;
        f.source = FromResultFile;
        f.programVersion.clear();
        f.resultFile = path;
        f.resultFileDate = changed;
        f.groups = core::AllGroups;
        r.computer.record = results::FileRecordOf(*table, i);
        r.computer.precise = results::PreciseOf(*table, i);
        // The same entry, wherever it was merged or copied to, is the same run.
        std::string content = "result file entry\n";
        content.append(reinterpret_cast<const char*>(&r.computer.record), sizeof r.computer.record);
        for (double p : r.computer.precise) {
            char text[32];
            std::snprintf(text, sizeof text, ",%.17g", p);
            content += core::HasPrecise(p) ? text : ",";
        }
        f.id = ContentRunId(content);
        runs->push_back(std::move(r));
    }
    return true;
}

}  // namespace app
