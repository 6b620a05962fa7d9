#pragma once
// The reports of the runs without the full-screen interface, in the three formats: text
// (the group tables as a person reads them, in 80 columns), CSV (the companion file's
// columns, and for a run its facts behind them) and JSON (one object, its schema
// versioned). A report shows what it is given; it measures and reads nothing.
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

// One computer's figures as an entry of a result file holds them (the name in code page
// 437), with the precise values beside.
struct ReportedComputer {
    results::ResultEntry record{};
    core::PreciseSet precise = core::NoPreciseSet();
    bool named = true;  // a run's entry: whether it was given a name
};

// A precise value (hundredths of the test's unit, as stored) in the unit itself, the
// number the companion file writes (results::InUnitText).
double InUnit(double hundredths);

// The report of a run: its facts, and the tests of the groups it ran for the computer
// `c` (the run's entry).
std::string RunReport(ReportFormat format, const core::Run& run, const ReportedComputer& c);
// The report of a result file's entries, in table order. The CSV form is the companion
// text of the table as it stands (`computers` is what it holds).
std::string ListReport(ReportFormat format, const std::string& file,
                       const std::vector<ReportedComputer>& computers);

}  // namespace app
