// TESTRESU.LTS never loses anything: files that are not files, versions the program
// does not know, files too long to hold, links, and another copy's save meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "results/entry_table.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// Calls such as mkfifo and lstat need a full path, while the tmach file helpers take a name
// relative to this same folder.
std::string InTemp(const std::string& name) { return tmach::TempDir() + "/" + name; }

const std::string Old =
    fixture::ResultFileBytes({fixture::Entry("Old 1"), fixture::Entry("Old 2")});
const std::string OlderBackup = fixture::ResultFileBytes({fixture::Entry("Older")});

void Load() { results::LoadResultFile(tmach::Table(), results::ResultFile); }

TEST(ResultFileKeeping, WhatIsNotAFileIsNeitherReadNorReplaced) {
    const struct {
        const char* what;
        void (*make)();
    } cases[] = {
        {"FIFO", [] { mkfifo(InTemp("TESTRESU.LTS").c_str(), 0644); }},
        {"directory", [] { mkdir(InTemp("TESTRESU.LTS").c_str(), 0755); }},
        {"link to a device", [] { symlink("/dev/zero", InTemp("TESTRESU.LTS").c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmach::BootScreen();
        c.make();
        Load();  // returns at once, with nothing read
        EXPECT_EQ(tmach::Table().count, 0);
        results::AppendEntry(tmach::Table(), fixture::Entry("New"));
        tmach::Table().tableChanged = true;
        EXPECT_FALSE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
        EXPECT_EQ(tmach::RowText(13, 22, 31), "Error Opening Test Result File.");
        struct stat st {};
        ASSERT_EQ(lstat(InTemp("TESTRESU.LTS").c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_FALSE(tmach::FileExists(results::SaveTempFile));
        EXPECT_FALSE(tmach::FileExists("TESTRESU.CSV"));
    }
}

TEST(ResultFileKeeping, AFileOfAnotherKindIsKeptUnderANameNoSaveTouches) {
    const struct {
        const char* what;
        std::string bytes;
        int entries;
    } cases[] = {
        {"a newer version", fixture::Header("1.4") + fixture::Records({fixture::Entry("Newer")}),
         0},
        {"a text file", "not a result file at all\r\n", 0},
        // Read as far as a table and a short tail go; the rest would be lost.
        {"too long to hold", fixture::Header() + std::string(results::MaxResultFileBytes, 'x'),
         170},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmach::BootScreen();
        tmach::WriteFile("TESTRESU.LTS", c.bytes);
        tmach::WriteFile("TESTRESU.CSV", "its companion");
        tmach::WriteFile("TESTRESU.BAK", OlderBackup);
        Load();
        EXPECT_EQ(tmach::Table().count, c.entries);
        tmach::Table().count = 0;
        results::AppendEntry(tmach::Table(), fixture::Entry("Mine"));
        tmach::Table().tableChanged = true;
        EXPECT_FALSE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
        EXPECT_EQ(tmach::RowText(13, 22, 40), "Unknown Result File Kept As TESTR001.LTS");
        EXPECT_EQ(tmach::ReadFile("TESTR001.LTS"), c.bytes);
        EXPECT_EQ(tmach::ReadFile("TESTR001.CSV"), "its companion");
        EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"),
                  fixture::ResultFileBytes({fixture::Entry("Mine")}));
        EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), OlderBackup);  // no backup of a stranger

        // The next save of another such file takes the next name; the kept ones stay.
        tmach::BootScreen();
        tmach::WriteFile("TESTR001.LTS", c.bytes);
        tmach::WriteFile("TESTRESU.LTS", c.bytes);
        Load();
        tmach::Table().tableChanged = true;
        tmach::Keys({key::Space});
        ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
        EXPECT_EQ(tmach::ReadFile("TESTR002.LTS"), c.bytes);
        EXPECT_EQ(tmach::ReadFile("TESTR001.LTS"), c.bytes);
    }
}

TEST(ResultFileKeeping, AHugeFileIsReadOnlyAsFarAsTheTableGoes) {
    tmach::BootScreen();
    const std::string head = fixture::Header() + fixture::Records({fixture::Entry("First")});
    tmach::WriteFile("TESTRESU.LTS", head);
    const int fd = open(InTemp("TESTRESU.LTS").c_str(), O_WRONLY);
    ASSERT_EQ(ftruncate(fd, off_t(3) << 30), 0);  // 3 GB, sparse
    close(fd);
    Load();
    EXPECT_EQ(tmach::Table().count, 170);
    EXPECT_STREQ(tmach::Table().entries[0].name, "First");
    EXPECT_TRUE(tmach::Table().resultFileTail.empty());  // the save keeps the whole file aside
}

TEST(ResultFileKeeping, ASaveMeanwhileByAnotherCopyIsKept) {
    tmach::BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Old);
    tmach::WriteFile("TESTRESU.BAK", OlderBackup);
    Load();
    const std::string theirs = fixture::ResultFileBytes({fixture::Entry("Theirs")});
    tmach::WriteFile("TESTRESU.LTS", theirs);  // the other copy's save
    tmach::WriteFile("TESTRESU.CSV", "their companion");
    results::AppendEntry(tmach::Table(), fixture::Entry("Mine"));
    tmach::Table().tableChanged = true;
    EXPECT_FALSE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_EQ(tmach::RowText(13, 22, 49), "Result File Changed On Disk, Kept As TESTR001.LTS");
    EXPECT_EQ(tmach::ReadFile("TESTR001.LTS"), theirs);
    EXPECT_EQ(tmach::ReadFile("TESTR001.CSV"), "their companion");
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"),
              fixture::ResultFileBytes(
                  {fixture::Entry("Old 1"), fixture::Entry("Old 2"), fixture::Entry("Mine")}));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), OlderBackup);

    // Created meanwhile where there was none, the same.
    tmach::BootScreen();
    Load();
    tmach::WriteFile("TESTRESU.LTS", theirs);
    results::AppendEntry(tmach::Table(), fixture::Entry("Mine"));
    tmach::Table().tableChanged = true;
    tmach::Keys({key::Space});
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_EQ(tmach::ReadFile("TESTR001.LTS"), theirs);

    // Unchanged, or read again by an undo after the other save: nothing is kept.
    tmach::BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Old);
    Load();
    tmach::WriteFile("TESTRESU.LTS", theirs);
    Load();
    tmach::Table().tableChanged = true;
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_FALSE(tmach::FileExists("TESTR001.LTS"));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), theirs);
}

// Beside a linked result file, the kept version is named with its place; a place too long
// for a message box is cut at its start, the box moved left to hold the rest.
TEST(ResultFileKeeping, AVersionKeptAsideIsNamedWhereItIs) {
    const std::string longDir(50, 'd');
    const struct {
        std::string dir, told;
    } cases[] = {
        {"shared", "Result File Changed On Disk, Kept As shared/lab001.lts"},
        {longDir, "Result File Changed On Disk, Kept As ..." + longDir.substr(25) + "/lab001.lts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        tmach::BootScreen();
        mkdir(InTemp(c.dir).c_str(), 0755);
        tmach::WriteFile(c.dir + "/lab.lts", Old);
        symlink((c.dir + "/lab.lts").c_str(), InTemp("TESTRESU.LTS").c_str());
        Load();
        tmach::WriteFile(c.dir + "/lab.lts", OlderBackup);  // another copy's save
        results::MarkTableChanged(tmach::Table());
        EXPECT_FALSE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
        const std::string row = tmach::RowText(13);
        EXPECT_NE(row.find("║ " + c.told + " ║"), std::string::npos) << row;
        EXPECT_LE(c.told.size() + 4, 80u);  // the frame's two sides, a blank inside each
        EXPECT_EQ(tmach::ReadFile(c.dir + "/lab001.lts"), OlderBackup);
    }
}

TEST(ResultFileKeeping, ALinkedResultFileIsUpdatedWhereItLinksTo) {
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "linked file" : "dangling link");
        tmach::BootScreen();
        mkdir(InTemp("shared").c_str(), 0755);
        if (targetExists) tmach::WriteFile("shared/lab.lts", Old);
        symlink("shared/lab.lts", InTemp("TESTRESU.LTS").c_str());
        Load();
        EXPECT_EQ(tmach::Table().count, targetExists ? 2 : 0);
        tmach::Table().count = 0;
        results::AppendEntry(tmach::Table(), fixture::Entry("Mine"), core::PreciseSet{1.5});
        tmach::Table().tableChanged = true;
        ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
        struct stat st {};
        ASSERT_EQ(lstat(InTemp("TESTRESU.LTS").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        const std::string mine = fixture::ResultFileBytes({fixture::Entry("Mine")});
        EXPECT_EQ(tmach::ReadFile("shared/lab.lts"), mine);
        EXPECT_EQ(tmach::ReadFile("shared/lab.BAK"), targetExists ? Old : "");
        EXPECT_NE(tmach::ReadFile("shared/lab.CSV").find("\"Mine\",0,"), std::string::npos);
        for (const char* beside :
             {"TESTRESU.BAK", "TESTRESU.CSV", "TESTRESU.$$$", "shared/lab.$$$"})
            EXPECT_FALSE(tmach::FileExists(beside)) << beside;
        // And read back through the link, with the companion beside the linked file.
        Load();
        ASSERT_EQ(tmach::Table().count, 1);
        EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 0)[0], 1.5);
    }
}

}  // namespace
