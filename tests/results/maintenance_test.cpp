#include <gtest/gtest.h>

#include "core/run_state.h"
#include "results/entry_table.h"
#include "results/maintenance.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

void BootWith(const std::vector<results::ResultEntry>& entries, int selected, int changed) {
    tmach::Boot();
    ui::InitScreen();
    fixture::SetTable(entries);
    tmach::Table().selectedEntry = uint16_t(selected);
    tmach::Table().tableChanged = changed != 0;
}

std::vector<results::ResultEntry> Three() {
    return {fixture::Entry("Alpha"), fixture::Entry("Beta"), fixture::Entry("Gamma")};
}

TEST(Rename, EnterTakesTheNameEscPutsEverythingBack) {
    struct Case {
        int changedBefore;
        std::vector<uint16_t> keys;
        const char* name;
        int changedAfter;
    };
    auto typed = [](std::vector<uint16_t> k, uint16_t last) {
        k.push_back(last);
        return k;
    };
    std::vector<uint16_t> erase(4, key::Backspace);
    auto blanks = erase;
    for (int i = 0; i < 3; ++i) blanks.push_back(key::Char(' '));
    auto renamed = erase;
    for (uint16_t k : key::Text("Zeta  ")) renamed.push_back(k);
    const Case cases[] = {
        {0, {key::Enter}, "Beta", 0},                // nothing typed
        {0, typed(renamed, key::Enter), "Zeta", 1},  // trailing blanks go
        {0, typed(blanks, key::Enter), "", 1},       // blanks only: an empty name
        {0, {key::Char('x'), key::Backspace, key::Enter}, "Beta", 1},
        {0, {key::Char('x'), key::Esc}, "Beta", 0},
        {1, {key::Char('x'), key::Esc}, "Beta", 1},  // an earlier deletion stays recorded
        {0, typed(renamed, key::Esc), "Beta", 0},
        {0, {key::Backspace, key::Backspace, key::Char('a'), key::Enter}, "Bea", 1},
        {0, {key::Left, key::Enter}, "Beta", 0},  // a key the input refuses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootWith(Three(), 1, c.changedBefore);
        tmach::Keys(c.keys);
        EXPECT_TRUE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
        EXPECT_STREQ(tmach::Table().entries[1].name, c.name);
        EXPECT_EQ(tmach::Table().tableChanged, c.changedAfter != 0);
        EXPECT_EQ(tmach::Table().selectedEntry, 1);
        EXPECT_EQ(fixture::Names()[0], "Alpha");
        EXPECT_EQ(fixture::Names()[2], "Gamma");
    }
}

TEST(Rename, BackspaceOnAnEmptyNameChangesNothing) {
    BootWith({fixture::Entry("")}, 0, 0);
    tmach::Keys({key::Backspace, key::Enter});
    EXPECT_TRUE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
    EXPECT_FALSE(tmach::Table().tableChanged);
}

TEST(Rename, EscKeepsThisRunsEntryAsSuch) {
    BootWith(Three(), 0, 0);
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    ASSERT_TRUE(results::IsThisRunEntry(tmach::Table(), 3));
    tmach::Keys({key::Char('x'), key::Char('y'), key::Esc});
    EXPECT_TRUE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
    EXPECT_STREQ(tmach::Table().entries[3].name, results::PlaceholderName);
    EXPECT_TRUE(results::IsThisRunEntry(tmach::Table(), 3));
}

TEST(Rename, ShowsTheNameInItsWindow) {
    BootWith(Three(), 2, 0);
    EXPECT_FALSE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
    EXPECT_TRUE(tmach::ScreenContains("Update Name"));
    EXPECT_EQ(tmach::RowText(14, 17, 7), "> Gamma");
}

TEST(Delete, RemovesTheEntryAndSelectsTheOneBefore) {
    std::vector<results::ResultEntry> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(fixture::Entry("E" + std::to_string(i)));
    struct Case {
        std::vector<results::ResultEntry> table;
        int selected;
        uint16_t answer;
        std::vector<std::string> names;
        int selectedAfter;
        int changedAfter;
    } cases[] = {
        {ten, 5, 'y', {"E0", "E1", "E2", "E3", "E4", "E6", "E7", "E8", "E9"}, 4, 1},
        {ten, 0, 'Y', {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9"}, 0, 1},
        {ten, 9, 'y', {"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8"}, 8, 1},
        {Three(), 1, 'n', {"Alpha", "Beta", "Gamma"}, 1, 0},
        {Three(), 1, 0x1B, {"Alpha", "Beta", "Gamma"}, 1, 0},
        {{fixture::Entry("Only")}, 0, 'y', {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "entry " << c.selected << " answer " << char(c.answer));
        BootWith(c.table, c.selected, 0);
        const uint16_t answer = c.answer == 0x1B ? key::Esc : key::Char(char(c.answer));
        tmach::Keys({key::Char('q'), answer});  // other keys do not answer
        EXPECT_TRUE(tmach::Run([] { results::DeleteEntry(tmach::Table()); }));
        EXPECT_EQ(fixture::Names(), c.names);
        EXPECT_EQ(tmach::Table().selectedEntry, c.selectedAfter);
        EXPECT_EQ(tmach::Table().tableChanged, c.changedAfter != 0);
    }
    BootWith(Three(), 2, 0);
    EXPECT_FALSE(tmach::Run([] { results::DeleteEntry(tmach::Table()); }));
    EXPECT_TRUE(tmach::ScreenContains("DELETE ENTRY \"Gamma\"? Yes/No?"));
}

TEST(Sort, OrdersByteByByteAndTheSelectionFollows) {
    auto placeholder = fixture::Entry("");
    std::strcpy(placeholder.name, results::PlaceholderName);
    BootWith({fixture::Entry("beta"), placeholder, fixture::Entry("Alpha", 0, 1, 0xFE, {{0, 1234}}),
              fixture::Entry("alpha")},
             2, 0);
    tmach::Keys({key::Char('y'), key::Space});
    EXPECT_TRUE(tmach::Run([] { results::SortEntries(tmach::Table()); }));
    EXPECT_EQ(fixture::Names(),
              (std::vector<std::string>{"Alpha", "alpha", "beta", results::PlaceholderName}));
    EXPECT_EQ(tmach::Table().selectedEntry, 0);
    // Whole entries move, not just their names.
    EXPECT_EQ(tmach::Table().entries[0].scores[0], 1234u);
    EXPECT_EQ(tmach::Table().entries[0].modelByte, 0xFE);
    EXPECT_FALSE(tmach::Table().tableChanged);

    BootWith({fixture::Entry("AB"), fixture::Entry("A")}, 0, 1);
    tmach::Keys({key::Char('y'), key::Space});
    EXPECT_TRUE(tmach::Run([] { results::SortEntries(tmach::Table()); }));
    EXPECT_EQ(fixture::Names(), (std::vector<std::string>{"A", "AB"}));
    EXPECT_EQ(tmach::Table().selectedEntry, 1);
    EXPECT_TRUE(tmach::Table().tableChanged);
}

TEST(Sort, MessagesAndRefusals) {
    struct Case {
        std::vector<results::ResultEntry> table;
        uint16_t answer;
        const char* message;  // shown while it waits for Space
        std::vector<std::string> names;
    } cases[] = {
        {{fixture::Entry("b"), fixture::Entry("a")}, 'y', "Entries Sorted.", {"a", "b"}},
        {{fixture::Entry("b"), fixture::Entry("a"), fixture::Entry("b")},
         'y',
         "Can Not Sort With Two Entries Having Same Name!",
         {"b", "a", "b"}},
        {{}, 'y', "No Entries To Sort", {}},
        {{fixture::Entry("b"), fixture::Entry("a")}, 'n', nullptr, {"b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "no");
        BootWith(c.table, 0, 0);
        tmach::Keys({key::Char(char(c.answer))});
        const bool returned = tmach::Run([] { results::SortEntries(tmach::Table()); });
        EXPECT_EQ(returned, c.message == nullptr);
        if (c.message) {
            EXPECT_TRUE(tmach::ScreenContains(c.message));
        }
        EXPECT_EQ(fixture::Names(), c.names);
    }
    BootWith({}, 0, 0);
    EXPECT_FALSE(tmach::Run([] { results::SortEntries(tmach::Table()); }));
    EXPECT_TRUE(tmach::ScreenContains("Do You want to sort entries alphabetically? Yes/No?"));
}

TEST(Undo, ReadsTheFileAgainAndBringsThisRunBack) {
    const auto fileEntries = Three();
    struct Case {
        bool fileThere;
        uint16_t groups;
        uint16_t answer;
        std::vector<std::string> names;
        int selectedAfter;
        int changedAfter;
    } cases[] = {
        {true, 0, 'y', {"Alpha", "Beta", "Gamma"}, 0, 0},
        {true, 7, 'y', {"Alpha", "Beta", "Gamma", results::PlaceholderName}, 3, 0},
        {true, 0, 'n', {"Renamed", "Gamma"}, 1, 1},
        {false, 0, 'y', {}, 0, 1},  // no file: empty table, the flag as it was
        {false, 7, 'y', {results::PlaceholderName}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.fileThere << " " << c.groups << " " << char(c.answer));
        BootWith({fixture::Entry("Renamed"), fixture::Entry("Gamma")}, 1, 1);
        if (c.fileThere) tmach::WriteFile("TESTRESU.LTS", fixture::ResultFileBytes(fileEntries));
        tmach::ThisRun().groupsRun = c.groups;
        tmach::ThisRun().scores[0] = 4242;
        tmach::Keys({key::Char(char(c.answer)), key::Space});
        EXPECT_TRUE(tmach::Run([] { results::UndoAllChanges(tmach::Table(), tmach::ThisRun()); }));
        EXPECT_EQ(fixture::Names(), c.names);
        EXPECT_EQ(tmach::Table().selectedEntry, c.selectedAfter);
        EXPECT_EQ(tmach::Table().tableChanged, c.changedAfter != 0);
        if (c.groups == 7) {
            EXPECT_TRUE(tmach::Table().thisComputerAdded);
            EXPECT_EQ(tmach::Table().entries[tmach::Table().count - 1].scores[0], 4242u);
        }
    }
    // Without a file the user is told.
    BootWith(Three(), 0, 0);
    tmach::Keys({key::Char('y')});
    EXPECT_FALSE(tmach::Run([] { results::UndoAllChanges(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_TRUE(tmach::ScreenContains("Benchmark Results File Not Found!"));
}

}  // namespace
