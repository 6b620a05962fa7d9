// The companion reader and its match to the entries, on any bytes as TESTRESU.CSV beside
// a result file of three entries (the seeds' rows are written for them), as at start-up;
// then the save at exit and the next start. Whatever the file holds, the entries stay as
// the result file has them, every value read is a time, the save keeps every value it was
// given exactly, and what it writes reads back to the same file at the next save.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "results/entry_table.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

// The entries the seeds are written for (make_seeds.cpp has the same).
std::vector<results::ResultEntry> Entries() {
    std::vector<results::ResultEntry> v;
    for (int i = 0; i < 3; ++i)
        v.push_back(fixture::Entry("Computer " + std::to_string(i), 3, 3, 0xFC,
                                   {{0, uint32_t(21966 + i)}, {15, 1658}, {33, 0xFFFFFFFF}}));
    return v;
}

std::vector<core::PreciseSet> Values() {
    std::vector<core::PreciseSet> v;
    for (int i = 0; i < testmachine::Table().count; ++i)
        v.push_back(results::PreciseOf(testmachine::Table(), i));
    return v;
}

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void Load() { results::LoadResultFile(testmachine::Table(), results::ResultFile); }

// The save at exit of an unchanged table marked as changed; a message on the way (a
// damaged companion kept aside) is closed.
void Save() {
    ui::PushCursor();
    ui::SaveScreen();
    testmachine::Table().tableChanged = true;
    testmachine::Keys({key::Space, key::Space, key::Space});
    try {
        if (!testmachine::Run(
                [] { results::SaveOnExit(testmachine::Table(), testmachine::ThisRun()); }))
            fuzzing::Broken("the save waited for more than a few messages");
    } catch (const testmachine::ProgramEnded&) {
        fuzzing::Broken("the save did not go through");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::BootForInput();
    const std::vector<results::ResultEntry> entries = Entries();
    testmachine::WriteFile(results::ResultFile, fixture::ResultFileBytes(entries));
    fuzzing::WriteInput("TESTRESU.CSV", data, size);
    Load();
    const auto& table = testmachine::Table();
    if (table.count != int(entries.size())) fuzzing::Broken("the companion changed the entries");
    for (int i = 0; i < table.count; ++i) {
        if (std::memcmp(&table.entries[i], &entries[size_t(i)], sizeof entries[0]) != 0)
            fuzzing::Broken("the companion changed an entry");
        for (double v : results::PreciseOf(testmachine::Table(), i))
            if (!std::isnan(v) && !(std::isfinite(v) && v >= 0))
                fuzzing::Broken("a value that is no time");
    }
    const std::vector<core::PreciseSet> read = Values();

    Save();
    const std::string written = testmachine::ReadFile("TESTRESU.CSV");
    Load();
    const std::vector<core::PreciseSet> again = Values();
    for (size_t i = 0; i < read.size(); ++i)
        for (size_t t = 0; t < read[i].size(); ++t)
            if (!Same(read[i][t], again[i][t])) fuzzing::Broken("the save changed a value");
    Save();
    if (testmachine::ReadFile("TESTRESU.CSV") != written)
        fuzzing::Broken("the companion written does not read back as itself");
    return 0;
}
