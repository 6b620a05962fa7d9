#include "app/history_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/history_import.h"
#include "platform/board/machine.h"
#include "platform/terminal/terminal.h"
#include "results/result_file.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// The full-screen session to keep at its end, and where. The end comes through the
// machine's exit, from wherever the program ends, and only this hook reaches it there.
struct KeptSession {
    const Session* session = nullptr;
    HistoryPlace place;
};
KeptSession Kept;

std::string ThisHostName() {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    return host;
}

// A file the history reads, whole: a regular file (opened so that nothing blocks), or
// standard input for "-".
bool ReadInput(const std::string& path, std::string* bytes, std::string* error) {
    bytes->clear();
    const bool stdinput = path == "-";
    const int fd = stdinput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (!stdinput && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        *error = "not a file that can be read";
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes->append(buffer, size_t(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            *error = std::strerror(errno);
            if (!stdinput) close(fd);
            return false;
        }
    }
    if (!stdinput) close(fd);
    return true;
}

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

// The runs of a file: JSON reports, or the entries of a result file.
bool RunsOfFile(const std::string& path, std::vector<HistoryRun>* runs, std::string* error) {
    std::string bytes;
    if (!ReadInput(path, &bytes, error)) return false;
    if (path != "-" && LooksLikeResultFile(bytes.substr(0, results::HeaderBytes)))
        return RunsOfResultFile(path, runs, error);
    return RunsOfJson(bytes, runs, error);
}

// `last` for a run: the latest one of its host before it.
bool FindLast(const HistoryPlace& place, const HistoryRun& now, HistoryRun* before,
              std::string* why, std::string* error) {
    if (now.facts.source == FromResultFile || now.facts.hostName.empty()) {
        *why = "an entry of a result file has no host, so no last run";
        return false;
    }
    if (LatestRunBefore(place, now.facts.hostName, now.facts.id, now.facts.date, before, error))
        return true;
    *why = "no earlier run of " + now.facts.hostName + " in the history";
    return false;
}

// A comparison said: its report, and status 3 where a test got slower.
Outcome Compared(ReportFormat format, const Comparison& cmp) {
    Outcome o;
    o.out = ComparisonReport(format, cmp);
    if (!cmp.hasBaseline) o.err = "zemtova: " + cmp.why + ": nothing compared\n";
    if (cmp.regressions > 0) o.status = 3;
    return o;
}

// ---- the list ----

std::string ListText(const std::string& path, const std::vector<HistoryRun>& runs) {
    std::string out = "Run history " + path + ": " + std::to_string(runs.size()) +
                      (runs.size() == 1 ? " run" : " runs") + "\n";
    if (runs.empty()) return out;
    std::vector<std::array<std::string, 5>> rows = {
        {"Run", "Date (UTC)", "Host", "Groups", "Name"}};
    for (const HistoryRun& r : runs) {
        const RunFacts& f = r.facts;
        rows.push_back({f.id, f.date.empty() ? "--" : f.date,
                        f.source == FromResultFile ? "(" + f.resultFile + ")" : f.hostName,
                        f.groups == core::AllGroups ? "all" : GroupsText(f.groups),
                        r.computer.named ? ShownName(r.computer.record) : "--"});
    }
    std::array<size_t, 5> widths{};
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) {
            size_t chars = 0;
            for (unsigned char ch : row[i]) chars += (ch & 0xC0) != 0x80;
            widths[i] = std::max(widths[i], chars);
        }
    out += "\n";
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            size_t chars = 0;
            for (unsigned char ch : row[i]) chars += (ch & 0xC0) != 0x80;
            line += row[i];
            if (i + 1 < row.size()) line += std::string(widths[i] - chars + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}

std::string CsvField(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return out + "\"";
}

std::string ListCsv(const std::vector<HistoryRun>& runs) {
    const char* const header[] = {"Run",
                                  "Date (UTC)",
                                  "Source",
                                  "Host Name",
                                  "Host Processor",
                                  "Host Processors",
                                  "Kernel Release",
                                  "Memory (bytes)",
                                  "Program Version",
                                  "Groups Run",
                                  "Name",
                                  "Result File",
                                  "Result File Changed"};
    std::string out;
    for (const char* h : header) out += (out.empty() ? "" : ",") + CsvField(h);
    out += "\r\n";
    for (const HistoryRun& r : runs) {
        const RunFacts& f = r.facts;
        const bool host = f.source != FromResultFile;
        const std::string fields[] = {
            f.id,
            f.date,
            f.source,
            host ? f.hostName : "",
            host ? f.processorModel : "",
            host ? std::to_string(f.processorCount) : "",
            host ? f.kernelRelease : "",
            f.memoryBytes > 0 ? std::to_string(f.memoryBytes) : "",
            f.programVersion,
            GroupsText(f.groups),
            r.computer.named ? ShownName(r.computer.record) : "",
            f.resultFile,
            f.resultFileDate,
        };
        std::string line;
        for (const std::string& field : fields) line += (line.empty() ? "" : ",") + CsvField(field);
        out += line + "\r\n";
    }
    return out;
}

std::string ListReport(ReportFormat format, const std::string& path,
                       const std::vector<HistoryRun>& runs) {
    switch (format) {
        case ReportFormat::Text: return ListText(path, runs);
        case ReportFormat::Csv: return ListCsv(runs);
        case ReportFormat::Json: {
            Json j = ReportHead("history");
            j["file"] = path;
            Json list = Json::array();
            for (const HistoryRun& r : runs) list.push_back(RunObject(r.facts, r.computer));
            j["runs"] = std::move(list);
            return JsonText(j);
        }
        case ReportFormat::Jsonl: {
            std::string out;
            for (const HistoryRun& r : runs) out += JsonText(RunObject(r.facts, r.computer), true);
            return out;
        }
        case ReportFormat::Junit: break;  // not a form of the list
    }
    return "";
}

// A run named on the command line: a JSON report of one run, a run id, or `last`, this
// host's latest (before `before` where one is given).
bool NamedRun(const CommandLine& c, const std::string& word, const HistoryRun* before,
              HistoryRun* run, std::string* why, std::string* error) {
    const HistoryPlace place = HistoryAt(c.historyFile);
    if (word == "last") {
        if (before) return FindLast(place, *before, run, why, error);
        if (LatestRunBefore(place, ThisHostName(), "", "9999-12-31T23:59:59Z", run, error))
            return true;
        if (error->empty())
            *error = "no run of " + ThisHostName() + " in the history " + place.path;
        return false;
    }
    if (IsRunId(word)) return FindRun(place, word, run, error);
    std::vector<HistoryRun> runs;
    std::string bytes, fault;
    if (!ReadInput(word, &bytes, &fault)) {
        *error = InputName(word) + ": " + fault;
        return false;
    }
    if (!RunsOfJson(bytes, &runs, &fault)) {
        *error = InputName(word) + ": " + fault;
        return false;
    }
    if (runs.size() != 1) {
        *error = InputName(word) + " holds " + std::to_string(runs.size()) +
                 " runs; it takes one to compare";
        return false;
    }
    *run = std::move(runs[0]);
    return true;
}

[[noreturn]] void EndSession(int status, const char* message) {
    platform::term::Close();
    if (message) std::fprintf(stderr, "%s\n", message);
    HistoryRun run;
    if (Kept.session && SessionRun(*Kept.session, &run)) {
        const HistoryWrite w = AddToHistory(Kept.place, {run});
        if (!w.error.empty())
            std::fprintf(stderr, "zemtova: this session is not kept in the run history: %s\n",
                         w.error.c_str());
    }
    std::exit(status);
}

}  // namespace

Outcome LookUpBaseline(const CommandLine& c, const std::string& word, Baseline* b) {
    b->last = word == "last";
    if (b->last) return {};
    std::string why, error;
    if (!NamedRun(c, word, nullptr, &b->run, &why, &error))
        return Failed("--compare: " + (error.empty() ? why : error));
    return {};
}

Outcome KeepAndReportRun(const CommandLine& c, const core::Run& run, bool saved,
                         const Baseline& baseline) {
    const HistoryRun now = HistoryRunOf(run, FromRun, c.name, c.save);
    const HistoryPlace place = HistoryAt(c.historyFile);
    Outcome o;
    if (!c.noHistory) {
        HistoryRun kept = now;
        kept.computer.named = now.computer.named && saved;
        const HistoryWrite w = AddToHistory(place, {kept});
        if (!w.error.empty()) {
            o.err = "zemtova: the run is not kept in the run history: " + w.error + "\n";
            o.status = 1;
        }
    }
    if (c.compare.empty()) {
        o.out = RunReport(c.format, now.facts, now.computer);
        return o;
    }
    Comparison cmp;
    if (baseline.last) {
        HistoryRun before;
        std::string why, error;
        if (FindLast(place, now, &before, &why, &error)) {
            cmp = Compare(before, now, c.threshold);
        } else {
            cmp = WithoutBaseline(now, error.empty() ? why : error);
            if (!error.empty()) o.status = 1;
        }
    } else {
        cmp = Compare(baseline.run, now, c.threshold);
    }
    Outcome compared = Compared(c.format, cmp);
    o.out = compared.out;
    o.err += compared.err;
    if (o.status == 0) o.status = compared.status;
    return o;
}

Outcome ListHistory(const CommandLine& c) {
    const HistoryPlace place = HistoryAt(c.historyFile);
    std::string why, error;
    if (!c.historyRun.empty()) {
        HistoryRun run;
        if (!NamedRun(c, c.historyRun, nullptr, &run, &why, &error)) return Failed(error);
        Outcome o;
        o.out = RunReport(c.format, run.facts, run.computer);
        return o;
    }
    std::vector<HistoryRun> runs;
    if (!ReadHistory(place, {c.host, c.since}, &runs, &error)) return Failed(error);
    Outcome o;
    o.out = ListReport(c.format, place.path, runs);
    return o;
}

Outcome ImportRuns(const CommandLine& c) {
    std::vector<HistoryRun> runs;
    Outcome o;
    int files = 0;
    for (const std::string& path : c.imports) {
        std::string error;
        const size_t before = runs.size();
        if (!RunsOfFile(path, &runs, &error)) {
            // What a file that fails holds is taken from none of it.
            runs.resize(before);
            o.err += "zemtova: " + InputName(path) + ": " + error + "; nothing imported from it\n";
            o.status = 1;
            continue;
        }
        ++files;
    }
    const HistoryPlace place = HistoryAt(c.historyFile);
    if (runs.empty()) {
        if (o.status == 0) o.out = "Imported no run.\n";
        return o;
    }
    const HistoryWrite w = AddToHistory(place, runs);
    if (!w.error.empty()) {
        o.err += "zemtova: nothing imported: " + w.error + "\n";
        o.status = 1;
        return o;
    }
    char line[200];
    std::snprintf(line, sizeof line, "Imported %d %s from %d %s into %s", w.added,
                  w.added == 1 ? "run" : "runs", files, files == 1 ? "file" : "files",
                  place.path.c_str());
    o.out = line;
    if (w.already > 0)
        o.out += " (" + std::to_string(w.already) + (w.already == 1 ? " run" : " runs") +
                 " it had already)";
    o.out += ".\n";
    return o;
}

Outcome CompareRuns(const CommandLine& c) {
    std::string why, error;
    HistoryRun now;
    const std::string nowWord = c.compare.size() > 1 ? c.compare[1] : "last";
    if (!NamedRun(c, nowWord, nullptr, &now, &why, &error)) return Failed("--compare: " + error);
    HistoryRun baseline;
    if (!NamedRun(c, c.compare[0], &now, &baseline, &why, &error)) {
        if (!error.empty()) return Failed("--compare: " + error);
        return Compared(c.format, WithoutBaseline(now, why));
    }
    return Compared(c.format, Compare(baseline, now, c.threshold));
}

int HistoryCommand(const CommandLine& c) {
    BootForFiles();
    switch (c.command) {
        case Command::History: return Finish(ListHistory(c));
        case Command::Import: return Finish(ImportRuns(c));
        case Command::Compare: return Finish(CompareRuns(c));
        default: break;
    }
    return 2;
}

void KeepSessionAtExit(const CommandLine& c, const Session& session) {
    if (c.noHistory) return;
    Kept = {&session, HistoryAt(c.historyFile)};
    platform::Surroundings s = platform::GetSurroundings();
    s.exit = EndSession;
    platform::SetSurroundings(s);
}

core::RunFacts SessionFacts() {
    core::RunFacts f = HostFacts();
    const char* tty = ttyname(STDOUT_FILENO);
    const char* type = std::getenv("TERM");
    f.terminalKind = "tty";
    f.terminal = std::string(tty ? tty : "") + " (" + (type ? type : "") + ")";
    return f;
}

bool SessionRun(const Session& session, HistoryRun* run) {
    const std::string& saved = session.table.thisRunSavedAs;
    HistoryRun r = HistoryRunOf(session.run, FromSession, saved, !saved.empty());
    if (r.facts.groups == 0) return false;
    // A session that ran no screen-output test wrote nothing on its terminal.
    if (!(r.facts.groups & core::GroupBiosDos)) {
        r.facts.terminalKind.clear();
        r.facts.terminal.clear();
    }
    *run = std::move(r);
    return true;
}

void ResetHistoryCommands() { Kept = {}; }

}  // namespace app
