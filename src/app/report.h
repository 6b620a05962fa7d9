#pragma once
// The reports of the runs without the full-screen interface: text (the group tables as a
// person reads them, in 80 columns), CSV (the companion file's columns, and for a run its
// facts behind them), JSON (one object, its schema versioned), JSON lines (a run on one
// line, so that many runs on one stream stay parseable) and JUnit XML (for CI). A report
// shows what it is given; it measures and reads nothing.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/catalogue.h"
#include "core/run.h"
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

// What a run's report says besides the figures: the facts it was measured under (a run
// measured here has them from its core::Run), where it comes from, and the groups run.
struct RunFacts : core::RunFacts {
    std::string source = FromRun;
    std::string programVersion = ProgramVersion;
    // An entry of a result file: the file, and when it was last changed ("" unknown).
    std::string resultFile, resultFileDate;
    uint16_t groups = 0;  // core::Group* bits: the groups run
};

// One computer's figures as an entry of a result file holds them (the name in code page
// 437), with the precise values beside.
struct ReportedComputer {
    results::ResultEntry record{};
    core::PreciseSet precise = core::NoPreciseSet();
    bool named = true;          // a run's entry: whether it was given a name
    core::SpreadSet spreads{};  // where a test was measured more than once
};

// An entry's name as every report and message shows it: each of its code page 437 bytes
// as the glyph the screen shows for it, in UTF-8 (so a control byte in a name reaches no
// terminal as a control character).
std::string ShownName(const results::ResultEntry& record);

// A precise value (hundredths of the test's unit, as stored) in the unit itself, the
// number the companion file writes (results::InUnitText).
double InUnit(double hundredths);
// The other way: a value in the unit back in hundredths, the same way, and such that
// InUnit gives that value again.
double InHundredths(double inUnit);
// A figure or name as the reports write it: without the blanks the screens pad it with.
std::string Trimmed(std::string s);

// The words --run takes for the groups ("processor", "disk", "output"), and the groups of
// such a comma list (0 for a word that is none).
const char* GroupWord(core::TestGroup g);
std::string GroupsText(uint16_t groups);
uint16_t GroupsOfText(const std::string& text);
// One unit in seconds (core::UnitName names it).
double UnitSeconds(core::TestUnit u);

// The report of a run: its facts, and the tests of the groups run for the computer `c`
// (the run's entry). The CSV form takes the companion's rows from a table of its own.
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
