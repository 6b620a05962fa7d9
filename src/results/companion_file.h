#pragma once
// The companion file TESTRESU.CSV: each entry's precise values beside TESTRESU.LTS,
// which has no room for them. Plain CSV (RFC 4180) in UTF-8 with a header line, one row
// per entry in table order: the name, the 34 classic scores as stored, the 34 precise
// values in the tests' own units (an empty field where an entry has none). The result
// file stays exactly as it would be without it; a row belongs to an entry only while
// its name and its classic scores are the entry's, so a result file rewritten by an
// older program, which knows nothing of this file, simply leaves its rows unused.
#include <string>

namespace results {

constexpr const char* CompanionFile = "TESTRESU.CSV";

// The companion of a result file: the file's name with the extension .CSV, beside the
// file itself (links followed), for TESTRESU.LTS and for an import's source alike.
std::string CompanionOf(const char* resultFile);

// The whole text of the companion file for the table, leaving out this run's entry when
// its scores are abandoned (as the result file does).
std::string CompanionText(bool leaveOutThisRun);

// Reads the companion file `name` and gives each entry from `first` to the last the
// precise values of the first row not yet used whose name and classic scores are the
// entry's as its result file holds them: equal entries take equal rows in order. A
// missing or damaged file, and rows that do not read, attach nothing.
void AttachCompanion(const char* name, int first);

}  // namespace results
