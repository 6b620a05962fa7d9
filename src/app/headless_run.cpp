#include "app/headless_run.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/history_commands.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/board/cp437.h"
#include "platform/board/machine.h"
#include "platform/boot/boot.h"
#include "platform/chips/fixed_disk.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/host_disks.h"
#include "platform/terminal/term_reference.h"
#include "platform/terminal/terminal.h"
#include "results/companion_file.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "results/result_screens.h"
#include "ui/screen.h"

namespace app {
namespace {

// Goes through the whole catalogue and adds 1 for each test whose group has its bit in the mask; a
// mask of 0 gives 0.
int TestsIn(uint16_t groups) {
    int n = 0;
    for (const core::TestInfo& test : core::TestCatalogue)
        n += (groups & core::GroupBit(test.group)) != 0;
    return n;
}

// ---- standard streams ----

// The progress line: one line on a terminal's standard error, written over each time.
void ShowProgress(core::TestId test, int place, int count, int round, int rounds) {
    char line[120], of[40] = "";
    if (rounds > 1) std::snprintf(of, sizeof of, "round %d of %d, ", round, rounds);
    std::snprintf(line, sizeof line, "zemtova: %d of %d, %s%s", place, count, of,
                  core::TestCatalogue[test].name);
    platform::term::ShowProgressLine(line);
}

void ClearProgress() { platform::term::ClearProgressLine(); }

// The outcome written out. Standard output that does not take all of it is a failure,
// said on standard error.
int WriteOut(const Outcome& o) {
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

// ---- the machine without a screen ----

// The engine ended the program, or asked for a key: a run without a keyboard cannot go
// on, and whatever it measured so far is no report.
[[noreturn]] void EndRun(int, const char* message) {
    // Closing the terminal and blanking the progress line come first, so that the message stands
    // on a line of its own.
    platform::term::CloseRunTerminal();
    ClearProgress();
    std::fprintf(stderr, "zemtova: %s\n",
                 message ? message : "the run ended before its tests were measured");
    // The status handed in by the engine is ignored: a program that ends itself in the middle of a
    // run counts as failed, even with 0.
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
    // With a terminal, the surroundings now in force are kept and just the two hooks below are
    // replaced; without one, the default set is the base. The run calls this again with false once
    // its terminal is closed, so that the terminal's functions are no longer used.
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

std::string ProcessorModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    // x86 names its model; other processors say it under other keys.
    for (const char* key : {"model name", "Processor", "cpu model", "Hardware"}) {
        // Reading to the end of the file leaves the stream in a failed state, in which seekg would
        // do nothing.
        cpuinfo.clear();
        cpuinfo.seekg(0);
        while (std::getline(cpuinfo, line)) {
            // The comparison minds case, so "Processor" does not match the "processor" lines that
            // merely number the processors.
            if (line.compare(0, std::strlen(key), key) != 0) continue;
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            // A value of blanks alone becomes empty here, and the search goes on.
            value.erase(0, value.find_first_not_of(" \t"));
            if (!value.empty()) return value;
        }
    }
    utsname u{};
    return uname(&u) == 0 ? u.machine : "";
}

core::RunFacts FactsOfThisHost() {
    core::RunFacts f;
    f.date = NowUtc();
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    f.hostName = host;
    utsname u{};
    if (uname(&u) == 0) f.kernelRelease = u.release;
    f.processorModel = ProcessorModel();
    f.processorCount = int(sysconf(_SC_NPROCESSORS_ONLN));
    struct sysinfo si {};
    if (sysinfo(&si) == 0) f.memoryBytes = int64_t(si.totalram) * si.mem_unit;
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

// A file's name as the messages show it.
std::string Shown(const std::string& file) { return ShownText(file); }

// Another user's link, which the program does not follow (nor the kernel, where its rule
// for such links is on).
std::string NotFollowed(const std::string& link) {
    return Shown(results::ShownPath(link)) +
           " is another user's link in a directory everyone may write (sticky), and is not "
           "followed";
}

// Why a file cannot be the result file a command writes; "" when it can be.
std::string UnfitForWriting(const std::string& file) {
    if (const std::string link = platform::dos::LinkNotFollowed(file.c_str()); !link.empty())
        return NotFollowed(link);
    switch (results::ExamineResultFile(file.c_str())) {
        case results::ResultFileKind::Missing: {
            const std::filesystem::path dir = std::filesystem::path(file).parent_path();
            std::error_code ec;
            if (!dir.empty() && !std::filesystem::is_directory(dir, ec))
                return Shown(file) + ": no such directory: " + Shown(dir.string());
            return "";
        }
        case results::ResultFileKind::Readable: break;
        case results::ResultFileKind::NotAFile:
            return Shown(file) + " is not a file that can be read";
        case results::ResultFileKind::NotAResultFile: return Shown(file) + " is not a result file";
        case results::ResultFileKind::TooLong:
            return Shown(file) + " is longer than a result file of 170 entries";
    }
    uint16_t attributes = 0;
    if (platform::dos::GetAttributes(file.c_str(), &attributes) == 0 &&
        (attributes & platform::dos::AttrReadOnly))
        return Shown(file) + " is read-only";
    return "";
}

// A result file's entries in a table of their own (none for a file that is missing or
// unreadable), and what the load left in the file.
std::unique_ptr<results::EntryTable> TableOf(const std::string& file,
                                             results::SourceRead* read = nullptr) {
    auto table = std::make_unique<results::EntryTable>();
    const results::SourceRead r = results::LoadImportSource(*table, file.c_str());
    if (read) *read = r;
    return table;
}

// The entries a result file holds now.
int EntriesIn(const std::string& file) { return TableOf(file)->count; }

std::string FullMessage(const std::string& file) {
    return Shown(file) + " is full (170 entries); the entry is not saved";
}

// How the wait for the lock ended, for a message.
std::string LockWaitEnded(const results::SaveReport& r) {
    std::string text = "another copy has held its lock for 10 s without handing it on";
    if (r.lockHandovers > 0)
        text += " (after " + std::to_string(r.lockHandovers) + " other " +
                (r.lockHandovers == 1 ? "copy" : "copies") + " saved in a wait of " +
                std::to_string(r.lockWaitedMs / 1000) + " s)";
    return text;
}

// What a save says: nothing when all went well; what was kept aside; why it failed.
// The status: 0 saved; 1 the table is not in the result file; CompanionNotSaved when it
// is, but its companion could not be written.
Outcome Saved(const results::SaveReport& r, const std::string& file) {
    Outcome o;
    const auto say = [&](const std::string& text) { o.err += "zemtova: " + text + "\n"; };
    if (!r.keptAs.empty())
        say(Shown(file) + (r.keptBecauseChanged ? " had changed on disk" : " was not read whole") +
            "; that version is kept as " + Shown(results::ShownPath(r.keptAs)));
    if (!r.companionKeptAs.empty())
        say(Shown(r.companionName) +
            (r.companionKeptBecauseChanged ? " had changed on disk" : " was damaged") +
            "; that version is kept as " + Shown(results::ShownPath(r.companionKeptAs)));
    std::string companion;
    switch (r.companion) {
        case results::CompanionFault::None: break;
        case results::CompanionFault::ReadOnly:
            companion = Shown(r.companionName) + " is read-only";
            break;
        case results::CompanionFault::NotAFile:
            companion = Shown(r.companionName) + " is not a file";
            break;
        case results::CompanionFault::CannotCreate:
            companion = Shown(r.companionName) + " cannot be created";
            break;
        case results::CompanionFault::NoRoom:
            companion = Shown(r.companionName) + " has no room on the disk";
            break;
        case results::CompanionFault::CannotWrite:
            companion = Shown(r.companionName) + " cannot be written";
            break;
        case results::CompanionFault::LinkNotFollowed:
            companion = NotFollowed(r.companionLink);
            break;
    }
    // Told where the result file is saved: otherwise its own failure is what counts.
    if (!companion.empty() && r.result == results::SaveResult::Saved) {
        say("precise values not saved: " + companion + "; " + Shown(file) + " is saved");
        o.status = CompanionNotSaved;
    }
    switch (r.result) {
        case results::SaveResult::Saved:
        case results::SaveResult::NotWritten: break;
        case results::SaveResult::CannotOpen:
            say(Shown(file) +
                " cannot be written (read-only, not a file, or no new file can be made "
                "beside it); nothing changed");
            o.status = 1;
            break;
        case results::SaveResult::LinkNotFollowed:
            say(NotFollowed(r.linkNotFollowed) + "; nothing changed");
            o.status = 1;
            break;
        case results::SaveResult::WriteFailed:
            say("writing " + Shown(file) + " failed (a full disk?); the files stand as they were");
            o.status = 1;
            break;
        case results::SaveResult::InUse:
            say(Shown(file) + " is in use: " + LockWaitEnded(r) + "; the table is saved as " +
                Shown(results::ShownPath(r.savedAs)));
            o.status = 1;
            break;
        case results::SaveResult::NoLock:
            say((r.linkNotFollowed.empty()
                     ? Shown(file) + " has no lock file that can be locked"
                     : "the lock of " + Shown(file) + ", " + NotFollowed(r.linkNotFollowed)) +
                "; the table is saved as " + Shown(results::ShownPath(r.savedAs)));
            o.status = 1;
            break;
        case results::SaveResult::LocksRefused:
            say("the file system of " + Shown(file) +
                " takes no lock (neither flock nor record locks), so another copy's save "
                "could go unnoticed; the table is saved as " +
                Shown(results::ShownPath(r.savedAs)));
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

// Why a file cannot be read as a source of entries; "" when it can.
std::string UnfitForReading(const std::string& file) {
    switch (results::ExamineResultFile(file.c_str())) {
        case results::ResultFileKind::Missing: return Shown(file) + ": no such file";
        case results::ResultFileKind::NotAFile:
            return Shown(file) + " is not a file that can be read";
        case results::ResultFileKind::NotAResultFile: return Shown(file) + " is not a result file";
        case results::ResultFileKind::Readable:
        case results::ResultFileKind::TooLong: break;
    }
    return "";
}

// What a command did not take from a source it read, in lines for standard error;
// `partial` when part of what the files hold was left out, not only told.
struct Untaken {
    std::string text;
    bool partial = false;
};

// The companion of a source as the user would name it: beside the source as it was
// named, unless a link leads elsewhere.
std::string CompanionShown(const std::string& source) {
    const std::string companion = results::CompanionOf(source.c_str());
    const std::string beside =
        (std::filesystem::path(source).parent_path() / std::filesystem::path(companion).filename())
            .string();
    return Shown(platform::dos::SameFile(beside.c_str(), companion.c_str()) ? beside : companion);
}

Untaken NotRead(const std::string& file, const results::SourceRead& r, bool mergedEntries) {
    Untaken u;
    const auto say = [&](const std::string& text) { u.text += "zemtova: " + text + "\n"; };
    if (r.recordsBeyond > 0) {
        const uint64_t first = uint64_t(results::EntryCapacity) + 1;
        const uint64_t last = results::EntryCapacity + r.recordsBeyond;
        say(Shown(file) + ": " +
            (first == last
                 ? "entry " + std::to_string(first) + " is"
                 : "entries " + std::to_string(first) + " to " + std::to_string(last) + " are") +
            " beyond the 170 a table holds; not read");
        u.partial = true;
    }
    if (r.bytesLeft > 0) {
        say(Shown(file) + ": the last " + std::to_string(r.bytesLeft) +
            (r.bytesLeft == 1 ? " byte makes" : " bytes make") +
            " no whole entry (the file is cut short, or has bytes too many); not read");
        u.partial = true;
    }
    if (r.companionDamaged) {
        say(CompanionShown(file) + ", the companion of " + Shown(file) +
            ", has lines that do not read; their precise values were not taken");
        u.partial = true;
    } else if (!r.companionExisted && mergedEntries) {
        say(Shown(file) + " has no companion " + CompanionShown(file) +
            "; its entries come without precise values");
    }
    return u;
}

// The table holds an entry that is this one in every part: name (as the file holds it),
// codes, model byte, the 34 scores and their precise values.
bool InTable(const results::EntryTable& table, const ReportedComputer& c) {
    const results::ResultEntry& a = c.record;
    for (int i = 0; i < table.count; ++i) {
        const results::ResultEntry b = results::FileRecordOf(table, i);
        if (strncmp(a.name, b.name, sizeof a.name) != 0 || a.processorType != b.processorType ||
            a.coprocessorType != b.coprocessorType || a.modelByte != b.modelByte ||
            std::memcmp(a.scores, b.scores, sizeof a.scores) != 0)
            continue;
        const core::PreciseSet& p = results::PreciseOf(table, i);
        bool same = true;
        for (size_t t = 0; t < p.size() && same; ++t)
            same = core::HasPrecise(p[t]) ? p[t] == c.precise[t] : !core::HasPrecise(c.precise[t]);
        if (same) return true;
    }
    return false;
}

}  // namespace

Outcome Failed(const std::string& message, int status) {
    Outcome o;
    o.status = status;
    o.err = "zemtova: " + message + "\n";
    return o;
}

std::string NowUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The Z at the end of the text promises UTC, so local time would be wrong here. The text has
    // 20 characters and fits the buffer.
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

core::RunFacts HostFacts() { return FactsOfThisHost(); }

int Finish(const Outcome& o) { return WriteOut(o); }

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

void MeasureGroups(core::Run& run, uint16_t groups, bool withTerminal, Progress progress) {
    // The cursor hidden first, as the full-screen program hides it before its start-up:
    // the output tests then move it unseen, and send the terminal what they send there.
    ui::HideCursor();
    ui::InitScreen();
    run.scores.fill(0);
    run.precise = core::NoPreciseSet();
    run.spread = {};
    core::ReadMachineFacts();
    const int count = TestsIn(groups);
    int place = 0;
    for (core::TestGroup g : core::GroupOrder) {
        if (!(groups & core::GroupBit(g))) continue;
        MeasureGroup(run, g, withTerminal, progress, place, count);
        const core::GroupInfo& info = core::GroupOf(g);
        place += info.last - info.first + 1;
    }
}

void MeasureRounds(core::Run& run, uint16_t groups, int rounds, bool withTerminal,
                   RoundProgress progress) {
    std::vector<core::Run> measured(size_t(std::max(rounds, 1)));
    for (size_t r = 0; r < measured.size(); ++r) {
        measured[r].facts = run.facts;
        Progress each;
        if (progress)
            each = [&, r](core::TestId test, int place, int count) {
                progress(test, place, count, int(r) + 1, int(measured.size()));
            };
        MeasureGroups(measured[r], groups, withTerminal, each);
    }
    run = core::MedianOfRounds(measured);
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
    // This must come before the count, because an unreadable file counts as 0 entries and would
    // seem to have room.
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
    if (const std::string why = UnfitForReading(file); !why.empty()) return Failed(why);
    results::SourceRead read;
    Outcome o;
    o.out = ListReport(format, file, TableEntries(*TableOf(file, &read)));
    const Untaken untaken = NotRead(file, read, false);
    o.err = untaken.text;
    o.status = untaken.partial ? 1 : 0;
    return o;
}

Outcome MergeEntries(const std::vector<std::string>& sources, const std::string& file) {
    // The result file as one of its own sources would take its entries twice over, and
    // would be read and replaced at once.
    for (const std::string& source : sources)
        if (platform::dos::SameFile(source.c_str(), file.c_str()))
            return Failed(Shown(source) + " is the result file merged into" +
                              (source == file ? "" : " (" + Shown(file) + ")") +
                              "; a file is not merged into itself",
                          2);
    struct Source {
        ReportedComputer entry;
        std::string file;
        int number;
    };
    std::vector<Source> all;
    Untaken notRead;
    for (const std::string& source : sources) {
        if (const std::string why = UnfitForReading(source); !why.empty()) return Failed(why);
        results::SourceRead read;
        const auto table = TableOf(source, &read);
        const Untaken untaken = NotRead(source, read, table->count > 0);
        notRead.text += untaken.text;
        notRead.partial = notRead.partial || untaken.partial;
        int number = 0;
        for (const ReportedComputer& e : TableEntries(*table)) all.push_back({e, source, ++number});
    }
    if (const std::string why = UnfitForWriting(file); !why.empty()) return Failed(why);

    int added = 0, skipped = 0, total = 0;
    std::string leftOut;
    // The table as it stands takes the entries in the order given, as many as it has
    // room for; one it holds already (the same file given twice, a file merged again)
    // is not taken a second time.
    const auto append = [&](results::EntryTable& table) {
        added = skipped = 0;
        leftOut.clear();
        for (const Source& s : all) {
            if (InTable(table, s.entry)) {
                ++skipped;
                continue;
            }
            if (results::AppendStoredEntry(table, s.entry.record, s.entry.precise)) {
                ++added;
                continue;
            }
            leftOut += std::string(leftOut.empty() ? "" : ", ") + Quote(ShownName(s.entry.record)) +
                       " (" + Shown(s.file) + " entry " + std::to_string(s.number) + ")";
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
        if (r.result != results::SaveResult::Saved && r.result != results::SaveResult::NotWritten) {
            o.err = notRead.text + o.err;
            return o;
        }
    }
    o.out = "Added " + std::to_string(added) + (added == 1 ? " entry" : " entries") + " to " +
            Shown(file) + " (" + std::to_string(total) + " in all)";
    if (skipped > 0)
        o.out += "; " + std::to_string(skipped) + (skipped == 1 ? " entry was" : " entries were") +
                 " there already, not added again";
    o.out += ".\n";
    o.err = notRead.text + o.err;
    if (notRead.partial) o.status = 1;
    if (!leftOut.empty()) {
        o.err += "zemtova: " + Shown(file) +
                 " is full (170 entries); left out, still in their files: " + leftOut + "\n";
        o.status = 1;
    }
    return o;
}

// From the save to the last line written, hang-up, terminate and interrupt wait: the
// command then ends as the signal ends it (128 + n), its work done and said.
int FinishHoldingSignals(const std::function<Outcome()>& work) {
    platform::dos::HoldEndSignals();
    const int status = Finish(work());
    platform::dos::ReleaseEndSignals();
    return status;
}

int RunWithoutScreens(const CommandLine& c) {
    if (c.save)
        if (Outcome o = CheckResultFileForSave(c.file); o.status != 0) return Finish(o);
    // A baseline in a report or the history is found before anything is measured.
    Baseline baseline;
    if (!c.compare.empty())
        if (Outcome o = LookUpBaseline(c, c.compare[0], &baseline); o.status != 0) return Finish(o);
    // Before any terminal opens: a signal ends the run as the signal does, the progress
    // line cleared, whatever terminal library comes in.
    platform::term::CatchEndSignals();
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
    // The terminal the program was started from shows the run itself.
    const bool tty = withTerminal && c.terminal == RunTerminal::Controlling;
    MeasureRounds(run, c.groups, c.repeat, withTerminal,
                  !tty && isatty(STDERR_FILENO) ? RoundProgress(ShowProgress) : nullptr);
    platform::term::CloseRunTerminal();
    SetRunSurroundings(false);
    ClearProgress();
    // The run is complete: its report is written whatever signal comes now.
    return FinishHoldingSignals([&] { return ReportThisRun(c, run, baseline); });
}

Outcome ReportThisRun(const CommandLine& c, core::Run run, const Baseline& baseline) {
    run.facts.diskChange = platform::Cp437ToUtf8(platform::disk::ChangeNote());
    Outcome saved;
    if (c.save) saved = SaveThisRun(run, c.file, c.name);
    const bool entrySaved = c.save && (saved.status == 0 || saved.status == CompanionNotSaved);
    // The run history, the comparison and the report; the save's word comes first.
    Outcome o = KeepAndReportRun(c, run, entrySaved, baseline);
    o.err = saved.err + o.err;
    if (saved.status != 0) o.status = saved.status;
    // Tests that could not be measured after all.
    if (!run.facts.diskChange.empty()) {
        o.err = "zemtova: " + run.facts.diskChange + "\n" + o.err;
        o.status = 1;
    }
    return o;
}

// The result files without a run: a machine of no particular hardware serves their
// file services.
void BootForFiles() {
    platform::Boot(platform::MachineConfig{});
    // A key request or a program end from the file code then also ends the command through EndRun.
    SetRunSurroundings(false);
}

int ListResultFile(const CommandLine& c) {
    BootForFiles();
    return Finish(ListEntries(c.file, c.format));
}

int MergeResultFiles(const CommandLine& c) {
    BootForFiles();
    return FinishHoldingSignals([&] { return MergeEntries(c.sources, c.file); });
}

}  // namespace app
