// Root saving at exit in a directory everyone may write (sticky, as /tmp), where another
// user has made the save's names links to root's private files, or to files not there
// yet: no such link is followed, nothing is written, kept or locked through it, the
// private files stay as they were, and the messages name the link.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "results/entry_table.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/results/save_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;

namespace {

constexpr uid_t Nobody = 65534;

std::string InTemp(const std::string& name) { return tmach::TempDir() + "/" + name; }

const std::string Private = fixture::ResultFileBytes({fixture::Entry("Secret")});
const std::string PrivateCsv = "\"Computer Name\"\r\n\"Secret\",1\r\n";
const std::string Mine = fixture::ResultFileBytes({fixture::Entry("Mine")});

std::set<std::string> Listed(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(InTemp(dir).c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Another user's link `name` in the shared directory (the current one) to `target`.
void PlantLink(const std::string& name, const std::string& target) {
    ASSERT_EQ(symlink(InTemp(target).c_str(), InTemp(name).c_str()), 0);
    ASSERT_EQ(lchown(InTemp(name).c_str(), Nobody, Nobody), 0);
}

TEST(SaveLinks, AnotherUsersLinkInASharedDirectoryIsNeverFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make links of another user";
    const struct {
        const char* what;
        std::function<void()> plant;
        std::vector<std::string> told;
        int status;                    // -1: the save ended well
        std::set<std::string> shared;  // what the shared directory holds afterwards
        bool resultFileSaved;
    } cases[] = {
        {"the result file a link to a private result file",
         [] { PlantLink("TESTRESU.LTS", "private/secret.lts"); },
         {"Another User's Link TESTRESU.LTS Not Followed", "Error Opening Test Result File."},
         1,
         {"TESTRESU.LTS"},
         false},
        {"the result file a link to a file not there yet",
         [] { PlantLink("TESTRESU.LTS", "private/new.lts"); },
         {"Another User's Link TESTRESU.LTS Not Followed", "Error Opening Test Result File."},
         1,
         {"TESTRESU.LTS"},
         false},
        {"the companion a link to a private companion",
         [] { PlantLink("TESTRESU.CSV", "private/secret.csv"); },
         {"Precise Values Not Saved: TESTRESU.CSV Is Another User's Link"},
         -1,
         {"TESTRESU.LTS", "TESTRESU.CSV", "TESTRESU.LCK"},
         true},
        {"the companion a link to a file not there yet",
         [] { PlantLink("TESTRESU.CSV", "private/new.csv"); },
         {"Precise Values Not Saved: TESTRESU.CSV Is Another User's Link"},
         -1,
         {"TESTRESU.LTS", "TESTRESU.CSV", "TESTRESU.LCK"},
         true},
        {"the lock a link to a private file",
         [] { PlantLink("TESTRESU.LCK", "private/secret.lts"); },
         {"Another User's Link TESTRESU.LCK Not Followed",
          "No Lock On Result File, Table Saved As TESTR001.LTS"},
         1,
         {"TESTRESU.LCK", "TESTR001.LTS", "TESTR001.CSV"},
         false},
        {"the backups, a numbered name and a temporary name links too",
         [] {
             tmach::WriteFile("TESTRESU.LTS", fixture::ResultFileBytes({}));
             PlantLink("TESTRESU.BAK", "private/secret.lts");
             PlantLink("TESTRESU.CBK", "private/secret.csv");
             PlantLink("TESTR001.LTS", "private/new.lts");
             PlantLink("TESTRESU.$$$." + std::to_string(getpid()), "private/new.lts");
         },
         {},
         -1,
         {"TESTRESU.LTS", "TESTRESU.CSV", "TESTRESU.LCK", "TESTRESU.BAK", "TESTRESU.CBK",
          "TESTR001.LTS"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::string> privateBefore;
        const auto outcome = fixture::RunSave([&] {
            tmach::BootScreen();
            ASSERT_EQ(chmod(tmach::TempDir().c_str(), 01777), 0);
            mkdir(InTemp("private").c_str(), 0700);
            tmach::WriteFile("private/secret.lts", Private);
            tmach::WriteFile("private/secret.csv", PrivateCsv);
            for (const char* f : {"private/secret.lts", "private/secret.csv"})
                chmod(InTemp(f).c_str(), 0600);
            c.plant();
            privateBefore = Listed("private");
            results::LoadResultFile(tmach::Table(), results::ResultFile);
            ui::PushCursor();
            ui::SaveScreen();
            results::AppendEntry(tmach::Table(), fixture::Entry("Mine"));
            results::MarkTableChanged(tmach::Table());
        });
        EXPECT_EQ(outcome.told, c.told);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.saved, c.status < 0);
        // Nothing of the private files was read, written, moved or copied out.
        EXPECT_EQ(Listed("private"), privateBefore);
        EXPECT_TRUE(tmach::ReadFile("private/secret.lts") == Private);
        EXPECT_EQ(tmach::ReadFile("private/secret.csv"), PrivateCsv);
        std::set<std::string> shared = c.shared;
        shared.insert("private");
        EXPECT_EQ(Listed(""), shared);
        struct stat st {};
        lstat(InTemp("TESTRESU.LTS").c_str(), &st);
        EXPECT_EQ(S_ISREG(st.st_mode), c.resultFileSaved);
        if (c.resultFileSaved) {
            EXPECT_TRUE(tmach::ReadFile("TESTRESU.LTS") == Mine);
        }
        if (c.status == 1 && c.shared.count("TESTR001.LTS")) {
            EXPECT_TRUE(tmach::ReadFile("TESTR001.LTS") == Mine);
        }
    }
}

}  // namespace
