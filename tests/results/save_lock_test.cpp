// Two copies of the program saving in one directory: the whole save runs under a lock on
// TESTRESU.LCK beside the (linked) result file, through temporary files of its own. A
// copy that cannot get the lock in time keeps its table under a name of its own.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "results/entry_table.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/results/save_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;

namespace {

std::string InTemp(const std::string& name) { return tmach::TempDir() + "/" + name; }

const std::string Old = fixture::ResultFileBytes({fixture::Entry("One"), fixture::Entry("Two")});
const std::string Mine = fixture::ResultFileBytes({fixture::Entry("Two")});

// What another copy holds while it saves: the lock on the file, open in a way of its own.
int HoldLock(const std::string& name) {
    const int fd = open(InTemp(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << name;
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << name;
    return fd;
}

// The program's files in `dir` ("" or "shared/"), TESTRESU.LTS linking there when it is
// another directory; the first entry deleted; a save at exit follows.
void Prepare(const std::string& dir) {
    tmach::BootScreen();
    const std::string stem = dir.empty() ? "TESTRESU" : dir + "lab";
    if (!dir.empty()) {
        mkdir(InTemp(dir).c_str(), 0755);
        symlink((stem + ".lts").c_str(), InTemp("TESTRESU.LTS").c_str());
    }
    tmach::WriteFile(stem + (dir.empty() ? ".LTS" : ".lts"), Old);
    tmach::WriteFile(stem + ".CSV", "old companion\r\n");
    tmach::WriteFile(stem + ".BAK", "old backup");
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    ui::PushCursor();
    ui::SaveScreen();
    results::RemoveEntry(tmach::Table(), 0);
    tmach::Table().tableChanged = true;
}

TEST(SaveLock, ACopyThatCannotGetTheLockKeepsItsTableUnderANameOfItsOwn) {
    for (const std::string dir : {"", "shared/"}) {
        SCOPED_TRACE(dir.empty() ? "plain result file" : "linked result file");
        const std::string stem = dir.empty() ? "TESTRESU" : dir + "lab";
        const std::string kept = dir.empty() ? "TESTR001" : dir + "lab001";
        int held = -1;
        const auto outcome = fixture::RunSave([&] {
            if (held >= 0) close(held);
            Prepare(dir);
            held = HoldLock(stem + ".LCK");
        });
        close(held);
        EXPECT_EQ(outcome.status, 1);
        ASSERT_EQ(outcome.told.size(), 1u);
        // Named where it is: beside the linked file, not here.
        EXPECT_EQ(outcome.told[0],
                  "Result File In Use, Table Saved As " + kept + (dir.empty() ? ".LTS" : ".lts"));
        // The other copy's files stand as they were; this copy's table is beside them.
        EXPECT_TRUE(tmach::ReadFile(stem + (dir.empty() ? ".LTS" : ".lts")) == Old);
        EXPECT_EQ(tmach::ReadFile(stem + ".CSV"), "old companion\r\n");
        EXPECT_EQ(tmach::ReadFile(stem + ".BAK"), "old backup");
        EXPECT_TRUE(tmach::ReadFile(kept + (dir.empty() ? ".LTS" : ".lts")) == Mine);
        EXPECT_NE(tmach::ReadFile(kept + ".CSV").find("\"Two\",0,"), std::string::npos);
        EXPECT_TRUE(fixture::TemporaryFiles(dir).empty());
    }

    // Linked: a lock beside the link is no lock on the linked file.
    int held = -1;
    const auto outcome = fixture::RunSave([&] {
        if (held >= 0) close(held);
        Prepare("shared/");
        held = HoldLock("TESTRESU.LCK");
    });
    close(held);
    EXPECT_TRUE(outcome.saved);
    EXPECT_TRUE(outcome.told.empty());
    EXPECT_TRUE(tmach::ReadFile("shared/lab.lts") == Mine);
}

// Only the copy that holds the lock writes temporary files, so what it finds of them was
// left by a save that never finished.
TEST(SaveLock, TemporaryFilesAreThisCopysOwnAndThoseLeftBehindAreRemoved) {
    const std::string me = std::to_string(getpid());
    const auto outcome = fixture::RunSave([&] {
        Prepare("");
        // Left by copies killed while saving, read-only or not, and by older versions.
        for (const char* stale : {"TESTRESU.$$$.4000001", "TESTRESU.C$$.4000001",
                                  "testresu.ba$.4000002-1", "TESTRESU.CB$.4000003", "TESTRESU.$$$"})
            tmach::WriteFile(stale, "left from a crash");
        chmod(InTemp("TESTRESU.C$$.4000001").c_str(), 0444);
        // This copy's own names taken by something that cannot be removed.
        for (const char* tag : {"TESTRESU.$$$.", "TESTRESU.C$$.", "TESTRESU.BA$.", "TESTRESU.CB$."})
            mkdir(InTemp(tag + me).c_str(), 0755);
    });
    EXPECT_TRUE(outcome.saved);
    EXPECT_TRUE(outcome.told.empty());
    EXPECT_TRUE(tmach::ReadFile("TESTRESU.LTS") == Mine);
    EXPECT_NE(tmach::ReadFile("TESTRESU.CSV").find("\"Two\",0,"), std::string::npos);
    EXPECT_TRUE(tmach::ReadFile("TESTRESU.BAK") == Old);
    EXPECT_EQ(tmach::ReadFile("TESTRESU.CBK"), "old companion\r\n");
    std::vector<std::string> left = fixture::TemporaryFiles();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"TESTRESU.$$$." + me, "TESTRESU.BA$." + me,
                                         "TESTRESU.C$$." + me, "TESTRESU.CB$." + me};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);  // the directories only
}

}  // namespace
