#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "app/run_menu.h"
#include "core/run_state.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

using tmach::BootScreen;

// The menu at (18, 10): entry i on row 11 + i from column 22.
std::string Entry(int i, int length) { return tmach::RowText(11 + i, 22, length); }
bool Selected(int i) {
    return tmach::AttrAt(22, 11 + i) == ui::Inverse(ui::ColourScheme.WindowText);
}

TEST(RunMenu, TextsFollowTheGroupsRun) {
    const struct {
        uint16_t groups;
        const char* entries[4];
    } cases[] = {
        {0,
         {"Run All Benchmarks", "Run Processor/Memory Benchmarks", "Run Fixed Disk Benchmarks",
          "Run BIOS/DOS Benchmarks"}},
        {5,
         {"Run All Benchmarks", "View Processor/Memory Benchmark Results",
          "Run Fixed Disk Benchmarks", "View BIOS/DOS Benchmark Results"}},
        {7,
         {"View Processor/Memory Benchmark Results", "View Fixed Disk Benchmark Results",
          "View BIOS/DOS Benchmark Results", nullptr}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        BootScreen();
        tmach::ThisRun().groupsRun = c.groups;
        tmach::Table().thisComputerAdded = true;
        EXPECT_FALSE(tmach::Run(
            [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
        EXPECT_STREQ(ui::CurrentHelpTopic, "RUN BENCHMARKS");
        EXPECT_NE(tmach::RowText(10).find("Run Benchmarks Menu"), std::string::npos);
        for (int i = 0; i < 4 && c.entries[i]; ++i) {
            std::string text = c.entries[i];
            EXPECT_EQ(Entry(i + 1, int(text.size())), text);
        }
        EXPECT_TRUE(Selected(1));
        EXPECT_EQ(tmach::Table().count, 0);  // already added: not again
    }
}

TEST(RunMenu, RunAllThenThreeViewEntriesAndThisComputerAdded) {
    BootScreen();
    tmach::ThisRun().scores[0] = 1867;
    tmach::Keys({key::Enter});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::AllGroups);
    EXPECT_TRUE(tmach::Table().thisComputerAdded);
    ASSERT_EQ(tmach::Table().count, 1);
    EXPECT_STREQ(tmach::Table().entries[0].name, results::PlaceholderName);
    EXPECT_EQ(tmach::Table().entries[0].scores[0], 1867u);
    EXPECT_EQ(Entry(1, 39), "View Processor/Memory Benchmark Results");
    EXPECT_TRUE(Selected(1));
    EXPECT_EQ(tmach::RowText(16, 22, 10).find("Use"), 0u);  // three entries, then the hint
    // The BIOS and DOS screen stays around the menu.
    EXPECT_NE(tmach::RowText(0).find("BIOS And DOS Benchmarks"), std::string::npos);
    EXPECT_NE(tmach::RowText(6).find("BIOS Scroll Up 256 Lines"), std::string::npos);
}

TEST(RunMenu, EntriesMapOntoTheScreensOnceAllGroupsRan) {
    BootScreen();
    tmach::ThisRun().groupsRun = core::AllGroups;
    tmach::Keys({key::Digit(3), key::Enter});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_STREQ(ui::CurrentHelpTopic, "BIOS AND DOS");  // the screen pauses
    EXPECT_NE(tmach::RowText(0).find("BIOS And DOS Benchmarks"), std::string::npos);
    EXPECT_EQ(tmach::Table().count, 1);

    tmach::Keys({key::Space});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_TRUE(Selected(1));  // a fresh start of the menu: entry 1

    // The bar stays on the last entry from pass to pass, and a 4 from before the
    // last group ran becomes the third of three.
    BootScreen();
    tmach::ThisRun().groupsRun = 3;
    tmach::Table().thisComputerAdded = false;
    tmach::Keys({key::Digit(4), key::Enter, key::Space});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::AllGroups);
    EXPECT_TRUE(Selected(3));
    EXPECT_EQ(Entry(3, 31), "View BIOS/DOS Benchmark Results");
    EXPECT_EQ(tmach::Table().count, 1);

    // Enter on the third of three, twice: the bar stays there.
    BootScreen();
    tmach::ThisRun().groupsRun = core::AllGroups;
    tmach::Keys({key::Digit(3), key::Enter, key::Space, key::Enter, key::Space});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(tmach::KeysLeft(), 0u);
    EXPECT_TRUE(Selected(3));
    EXPECT_NE(tmach::RowText(0).find("BIOS And DOS Benchmarks"), std::string::npos);
}

TEST(RunMenu, SingleGroupPausesAndEscLeaves) {
    BootScreen();
    tmach::Keys({key::Digit(2), key::Enter});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(tmach::RowText(24, 23, 29), "╡Press Space Bar To Continue╞");
    EXPECT_NE(tmach::RowText(0).find("Processor And Memory Benchmarks"), std::string::npos);

    BootScreen();
    tmach::Keys({key::Digit(2), key::Enter, key::Space, key::Esc});
    EXPECT_TRUE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::GroupProcessorMemory);
    EXPECT_STREQ(ui::CurrentHelpTopic, "");
    EXPECT_EQ(tmach::Table().count, 0);
}

TEST(RunMenu, FullTableRefusesThisRunButCountsItAsAdded) {
    BootScreen();
    tmach::Table().count = results::EntryCapacity;
    tmach::ThisRun().groupsRun = core::AllGroups;
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(tmach::RowText(11, 3, 38), "Resultfile IS FULL. No data was saved!");
    tmach::Keys({key::Space});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    EXPECT_TRUE(tmach::Table().thisComputerAdded);
    EXPECT_EQ(tmach::Table().count, results::EntryCapacity);
    EXPECT_EQ(Entry(1, 39), "View Processor/Memory Benchmark Results");
}

TEST(MainMenu, ExitEntryOffersToSaveOnceAllGroupsRan) {
    BootScreen();
    // Two groups: still "Exit Program".
    tmach::Keys({key::Enter, key::Digit(2), key::Enter, key::Space, key::Digit(3), key::Enter,
                 key::Space, key::Esc});
    EXPECT_FALSE(tmach::Run([] { app::MainMenuLoop(tmach::Session()); }));
    EXPECT_EQ(tmach::ThisRun().groupsRun, 3);
    EXPECT_EQ(tmach::RowText(13, 24, 13), "Exit Program ");

    // The third: the entry changes for the rest of the run.
    tmach::Keys({key::Enter, key::Digit(4), key::Enter, key::Space, key::Esc});
    EXPECT_FALSE(tmach::Run([] { app::MainMenuLoop(tmach::Session()); }));
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::AllGroups);
    EXPECT_EQ(tmach::RowText(13, 24, 29), "Exit Program And Save Results");
    EXPECT_EQ(tmach::Table().count, 1);
}

TEST(MainMenu, ExitAfterACompleteRunSavesTheNamedEntry) {
    BootScreen();
    std::vector<uint16_t> keys = {key::Enter,    key::Enter, key::Esc,  // run all, back
                                  key::Digit(4), key::Enter,            // exit
                                  key::Enter};                          // YES
    keys.insert(keys.end(), 15, key::Backspace);
    for (uint16_t k : key::Text("Bench Box")) keys.push_back(k);
    keys.push_back(key::Enter);
    tmach::Keys(keys);
    EXPECT_TRUE(tmach::Run([] { app::MainMenuLoop(tmach::Session()); }));
    const std::string file = tmach::ReadFile("TESTRESU.LTS");
    ASSERT_EQ(file.size(), 20u + 172u);
    EXPECT_EQ(file.substr(0, 14), "ZEMTOVA v 1.3\x1A");
    EXPECT_EQ(file.substr(20, 10), std::string("Bench Box\0", 10));
}

}  // namespace
