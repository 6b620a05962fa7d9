#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos/dos_memory.h"
#include "results/entry_table.h"
#include "results/import.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// Each record carries its number both in the name and in score 0, and its model byte differs from
// the fixture's default, so an incomplete or mixed-up copy shows.
std::vector<results::ResultEntry> Five() {
    std::vector<results::ResultEntry> v;
    for (int i = 1; i <= 5; ++i)
        v.push_back(fixture::Entry("Other " + std::to_string(i), 2, 2, 0xFA, {{0, uint32_t(i)}}));
    return v;
}

void BootWith(int entries, int selected, int changed) {
    tmach::Boot();
    ui::InitScreen();
    fixture::NumberedTable(entries);
    tmach::Table().selectedEntry = uint16_t(selected);
    tmach::Table().tableChanged = changed != 0;
}

// Types the path, confirms it with Enter and goes on with the keys for the picker or the message
// box.
std::vector<uint16_t> PathThen(const std::string& path, std::initializer_list<uint16_t> more) {
    auto k = key::Text(path);
    k.push_back(key::Enter);
    k.insert(k.end(), more.begin(), more.end());
    return k;
}

// The table, count and selection as they were before the import.
void ExpectUnchanged(int entries, int selected, int changed) {
    ASSERT_EQ(tmach::Table().count, entries);
    for (int i = 0; i < entries; ++i)
        EXPECT_EQ(fixture::Names()[size_t(i)],
                  "Computer " + std::string(i < 10 ? "0" : "") + std::to_string(i));
    EXPECT_EQ(tmach::Table().selectedEntry, selected);
    EXPECT_EQ(tmach::Table().tableChanged, changed != 0);
}

// Every way out gives the 64 KB block back.
uint16_t LargestFreeBlock() {
    uint16_t seg = 0, largest = 0;
    // Asks for 0xFFFF paragraphs of 16 bytes, close to 1 MB and more than DOS can have free. The
    // request is meant to fail, and the failure reports the largest free block, so nothing is
    // taken by measuring.
    platform::dos::Allocate(0xFFFF, &seg, &largest);
    return largest;
}

TEST(Import, MarkedRecordsAreAppendedInFileOrder) {
    BootWith(3, 1, 0);
    tmach::WriteFile("OTHER.LTS", fixture::ResultFileBytes(Five()));
    const uint16_t free = LargestFreeBlock();
    // Mark record 4, then 2, then 1 and unmark it again.
    tmach::Keys(
        PathThen("other.lts", {key::Down, key::Down, key::Down, key::Space, key::Up, key::Up,
                               key::Space, key::Up, key::Space, key::Space, key::Enter}));
    EXPECT_TRUE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
    EXPECT_EQ(fixture::Names(), (std::vector<std::string>{"Computer 00", "Computer 01",
                                                          "Computer 02", "Other 2", "Other 4"}));
    // Everything of a record comes along.
    EXPECT_EQ(tmach::Table().entries[4].scores[0], 4u);
    EXPECT_EQ(tmach::Table().entries[4].modelByte, 0xFA);
    EXPECT_EQ(tmach::Table().entries[4].processorType, 2);
    EXPECT_EQ(tmach::Table().selectedEntry, 1);
    EXPECT_TRUE(tmach::Table().tableChanged);
    EXPECT_EQ(LargestFreeBlock(), free);
}

TEST(Import, PickerListsTheOtherFile) {
    BootWith(3, 2, 0);
    tmach::WriteFile("OLD.DAT", fixture::ResultFileBytes(Five(), fixture::OldHeader()));
    tmach::Keys(PathThen("OLD.DAT", {key::Space}));
    EXPECT_FALSE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
    EXPECT_TRUE(tmach::ScreenContains("Select Entries To Import"));
    EXPECT_EQ(tmach::RowText(13, 11, 7), "Other 1");  // starts on the file's first entry
    EXPECT_EQ(tmach::RowText(13, 59, 8), "  YES  │");
    EXPECT_EQ(tmach::RowText(17, 11, 7), "Other 5");
    EXPECT_STREQ(ui::CurrentHelpTopic, "IMPORT DATA");
}

TEST(Import, WaysOutThatImportNothing) {
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        bool notFoundMessage;
    } cases[] = {
        {"nothing marked", PathThen("OTHER.LTS", {key::Enter}), false},
        {"ESC in the picker", PathThen("OTHER.LTS", {key::Space, key::Esc}), false},
        {"ESC in the path input", {key::Char('O'), key::Esc, key::Space}, true},
        {"empty path", {key::Enter, key::Space}, true},
        {"missing file", PathThen("NOSUCH.LTS", {key::Space}), true},
        {"a FIFO", PathThen("PIPE.LTS", {key::Space}), true},
        {"a directory", PathThen("DIR.LTS", {key::Space}), true},
        {"not a result file", PathThen("TEXT.TXT", {}), false},
        {"header only", PathThen("EMPTY.LTS", {}), false},
    };
    auto setUp = [] {
        BootWith(4, 3, 0);
        tmach::WriteFile("OTHER.LTS", fixture::ResultFileBytes(Five()));
        // Neither is a file: an open that waited for a writer would never return.
        mkfifo((tmach::TempDir() + "/PIPE.LTS").c_str(), 0644);
        mkdir((tmach::TempDir() + "/DIR.LTS").c_str(), 0755);
        tmach::WriteFile("TEXT.TXT", "just some text, long enough to be more than a header\r\n");
        tmach::WriteFile("EMPTY.LTS", fixture::Header("1.1"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.notFoundMessage) {
            // Up to the message box, whose Space is the last key.
            setUp();
            tmach::Keys(std::vector<uint16_t>(c.keys.begin(), c.keys.end() - 1));
            EXPECT_FALSE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
            EXPECT_TRUE(tmach::ScreenContains("Benchmark Results File Not Found!"));
            EXPECT_STREQ(ui::CurrentHelpTopic, "NO BENCHMARK FILE");
        }
        setUp();
        const uint16_t free = LargestFreeBlock();
        tmach::Keys(c.keys);
        EXPECT_TRUE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
        const bool reachedTheEnd = std::string(c.what) == "nothing marked";
        ExpectUnchanged(4, 3, reachedTheEnd ? 1 : 0);
        EXPECT_EQ(LargestFreeBlock(), free);
    }
}

TEST(Import, TheResultFileItselfGivesCopies) {
    BootWith(2, 0, 0);
    const auto onDisk =
        std::vector<results::ResultEntry>{fixture::Entry("Disk A"), fixture::Entry("Disk B")};
    tmach::WriteFile("TESTRESU.LTS", fixture::ResultFileBytes(onDisk));
    tmach::Keys(PathThen("TESTRESU.LTS", {key::Down, key::Space, key::Enter}));
    EXPECT_TRUE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
    EXPECT_EQ(fixture::Names(), (std::vector<std::string>{"Computer 00", "Computer 01", "Disk B"}));
    EXPECT_TRUE(tmach::Table().tableChanged);
}

TEST(Import, AFullTableTakesMarksInFileOrderAndSaysHowManyWereLeft) {
    BootWith(167, 0, 0);
    tmach::WriteFile("OTHER.LTS", fixture::ResultFileBytes(Five()));
    tmach::Keys(PathThen("OTHER.LTS", {key::Space, key::Down, key::Space, key::Down, key::Space,
                                       key::Down, key::Space, key::Down, key::Space, key::Enter}));
    EXPECT_FALSE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
    EXPECT_TRUE(tmach::ScreenContains("Resultfile IS FULL. 2 marked entries not imported!"));
    ASSERT_EQ(tmach::Table().count, 170);
    EXPECT_STREQ(tmach::Table().entries[167].name, "Other 1");
    EXPECT_STREQ(tmach::Table().entries[169].name, "Other 3");
    EXPECT_TRUE(tmach::Table().tableChanged);
}

TEST(Import, NoMemoryNoImport) {
    BootWith(2, 1, 0);
    uint16_t seg = 0, largest = 0;
    platform::dos::Allocate(0xFFFF, &seg, &largest);
    ASSERT_EQ(platform::dos::Allocate(uint16_t(largest - 4000), &seg), 0);
    EXPECT_FALSE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
    EXPECT_TRUE(tmach::ScreenContains("Out of Memory. Import not possible."));
    tmach::Keys({key::Space});
    EXPECT_TRUE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
    ExpectUnchanged(2, 1, 0);
}

}  // namespace
