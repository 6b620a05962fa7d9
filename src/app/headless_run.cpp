#include "app/headless_run.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/board/machine.h"
#include "platform/boot/boot.h"
#include "platform/chips/fixed_disk.h"
#include "platform/dos/dos_files.h"
#include "platform/host/host_disks.h"
#include "platform/terminal/term_reference.h"
#include "platform/terminal/terminal.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "results/result_screens.h"
#include "ui/screen.h"

namespace app {
namespace {

int TestsIn(uint16_t groups) {
    int n = 0;
    for (const core::TestInfo& test : core::TestCatalogue)
        n += (groups & core::GroupBit(test.group)) != 0;
    return n;
}

// ---- standard streams ----

// The progress line: one line on a terminal's standard error, written over each time.
size_t ProgressShown = 0;

void ShowProgress(core::TestId test, int place, int count) {
    char line[120];
    const int n = std::snprintf(line, sizeof line, "zemtova: %d of %d, %s", place, count,
                                core::TestCatalogue[test].name);
    std::string text = "\r" + std::string(line, size_t(n));
    if (ProgressShown > size_t(n)) text += std::string(ProgressShown - size_t(n), ' ');
    ProgressShown = size_t(n);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void ClearProgress() {
    if (ProgressShown == 0) return;
    std::fprintf(stderr, "\r%*s\r", int(ProgressShown), "");
    std::fflush(stderr);
    ProgressShown = 0;
}

// The outcome written out. Standard output that does not take all of it is a failure,
// said on standard error.
int Finish(const Outcome& o) {
    int status = o.status;
    if (!o.out.empty()) {
        errno = 0;
        std::fwrite(o.out.data(), 1, o.out.size(), stdout);
        bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
        const int error = errno;
        if (failed) {
            std::fprintf(stderr, "zemtova: write error%s%s\n", error ? ": " : "",
                         error ? std::strerror(error) : "");
            status = 1;
        }
    }
    if (!o.err.empty()) std::fputs(o.err.c_str(), stderr);
    if (std::fclose(stdout) != 0 && status == 0) {
        std::fprintf(stderr, "zemtova: write error: %s\n", std::strerror(errno));
        status = 1;
    }
    return status;
}

Outcome Failed(const std::string& message, int status = 1) {
    Outcome o;
    o.status = status;
    o.err = "zemtova: " + message + "\n";
    return o;
}

// ---- the machine without a screen ----

// The engine ended the program, or asked for a key: a run without a keyboard cannot go
// on, and whatever it measured so far is no report.
[[noreturn]] void EndRun(int, const char* message) {
    platform::term::CloseRunTerminal();
    ClearProgress();
    std::fprintf(stderr, "zemtova: %s\n",
                 message ? message : "the run ended before its tests were measured");
    std::exit(1);
}

uint16_t NoKeyboard() {
    EndRun(1, core::TimerErrorShown()
                  ? "the interval timer does not count, so nothing can be measured"
                  : "a test asked for a key, and a run without the full-screen interface "
                    "has none");
}

// Keys and program end as this run has them; the terminal's own shows the screen.
void SetRunSurroundings(bool withTerminal) {
    platform::Surroundings s =
        withTerminal ? platform::GetSurroundings() : platform::Surroundings{};
    s.readKey = NoKeyboard;
    s.exit = EndRun;
    platform::SetSurroundings(s);
}

// The terminal the run is shown on, opened before the machine boots so that it starts
// in colour where the terminal has colours, as the full-screen program does.
bool OpenTerminal(RunTerminal which, std::string* error) {
    return which == RunTerminal::Reference ? platform::term::OpenReferenceTerminal(error)
                                           : platform::term::OpenControllingTerminal(error);
}

// ---- facts ----

std::string NowUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string ProcessorModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    // x86 names its model; other processors say it under other keys.
    for (const char* key : {"model name", "Processor", "cpu model", "Hardware"}) {
        cpuinfo.clear();
        cpuinfo.seekg(0);
        while (std::getline(cpuinfo, line)) {
            if (line.compare(0, std::strlen(key), key) != 0) continue;
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            if (!value.empty()) return value;
        }
    }
    utsname u{};
    return uname(&u) == 0 ? u.machine : "";
}

core::RunFacts HostFacts() {
    core::RunFacts f;
    f.date = NowUtc();
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    f.hostName = host;
    utsname u{};
    if (uname(&u) == 0) f.kernelRelease = u.release;
    f.processorModel = ProcessorModel();
    f.processorCount = int(sysconf(_SC_NPROCESSORS_ONLN));
    for (const platform::FixedDiskConfig& d : platform::Config().disks.fixed) {
        f.disks.push_back(d.path);
        f.testImage = f.testImage ||
                      std::filesystem::path(d.path).filename() == platform::host::TestImageName;
    }
    if (f.disks.empty()) f.whyNoDisk = platform::disk::WhyNoDisk();
    if (f.whyNoDisk.empty() && f.disks.empty()) f.whyNoDisk = "the host offers none";
    return f;
}

std::string Quote(const std::string& name) { return "\"" + name + "\""; }

// Why a file cannot be the result file a command writes; "" when it can be.
std::string UnfitForWriting(const std::string& file) {
    switch (results::ExamineResultFile(file.c_str())) {
        case results::ResultFileKind::Missing: {
            const std::filesystem::path dir = std::filesystem::path(file).parent_path();
            std::error_code ec;
            if (!dir.empty() && !std::filesystem::is_directory(dir, ec))
                return file + ": no such directory: " + dir.string();
            return "";
        }
        case results::ResultFileKind::Readable: break;
        case results::ResultFileKind::NotAFile: return file + " is not a file that can be read";
        case results::ResultFileKind::NotAResultFile: return file + " is not a result file";
        case results::ResultFileKind::TooLong:
            return file + " is longer than a result file of 170 entries";
    }
    uint16_t attributes = 0;
    if (platform::dos::GetAttributes(file.c_str(), &attributes) == 0 &&
        (attributes & platform::dos::AttrReadOnly))
        return file + " is read-only";
    return "";
}

// A result file's entries in a table of their own (none for a file that is missing or
// unreadable).
std::unique_ptr<results::EntryTable> TableOf(const std::string& file) {
    auto table = std::make_unique<results::EntryTable>();
    results::LoadImportSource(*table, file.c_str());
    return table;
}

// The entries a result file holds now.
int EntriesIn(const std::string& file) { return TableOf(file)->count; }

std::string FullMessage(const std::string& file) {
    return file + " is full (170 entries); the entry is not saved";
}

// What a save says: nothing when all went well; what was kept aside; why it failed.
Outcome Saved(const results::SaveReport& r, const std::string& file) {
    Outcome o;
    const auto say = [&](const std::string& text) { o.err += "zemtova: " + text + "\n"; };
    if (!r.keptAs.empty())
        say(file + (r.keptBecauseChanged ? " had changed on disk" : " was not read whole") +
            "; that version is kept as " + r.keptAs);
    if (!r.companionKeptAs.empty())
        say(r.companionName +
            (r.companionKeptBecauseChanged ? " had changed on disk" : " was damaged") +
            "; that version is kept as " + r.companionKeptAs);
    const char* companion = nullptr;
    switch (r.companion) {
        case results::CompanionFault::None: break;
        case results::CompanionFault::ReadOnly: companion = "is read-only"; break;
        case results::CompanionFault::NotAFile: companion = "is not a file"; break;
        case results::CompanionFault::CannotCreate: companion = "cannot be created"; break;
        case results::CompanionFault::NoRoom: companion = "has no room on the disk"; break;
        case results::CompanionFault::CannotWrite: companion = "cannot be written"; break;
    }
    if (companion) {
        say("precise values not saved: " + r.companionName + " " + companion);
        o.status = 1;
    }
    switch (r.result) {
        case results::SaveResult::Saved:
        case results::SaveResult::NotWritten: break;
        case results::SaveResult::CannotOpen:
            say(file +
                " cannot be written (read-only, not a file, or no new file can be made "
                "beside it); nothing changed");
            o.status = 1;
            break;
        case results::SaveResult::WriteFailed:
            say("writing " + file + " failed (a full disk?); the files stand as they were");
            o.status = 1;
            break;
        case results::SaveResult::InUse:
            say(file + " is in use: another copy held its lock for 10 s; the table is saved as " +
                r.savedAs);
            o.status = 1;
            break;
        case results::SaveResult::NoLock:
            say(file + " has no lock file that can be locked; the table is saved as " + r.savedAs);
            o.status = 1;
            break;
    }
    return o;
}

// The entries of a table as a report shows them.
std::vector<ReportedComputer> TableEntries(const results::EntryTable& table) {
    std::vector<ReportedComputer> out;
    for (int i = 0; i < table.count; ++i)
        out.push_back({results::FileRecordOf(table, i), results::PreciseOf(table, i), true});
    return out;
}

}  // namespace

void MeasureGroup(core::Run& run, core::TestGroup group, bool withTerminal, Progress progress,
                  int place, int count) {
    const auto measure = [&](core::Run& into, core::TestId test) -> core::TestResult {
        if (core::TestCatalogue[test].group == core::TestGroup::BiosDos && !withTerminal) return {};
        if (progress) progress(test, ++place, count);
        return bench::GetScore(into, test);
    };
    // The screen as the full-screen program's first one: classic, a table.
    results::ResultChoices shown;
    results::ShowThisRun(group, run, measure, results::Pause::None, shown);
}

ReportedComputer ThisRun(const core::Run& run, const std::string& name, bool named) {
    ReportedComputer c;
    c.record = results::ThisRunRecord(run, named ? name.c_str() : results::PlaceholderName);
    c.precise = run.precise;
    c.named = named;
    return c;
}

Outcome CheckResultFileForSave(const std::string& file) {
    const std::string why = UnfitForWriting(file);
    if (!why.empty()) return Failed(why);
    if (EntriesIn(file) >= results::EntryCapacity) return Failed(FullMessage(file));
    return {};
}

Outcome SaveThisRun(const core::Run& run, const std::string& file, const std::string& name) {
    // What can be told without the lock is told without making anything.
    if (Outcome o = CheckResultFileForSave(file); o.status != 0) return o;
    const results::ResultEntry record = results::ThisRunRecord(run, name.c_str());
    std::string refused;
    const results::SaveReport r =
        results::UpdateResultFile(file.c_str(), [&](results::EntryTable& table) {
            // What stands there now, under the lock, is what counts.
            if (!(refused = UnfitForWriting(file)).empty()) return false;
            if (results::AppendEntry(table, record, run.precise)) return true;
            refused = FullMessage(file);
            return false;
        });
    if (!refused.empty()) return Failed(refused);
    return Saved(r, file);
}

Outcome ListEntries(const std::string& file, ReportFormat format) {
    switch (results::ExamineResultFile(file.c_str())) {
        case results::ResultFileKind::Missing: return Failed(file + ": no such file");
        case results::ResultFileKind::NotAFile:
            return Failed(file + " is not a file that can be read");
        case results::ResultFileKind::NotAResultFile: return Failed(file + " is not a result file");
        case results::ResultFileKind::Readable:
        case results::ResultFileKind::TooLong: break;
    }
    Outcome o;
    o.out = ListReport(format, file, TableEntries(*TableOf(file)));
    return o;
}

Outcome MergeEntries(const std::vector<std::string>& sources, const std::string& file) {
    struct Source {
        ReportedComputer entry;
        std::string file;
        int number;
    };
    std::vector<Source> all;
    for (const std::string& source : sources) {
        switch (results::ExamineResultFile(source.c_str())) {
            case results::ResultFileKind::Missing: return Failed(source + ": no such file");
            case results::ResultFileKind::NotAFile:
                return Failed(source + " is not a file that can be read");
            case results::ResultFileKind::NotAResultFile:
                return Failed(source + " is not a result file");
            case results::ResultFileKind::Readable:
            case results::ResultFileKind::TooLong: break;
        }
        int number = 0;
        for (const ReportedComputer& e : TableEntries(*TableOf(source)))
            all.push_back({e, source, ++number});
    }
    if (const std::string why = UnfitForWriting(file); !why.empty()) return Failed(why);

    int added = 0, total = 0;
    std::string leftOut;
    // The table as it stands takes the entries in the order given, as many as it has
    // room for.
    const auto append = [&](results::EntryTable& table) {
        added = 0;
        leftOut.clear();
        for (const Source& s : all) {
            if (results::AppendStoredEntry(table, s.entry.record, s.entry.precise)) {
                ++added;
                continue;
            }
            const std::string name(s.entry.record.name,
                                   strnlen(s.entry.record.name, sizeof s.entry.record.name));
            leftOut += std::string(leftOut.empty() ? "" : ", ") + Quote(name) + " (" + s.file +
                       " entry " + std::to_string(s.number) + ")";
        }
        total = table.count;
    };
    Outcome o;
    if (all.empty() || EntriesIn(file) >= results::EntryCapacity) {
        // Nothing to add, or no room for it: nothing to lock or write.
        append(*TableOf(file));
    } else {
        std::string refused;
        const results::SaveReport r =
            results::UpdateResultFile(file.c_str(), [&](results::EntryTable& table) {
                if (!(refused = UnfitForWriting(file)).empty()) return false;
                append(table);
                return added > 0;
            });
        if (!refused.empty()) return Failed(refused);
        o = Saved(r, file);
        // Not in the file after all: nothing was added.
        if (r.result != results::SaveResult::Saved && r.result != results::SaveResult::NotWritten)
            return o;
    }
    char line[160];
    std::snprintf(line, sizeof line, "Added %d %s to %s (%d in all).\n", added,
                  added == 1 ? "entry" : "entries", file.c_str(), total);
    o.out = line;
    if (!leftOut.empty()) {
        o.err += "zemtova: " + file +
                 " is full (170 entries); left out, still in their files: " + leftOut + "\n";
        o.status = 1;
    }
    return o;
}

int RunWithoutScreens(const CommandLine& c) {
    if (c.save)
        if (Outcome o = CheckResultFileForSave(c.file); o.status != 0) return Finish(o);
    // The whole run is shown on a terminal, as the full-screen program's would be: the
    // screen-output tests measure it.
    std::string whyNoTerminal;
    const bool withTerminal = OpenTerminal(c.terminal, &whyNoTerminal);
    if (!withTerminal && c.terminal == RunTerminal::Controlling)
        return Finish(Failed(whyNoTerminal, 2));
    platform::Boot(platform::HostMachineConfig());
    // The country settings are the user's; the report's numbers have a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    if (withTerminal) platform::term::Attach();
    SetRunSurroundings(withTerminal);
    core::Run run;
    run.facts = HostFacts();
    if (withTerminal) {
        run.facts.terminalKind = c.terminal == RunTerminal::Reference ? "reference" : "tty";
        run.facts.terminal = platform::term::RunTerminalName();
    } else {
        run.facts.whyNoTerminal = whyNoTerminal;
    }
    ui::InitScreen();
    core::ReadMachineFacts();

    // The terminal the program was started from shows the run itself.
    const bool tty = withTerminal && c.terminal == RunTerminal::Controlling;
    const Progress progress = !tty && isatty(STDERR_FILENO) ? ShowProgress : nullptr;
    const int count = TestsIn(c.groups);
    int place = 0;
    for (core::TestGroup g :
         {core::TestGroup::ProcessorMemory, core::TestGroup::FixedDisk, core::TestGroup::BiosDos}) {
        if (!(c.groups & core::GroupBit(g))) continue;
        MeasureGroup(run, g, withTerminal, progress, place, count);
        const core::GroupInfo& info = core::GroupOf(g);
        place += info.last - info.first + 1;
    }
    platform::term::CloseRunTerminal();
    SetRunSurroundings(false);
    ClearProgress();

    const ReportedComputer thisRun = ThisRun(run, c.name, c.save);
    Outcome o;
    o.out = RunReport(c.format, run, thisRun);
    if (c.save) {
        const Outcome saved = SaveThisRun(run, c.file, c.name);
        o.status = saved.status;
        o.err = saved.err;
    }
    return Finish(o);
}

// The result files without a run: a machine of no particular hardware serves their
// file services.
void BootForFiles() {
    platform::Boot(platform::MachineConfig{});
    SetRunSurroundings(false);
}

int ListResultFile(const CommandLine& c) {
    BootForFiles();
    return Finish(ListEntries(c.file, c.format));
}

int MergeResultFiles(const CommandLine& c) {
    BootForFiles();
    return Finish(MergeEntries(c.sources, c.file));
}

void ResetHeadlessRun() { ProgressShown = 0; }

}  // namespace app
