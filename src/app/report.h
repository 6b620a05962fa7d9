#pragma once
// The reports of the runs without the full-screen interface: text (the group tables as a
// person reads them, in 80 columns), CSV (the companion file's columns, and for a run its
// facts behind them), JSON (one object, its schema versioned), JSON lines (a run on one
// line, so that many runs on one stream stay parseable) and JUnit XML (for CI). A report
// shows what it is given; it measures and reads nothing.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/catalogue.h"
#include "results/entry_table.h"

namespace app {

// The version of the JSON reports' own layout; it changes when a field changes meaning
// or goes, not when one is added.
constexpr int ReportSchemaVersion = 1;

// Where a run's figures come from: a run without the full-screen interface, a
// full-screen session, or an entry of a result file (which has no date and no host).
constexpr const char* FromRun = "run";
constexpr const char* FromSession = "session";
constexpr const char* FromResultFile = "result file";

// What a run's report says besides the figures.
struct RunFacts {
    std::string id;    // the run's UUID, as the run history keeps it
    std::string date;  // when the run began, ISO 8601 in UTC: 2026-01-05T10:00:00Z; "" unknown
    std::string source = FromRun;
    std::string programVersion = ProgramVersion;
    // An entry of a result file: the file, and when it was last changed ("" unknown).
    std::string resultFile, resultFileDate;
    std::string hostName, processorModel, kernelRelease;
    int processorCount = 0;
    int64_t memoryBytes = 0;  // the host's memory; 0 unknown
    uint16_t groups = 0;      // core::Group* bits: the groups run
    // What the fixed-disk tests read: devices, or the program's test image; without
    // either, why.
    std::vector<std::string> disks;
    bool testImage = false;
    std::string whyNoDisk;
    // A disk that changed while it was measured (its tests from then on have no
    // results): how; else "".
    std::string diskChange;
    // Where the screen-output tests wrote: "reference" or "tty" and the terminal's
    // name; without a terminal, why.
    std::string terminalKind, terminal, whyNoTerminal;
};

// The spread of a test measured more than once: the lowest and highest value in
// hundredths of the unit, as the precise values; n 0 where it was measured once.
struct Spread {
    double min = 0, max = 0;
    int n = 0;
};
using SpreadSet = std::array<Spread, core::TestCount>;

// One computer's figures as an entry of a result file holds them (the name in code page
// 437), with the precise values beside.
struct ReportedComputer {
    results::ResultEntry record{};
    core::PreciseSet precise = core::NoPreciseSet();
    bool named = true;  // a run's entry: whether it was given a name
    SpreadSet spreads{};
};

// An entry's name as every report and message shows it: each of its code page 437 bytes
// as the glyph the screen shows for it, in UTF-8 (so a control byte in a name reaches no
// terminal as a control character).
std::string ShownName(const results::ResultEntry& record);

// A precise value (hundredths of the test's unit, as stored) in the unit itself, as the
// companion file writes it: the decimal point of its shortest text moved, so that no
// digits of binary division creep in (2.233 gives 0.02233, not 0.022330000000000003).
double InUnit(double hundredths);
// The other way: a value in the unit back in hundredths, the same way.
double InHundredths(double inUnit);

// The words --run takes for the groups ("processor", "disk", "output"), and the groups of
// such a comma list (0 for a word that is none).
const char* GroupWord(core::TestGroup g);
std::string GroupsText(uint16_t groups);
uint16_t GroupsOfText(const std::string& text);
// "s", "ms" or "µs" in UTF-8; and one unit in seconds.
std::string UnitName(core::TestUnit u);
double UnitSeconds(core::TestUnit u);

// The report of a run: the tests of the groups run. The CSV form writes the computer
// into the entry table to take the companion's rows from there.
std::string RunReport(ReportFormat format, const RunFacts& facts, const ReportedComputer& c);
// A run as the JSON report has it, for the reports made of runs (the history, a
// comparison); and as text, JSON or on one line.
nlohmann::ordered_json RunObject(const RunFacts& facts, const ReportedComputer& c);
std::string JsonText(const nlohmann::ordered_json& j, bool oneLine = false);
// The head every JSON report starts with: schemaVersion, kind, program.
nlohmann::ordered_json ReportHead(const char* kind);
// The report of a result file's entries, in table order. The CSV form is the companion
// text of the table as it stands (`computers` is what it holds).
std::string ListReport(ReportFormat format, const std::string& file,
                       const std::vector<ReportedComputer>& computers);

}  // namespace app
