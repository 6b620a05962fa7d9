#pragma once
// The companion file TESTRESU.CSV: each entry's precise values beside TESTRESU.LTS,
// which has no room for them. Plain CSV (RFC 4180) in UTF-8 with a header line, one row
// per entry in table order: the name, the 34 classic scores as stored, the 34 precise
// values in the tests' own units (an empty field where an entry has none). The result
// file stays exactly as it would be without it; a row belongs to an entry only while
// its name and its classic scores are the entry's, so a result file rewritten by an
// older program, which knows nothing of this file, simply leaves its rows unused; such
// rows are written back at the save, never lost.
#include <cstddef>
#include <string>

#include "results/entry_table.h"

namespace results {

constexpr const char* CompanionFile = "TESTRESU.CSV";
// 170 rows take some 200 KB; a companion longer than this is no companion this program
// wrote. A read of one byte more tells such a file.
constexpr size_t MaxCompanionBytes = 1 << 20;
constexpr size_t CompanionReadLimit = MaxCompanionBytes + 1;

// The companion of a result file: the file's name with the extension .CSV, beside the
// file itself (links followed), for TESTRESU.LTS and for an import's source alike; where
// that name is a link in turn, the file it links to.
std::string CompanionOf(const char* resultFile);
// The companion's backup, beside it: TESTRESU.CBK, written with TESTRESU.BAK.
std::string CompanionBackupOf(const std::string& companion);

// A precise value (hundredths of the test's unit, as the classic scores are kept) in the
// unit itself, as the file writes it. Dividing by 100 in binary would add digits of its
// own (2.233 / 100 = 0.022330000000000003), so the decimal point of the value's shortest
// text is moved instead, and moved back on reading: the value comes back exactly. Empty
// for none (and for a value that is no number).
std::string InUnitText(double hundredths);

// The whole text of the companion file for the table, leaving out this run's entry when
// its scores are abandoned (as the result file does), with the rows of the file read
// that belong to no entry (keptCompanionRows) behind the table's rows.
std::string CompanionText(const EntryTable& table, bool leaveOutThisRun);

// What a result file's companion held, as read.
struct CompanionRead {
    bool existed = false;
    std::string bytes;  // within the bound of reading
    // A line that does not read as a row (past the header line), or more than the
    // program ever writes: the file is kept aside before a save replaces it.
    bool damaged = false;
    std::string keptRows;  // the rows that went to no entry, as text to write back
};

// Reads the companion of `resultFile` and gives each entry of `table` from `first` to
// the last the precise values of the first row not yet used whose name and classic
// scores are the entry's as its result file holds them: equal entries take equal rows
// in order. An entry that finds no row there takes one from the companion's backup: a
// save stopped between the companion's step and the result file's leaves the new
// companion beside the old result file, whose rows are then in the backup. A damaged
// line costs only itself; a missing file attaches nothing.
CompanionRead AttachCompanion(EntryTable& table, const char* resultFile, int first);

}  // namespace results
