#pragma once
// The run history: every run measured here (and every run imported from elsewhere), with
// its date, the host's facts and its figures, in one SQLite database of plain tables,
// without a cap. Beside the result file, not instead of it: the result file keeps its
// 170 entries as designed, the history keeps everything. Many programs may write it at
// once (WAL, a busy timeout and one short transaction each), so none loses a run.
#include <cstdint>
#include <string>
#include <vector>

#include "app/report.h"
#include "core/run.h"

namespace app {

// The layout of the database, kept in its user_version; the tables are described in the
// manual. It changes when a column changes meaning or goes.
constexpr int HistorySchemaVersion = 1;

// A run as the history keeps it: the facts and figures the reports show.
struct HistoryRun {
    RunFacts facts;
    ReportedComputer computer;
};

// A run measured here as the history and the reports have it: the one place where a
// core::Run becomes a history run. Its facts (an id made for it where it has none) from
// `source`; the groups it ran (those whose screens were filled, and any with a result);
// the figures of their tests, with the spread of a test measured more than once; its
// entry under `name`, or under the placeholder name where it is not `named`.
HistoryRun HistoryRunOf(const core::Run& run, const char* source, const std::string& name,
                        bool named);

// A new run id: a random UUID (version 4). And the id of a run that came without one (an
// older report, an entry of a result file): a UUID made of the SHA-256 of what it holds
// (version 8), so that the same run imported again has the same id.
std::string NewRunId();
std::string ContentRunId(const std::string& content);
// Whether a word has the form of a run id (a UUID in hexadecimal digits and dashes).
bool IsRunId(const std::string& word);

// $XDG_DATA_HOME/zemtova/history.sqlite (an XDG_DATA_HOME that is not absolute does not
// count), else ~/.local/share/zemtova/history.sqlite; "" without a home directory.
std::string DefaultHistoryPath();

// Where the history is: the path, and whether it was chosen (--history-file): only the
// default place is made when missing, folders and all.
struct HistoryPlace {
    std::string path;
    bool chosen = false;
};
HistoryPlace HistoryAt(const std::string& chosenPath);

// Adds the runs in one transaction; a run whose id the history holds already is left out
// (counted in `already`). On failure nothing is added and `error` says why.
struct HistoryWrite {
    int added = 0, already = 0;
    std::string error;
};
HistoryWrite AddToHistory(const HistoryPlace& place, const std::vector<HistoryRun>& runs);

// Reading. A history that does not exist holds no runs, unless it was chosen: then it is
// an error. False with `error` for a file that cannot be read or is no history.
struct HistoryFilter {
    std::string host;   // this host name only; "" any
    std::string since;  // runs of this date or later (ISO 8601 text, compared as text)
};
bool ReadHistory(const HistoryPlace& place, const HistoryFilter& filter,
                 std::vector<HistoryRun>* runs, std::string* error);
// One run by its id; false with `error` when there is none.
bool FindRun(const HistoryPlace& place, const std::string& id, HistoryRun* run, std::string* error);
// The latest run of `host` before the run `id` dated `date` (by date, then by the order
// they were kept in; `id` itself need not be in the history). False without error when
// there is none.
bool LatestRunBefore(const HistoryPlace& place, const std::string& host, const std::string& id,
                     const std::string& date, HistoryRun* run, std::string* error);

}  // namespace app
