#pragma once
// What --import takes into the run history: the JSON reports of runs (one, a stream of
// them run together or one a line, a history's report of many) and result files, each
// entry with its companion's precise values. A report is read as this program writes
// it; anything else is refused with the reason, never guessed at.
#include <string>
#include <vector>

#include "app/history.h"

namespace app {

// The runs of a JSON text; false with the first fault ("report 3: ...").
bool RunsOfJson(const std::string& text, std::vector<HistoryRun>* runs, std::string* error);
// Whether these first bytes of a file are those of a result file.
bool LooksLikeResultFile(const std::string& head);
// The entries of a result file as runs without a date, marked as from that file, with
// its time of change (UTC) where the file system tells it. Needs a booted machine: the
// file is read with the program's own file services.
bool RunsOfResultFile(const std::string& path, std::vector<HistoryRun>* runs, std::string* error);

}  // namespace app
