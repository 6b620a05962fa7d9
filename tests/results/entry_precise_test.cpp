// Each entry's precise values stay with it through every change of the table.
#include <gtest/gtest.h>

#include "core/run_state.h"
#include "results/entry_table.h"
#include "results/import.h"
#include "results/maintenance.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// An entry's precise set, recognisable by its first value.
core::PreciseSet Marked(double v) {
    core::PreciseSet p = core::NoPreciseSet();
    p[0] = v;
    return p;
}

void BootWith(const std::vector<std::pair<std::string, double>>& entries) {
    tmach::Boot();
    ui::InitScreen();
    for (const auto& [name, mark] : entries)
        results::AppendEntry(tmach::Table(), fixture::Entry(name), Marked(mark));
}

// Name and first precise value of every entry, in table order.
std::vector<std::pair<std::string, double>> Table() {
    std::vector<std::pair<std::string, double>> v;
    for (int i = 0; i < tmach::Table().count; ++i)
        v.emplace_back(tmach::Table().entries[i].name, results::PreciseOf(tmach::Table(), i)[0]);
    return v;
}

using Rows = std::vector<std::pair<std::string, double>>;

TEST(EntryPrecise, DeleteAndSortMoveThemWithTheirEntries) {
    BootWith({{"Gamma", 3}, {"Alpha", 1}, {"Delta", 4}, {"Beta", 2}});
    results::SelectEntry(tmach::Table(), 2);
    tmach::Keys({key::Char('y')});
    ASSERT_TRUE(tmach::Run([] { results::DeleteEntry(tmach::Table()); }));
    EXPECT_EQ(Table(), (Rows{{"Gamma", 3}, {"Alpha", 1}, {"Beta", 2}}));
    tmach::Keys({key::Char('y'), key::Space});
    ASSERT_TRUE(tmach::Run([] { results::SortEntries(tmach::Table()); }));
    EXPECT_EQ(Table(), (Rows{{"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}}));
}

TEST(EntryPrecise, ThisRunsEntryTakesThisRunsValues) {
    BootWith({{"Old", 7}});
    core::KeepResult(tmach::ThisRun(), 0, {0, 0.875});
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    ASSERT_EQ(tmach::Table().count, 2);
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 1)[0], 0.875);
    EXPECT_FALSE(core::HasPrecise(results::PreciseOf(tmach::Table(), 1)[1]));
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 0)[0], 7);
}

// The import lists the other file in the table's own slots: the entries that were there
// come back with their values, whichever way the import ends.
TEST(EntryPrecise, ImportGivesTheTableBackWithThem) {
    const Rows before{{"Mine 1", 1}, {"Mine 2", 2}};
    for (uint16_t last : {key::Esc, key::Enter}) {
        tmach::Boot();
        ui::InitScreen();
        tmach::WriteFile("OTHER.LTS", fixture::ResultFileBytes({fixture::Entry("Theirs")}));
        for (const auto& [name, mark] : before)
            results::AppendEntry(tmach::Table(), fixture::Entry(name), Marked(mark));
        auto keys = key::Text("OTHER.LTS");
        keys.push_back(key::Enter);
        keys.push_back(key::Space);
        keys.push_back(last);
        tmach::Keys(keys);
        tmach::Run([] { results::ImportEntries(tmach::Table()); });
        Rows expected = before;
        if (last == key::Enter) expected.emplace_back("Theirs", core::NoPrecise);
        const Rows after = Table();
        ASSERT_EQ(after.size(), expected.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].first, expected[i].first);
            EXPECT_EQ(core::HasPrecise(after[i].second), core::HasPrecise(expected[i].second));
            if (core::HasPrecise(expected[i].second)) {
                EXPECT_DOUBLE_EQ(after[i].second, expected[i].second);
            }
        }
    }
}

}  // namespace
