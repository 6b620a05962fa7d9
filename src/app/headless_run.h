#pragma once
// The commands without the full-screen interface: a run that measures and reports, the
// list of a result file, and the merge of result files. They are a second caller of the
// program's own engine and files: the tests run as "Run All Benchmarks" runs them, one
// result screen after the other on the model PC (shown on no terminal), and an entry is
// saved, listed and merged by the same code as at exit and in the import.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/report.h"
#include "core/catalogue.h"
#include "core/run.h"

namespace app {

// The commands, from the command line to the exit status; each writes its report or
// its message itself.
int RunWithoutScreens(const CommandLine& c);
int ListResultFile(const CommandLine& c);
int MergeResultFiles(const CommandLine& c);
// A machine of no particular hardware, for the commands that only read and write files.
void BootForFiles();

// The exit status of a save that put the entry into the result file but could not write
// its companion: the precise values are missing.
constexpr int CompanionNotSaved = 4;

// What a command has to say: its exit status, and the texts for standard output and
// standard error.
struct Outcome {
    int status = 0;
    std::string out, err;
};
// A command that failed: "zemtova: MESSAGE" on standard error, and the status.
Outcome Failed(const std::string& message, int status = 1);

// The parts, on a machine already booted (the host's, or the test machine).

// Before each test of a group is measured: the test, and its place among `count` tests.
using Progress = std::function<void(core::TestId test, int place, int count)>;
// One group's result screen of this computer, drawn and measured into `run` as "Run All
// Benchmarks" draws it (no pause), the group marked as run. Without `withTerminal` the
// screen-output tests are not run: there is nothing for them to measure, and their rows
// keep the dashes of a test that cannot run. `place` counts the tests measured before
// this group.
void MeasureGroup(core::Run& run, core::TestGroup group, bool withTerminal, Progress progress,
                  int place, int count);
// The groups of `groups` (bits as core::GroupBit gives them) one after the other into
// `run`, in the catalogue's order, from the screen as the full-screen program's start-up
// leaves it, the run's figures cleared first (its facts stay); `progress` counts through
// all of their tests.
void MeasureGroups(core::Run& run, uint16_t groups, bool withTerminal, Progress progress);
// Before each test of a round: as Progress, and the round (from 1) among `rounds`.
using RoundProgress =
    std::function<void(core::TestId test, int place, int count, int round, int rounds)>;
// The groups measured `rounds` times over, as MeasureGroups measures them, each round
// afresh in a run of its own; `run` then holds each test's median with the rounds'
// spread (core::MedianOfRounds), its facts kept. One round is MeasureGroups' run.
void MeasureRounds(core::Run& run, uint16_t groups, int rounds, bool withTerminal,
                   RoundProgress progress);
// The run as a report shows it: its entry under `name` (the placeholder name when it has
// none) and the precise values of the run.
ReportedComputer ThisRun(const core::Run& run, const std::string& name, bool named);
// What stops a save to `file` before anything is measured: a file that is no result
// file, or cannot be written; status 0 when there is none.
Outcome CheckResultFileForSave(const std::string& file);
// The run's entry appended to `file` under `name`, with the save at exit, under its
// lock (the file read afresh there, so that runs saving at once lose nothing).
Outcome SaveThisRun(const core::Run& run, const std::string& file, const std::string& name);
// What a run that has measured its groups says: the report of the run, the save when
// asked, and tests that could not be measured after all (a disk that changed while it
// was measured: status 1), with the history and the comparison with `baseline` where
// the command line asks for them.
struct Baseline;
Outcome ReportThisRun(const CommandLine& c, core::Run run, const Baseline& baseline);
Outcome ListEntries(const std::string& file, ReportFormat format);
// The entries of `sources`, with their companions' precise values, appended to `file` in
// the order given, as the import appends them; the ones a full table has no room for
// are named.
Outcome MergeEntries(const std::vector<std::string>& sources, const std::string& file);

// This host's facts for a run, dated now: the host, the disks the fixed-disk tests read
// (or why none). The terminal is the caller's to say.
core::RunFacts HostFacts();
// Now in UTC, ISO 8601 to the second (2027-01-03T14:40:07Z), as runs are dated.
std::string NowUtc();
// The outcome written out: standard output, then standard error; the exit status.
int Finish(const Outcome& o);

}  // namespace app
