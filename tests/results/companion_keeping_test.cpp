// TESTRESU.CSV never costs TESTRESU.LTS its save, and no precise value is lost: a
// companion that cannot be written, one behind a link, a damaged one, and a save cut
// short between its two renames.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "results/entry_table.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/results/save_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;
namespace dos = platform::dos;

namespace {

// Tests that a bad TESTRESU.CSV costs the result file nothing and costs the precise values as
// little as possible. Each test puts an old result file and companion in the temporary directory,
// loads them, changes the table or the files, and runs the real save on exit. It then compares
// what is on disk and what the user was told. Restart loads the table again from the files left
// behind, which shows whether the values survived. Precise values are hundredths in memory and
// whole units in the companion, so 0.005 in a row is 0.5 in the table.
std::string InTemp(const std::string& name) { return tmach::TempDir() + "/" + name; }

// A row as the program writes it: the name, 34 classic scores, 34 precise values.
std::string Row(const std::string& name, uint32_t firstScore, const std::string& firstPrecise) {
    std::string row = "\"" + name + "\"," + std::to_string(firstScore);
    for (int t = 1; t < 34; ++t) row += ",0";
    row += "," + firstPrecise;
    // These commas open 33 empty fields, so each row has 69 fields even when firstPrecise is
    // empty: one name, 34 scores and 34 precise values.
    for (int t = 1; t < 34; ++t) row += ",";
    return row + "\r\n";
}

// The program writes a different header, so finding this one in a companion means that the file
// has not been rewritten.
const std::string HeaderLine = "\"Computer Name\",\"and so on\"\r\n";
// Names and first scores match the rows of OldCsv, because a row attaches only to an entry with
// the same name and scores.
const std::string OldLts = fixture::ResultFileBytes(
    {fixture::Entry("One", 3, 3, 0xFC, {{0, 1}}), fixture::Entry("Two", 3, 3, 0xFC, {{0, 2}})});
const std::string OldCsv = HeaderLine + Row("One", 1, "0.005") + Row("Two", 2, "0.0025");

void Load() { results::LoadResultFile(tmach::Table(), results::ResultFile); }

// The result file and companion above; `make` then puts TESTRESU.CSV in its state.
void Prepare(const std::function<void()>& make, bool deleteFirst = true) {
    tmach::BootScreen();
    tmach::WriteFile("TESTRESU.LTS", OldLts);
    tmach::WriteFile("TESTRESU.CSV", OldCsv);
    tmach::WriteFile("TESTRESU.CBK", "old companion backup");
    Load();
    ui::PushCursor();
    ui::SaveScreen();
    make();
    if (deleteFirst) results::RemoveEntry(tmach::Table(), 0);
    tmach::Table().tableChanged = true;
}

// The next start of the program in the same directory.
void Restart() {
    // The files are read into memory before BootScreen and written back after it, so Load sees the
    // same bytes whatever the boot does to the directory. A file not named here is not carried
    // over.
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : {"TESTRESU.LTS", "TESTRESU.CSV", "TESTRESU.BAK", "TESTRESU.CBK"})
        if (tmach::FileExists(name)) files.emplace_back(name, tmach::ReadFile(name));
    tmach::BootScreen();
    for (const auto& [name, bytes] : files) tmach::WriteFile(name, bytes);
    Load();
    ui::PushCursor();
    ui::SaveScreen();
}

double FirstPrecise(int entry) { return results::PreciseOf(tmach::Table(), entry)[0]; }

// Each case spoils the companion in one way and runs a save. Where a message is expected, the
// result file must be new while the companion and its backup stay as they were; where none is
// expected, the companion must be new as well.
TEST(CompanionKeeping, ACompanionThatCannotBeWrittenCostsTheResultFileNothing) {
    const std::string me = std::to_string(getpid());
    // Wraps a call that makes something else under the companion's name. The unlink has to come
    // first, since mkdir, mkfifo and symlink all fail on a name that exists.
    const auto replaced = [](void (*make)(const char*)) {
        return [make] {
            unlink(InTemp("TESTRESU.CSV").c_str());
            make(InTemp("TESTRESU.CSV").c_str());
        };
    };
    const struct {
        const char* what;
        std::function<void()> make;
        std::string told;  // "" when the companion is written after all
        rlim_t fileSizeLimit = RLIM_INFINITY;
    } cases[] = {
        {"read-only", [] { chmod(InTemp("TESTRESU.CSV").c_str(), 0444); },
         "Precise Values Not Saved: TESTRESU.CSV Is Read-Only"},
        {"a directory", replaced([](const char* p) { mkdir(p, 0755); }),
         "Precise Values Not Saved: TESTRESU.CSV Is Not A File"},
        {"a FIFO", replaced([](const char* p) { mkfifo(p, 0644); }),
         "Precise Values Not Saved: TESTRESU.CSV Is Not A File"},
        {"a link to /dev/zero", replaced([](const char* p) { symlink("/dev/zero", p); }),
         "Precise Values Not Saved: TESTRESU.CSV Is Not A File"},
        {"a link to itself", replaced([](const char* p) { symlink("TESTRESU.CSV", p); }),
         "Precise Values Not Saved: TESTRESU.CSV Is Not A File"},
        // Room for the result file (some 200 bytes) but not for the companion (3 KB).
        {"no room for it", [] {}, "Precise Values Not Saved: No Room For TESTRESU.CSV", 2048},
        {"a directory named like its temporary file",
         [me] {
             // With both names taken by directories, the save has to find yet another temporary
             // name, and the companion is still written.
             mkdir(InTemp("TESTRESU.C$$").c_str(), 0755);
             mkdir(InTemp("TESTRESU.C$$." + me).c_str(), 0755);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat before {};
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        const auto outcome = fixture::RunSave([&] {
            setrlimit(RLIMIT_FSIZE, &unlimited);
            Prepare(c.make);
            // lstat looks at the link itself; stat would fail on the link to itself and describe
            // the device behind the link to /dev/zero. The callback must run in this process,
            // because `before` is compared after the save.
            lstat(InTemp("TESTRESU.CSV").c_str(), &before);
            rlimit limit = unlimited;
            // Only the soft limit is lowered, so it can be raised again without privileges. It
            // applies to each file by itself and is set last, so that the files Prepare writes are
            // not held to it.
            limit.rlim_cur = c.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        // Lifted before the next case, whose Prepare writes a companion larger than 2048 bytes.
        setrlimit(RLIMIT_FSIZE, &unlimited);

        // The result file is saved, with its backup, and the program goes on to its end.
        EXPECT_TRUE(outcome.saved);
        EXPECT_EQ(outcome.told,
                  c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        EXPECT_TRUE(tmach::ReadFile("TESTRESU.LTS") ==
                    fixture::ResultFileBytes({fixture::Entry("Two", 3, 3, 0xFC, {{0, 2}})}));
        EXPECT_TRUE(tmach::ReadFile("TESTRESU.BAK") == OldLts);
        // The two that remain in the last case are the directories the case made itself; no other
        // case may leave a temporary file.
        EXPECT_TRUE(fixture::TemporaryFiles().size() == (c.told.empty() ? 2u : 0u));
        struct stat after {};
        EXPECT_EQ(lstat(InTemp("TESTRESU.CSV").c_str(), &after), 0);
        if (c.told.empty()) {
            // The old header is gone, so the companion was really rewritten, and the remaining
            // entry kept its value.
            EXPECT_EQ(tmach::ReadFile("TESTRESU.CSV").find(HeaderLine), std::string::npos);
            EXPECT_NE(tmach::ReadFile("TESTRESU.CSV").find(Row("Two", 2, "0.0025")),
                      std::string::npos);
            EXPECT_EQ(tmach::ReadFile("TESTRESU.CBK"), OldCsv);
            // A rewritten companion need not keep its inode, so the checks for an untouched one
            // are skipped.
            continue;
        }
        // The companion stays what it was, and its backup with it.
        EXPECT_EQ(after.st_mode, before.st_mode);
        // The same inode shows that the companion was not replaced by a new file, even one with
        // equal contents.
        EXPECT_EQ(after.st_ino, before.st_ino);
        // Only a regular file is read here: a FIFO without a writer could block the test, and
        // /dev/zero never ends.
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(tmach::ReadFile("TESTRESU.CSV"), OldCsv);
        }
        EXPECT_EQ(tmach::ReadFile("TESTRESU.CBK"), "old companion backup");
    }
}

// A save that could not take its last step leaves the new companion beside the old
// result file: the backup companion, which goes with the old result file, gives its
// entries their values, and the rows of the new one that belong to no entry are kept.
TEST(CompanionKeeping, ASaveCutShortBetweenItsTwoRenamesLosesNoPreciseValue) {
    const auto outcome = fixture::RunSave([] {
        Prepare([] {}, false);
        const char name[sizeof results::ResultEntry::name] = "Uno";
        results::SetEntryName(tmach::Table(), 0, name);
        dos::FailFileStep(dos::FileStep::Rename, 4);  // the result file's own
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.told, std::vector<std::string>{"Error Writing Test Result File."});
    ASSERT_TRUE(tmach::ReadFile("TESTRESU.LTS") == OldLts);
    ASSERT_NE(tmach::ReadFile("TESTRESU.CSV").find("\"Uno\""), std::string::npos);

    Restart();
    ASSERT_EQ(tmach::Table().count, 2);
    EXPECT_DOUBLE_EQ(FirstPrecise(0), 0.5);
    EXPECT_DOUBLE_EQ(FirstPrecise(1), 0.25);
    tmach::Table().tableChanged = true;
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    const std::string companion = tmach::ReadFile("TESTRESU.CSV");
    for (const std::string& row :
         {Row("One", 1, "0.005"), Row("Two", 2, "0.0025"), Row("Uno", 1, "0.005")})
        EXPECT_NE(companion.find(row), std::string::npos) << row;

    // A row whose entry is not in the file at all is kept the same way.
    tmach::WriteFile("TESTRESU.CSV", HeaderLine + Row("Gone", 7, "0.07"));
    Restart();
    tmach::Table().tableChanged = true;
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_NE(tmach::ReadFile("TESTRESU.CSV").find(Row("Gone", 7, "0.07")), std::string::npos);
}

TEST(CompanionKeeping, ALinkedCompanionIsUpdatedWhereItLinksTo) {
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "linked file" : "dangling link");
        tmach::BootScreen();
        mkdir(InTemp("other").c_str(), 0755);
        tmach::WriteFile("TESTRESU.LTS", OldLts);
        if (targetExists) tmach::WriteFile("other/precise.csv", OldCsv);
        symlink("other/precise.csv", InTemp("TESTRESU.CSV").c_str());
        Load();
        ASSERT_EQ(tmach::Table().count, 2);
        EXPECT_EQ(core::HasPrecise(FirstPrecise(0)), targetExists);
        core::PreciseSet precise = core::NoPreciseSet();
        precise[0] = 0.75;
        results::SetPrecise(tmach::Table(), 1, precise);
        tmach::Table().tableChanged = true;
        ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));

        struct stat st {};
        ASSERT_EQ(lstat(InTemp("TESTRESU.CSV").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_NE(tmach::ReadFile("other/precise.csv").find(Row("Two", 2, "0.0075")),
                  std::string::npos);
        EXPECT_EQ(tmach::ReadFile("other/precise.CBK"), targetExists ? OldCsv : "");
        EXPECT_FALSE(tmach::FileExists("TESTRESU.CBK"));
        EXPECT_TRUE(fixture::TemporaryFiles().empty());
        EXPECT_TRUE(fixture::TemporaryFiles("other").empty());
        Restart();
        EXPECT_DOUBLE_EQ(FirstPrecise(1), 0.75);
    }
}

TEST(CompanionKeeping, ADamagedCompanionLosesOnlyItsBrokenRowsAndIsKeptAside) {
    const std::string rows = Row("One", 1, "0.005") + Row("Two", 2, "0.0025");
    const std::string shortRow = "\"Short\",1,2,3\r\n";
    const struct {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        // As spreadsheets save "CSV UTF-8".
        {"a byte-order mark", "\xEF\xBB\xBF" + HeaderLine + rows, false},
        {"a stray quote in a row before", HeaderLine + "\"Bad\"x,1\r\n" + rows, true},
        {"a row with fields missing before", HeaderLine + shortRow + rows, true},
        {"a broken row between",
         HeaderLine + Row("One", 1, "0.005") + "\"Bad\"x\r\n" + Row("Two", 2, "0.0025"), true},
        {"a name that is no UTF-8", HeaderLine + Row("\xC3", 9, "") + rows, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = fixture::RunSave([&] {
            tmach::BootScreen();
            tmach::WriteFile("TESTRESU.LTS", OldLts);
            tmach::WriteFile("TESTRESU.CSV", c.bytes);
            Load();
            ui::PushCursor();
            ui::SaveScreen();
            EXPECT_DOUBLE_EQ(FirstPrecise(0), 0.5);
            EXPECT_DOUBLE_EQ(FirstPrecise(1), 0.25);
            tmach::Table().tableChanged = true;
        });
        EXPECT_TRUE(outcome.saved);
        if (c.damaged) {
            EXPECT_EQ(outcome.told,
                      std::vector<std::string>{"Damaged TESTRESU.CSV Kept As TESTR001.CSV"});
            EXPECT_EQ(tmach::ReadFile("TESTR001.CSV"), c.bytes);
        } else {
            EXPECT_TRUE(outcome.told.empty());
        }
        EXPECT_FALSE(tmach::FileExists("TESTR001.LTS"));
        const std::string written = tmach::ReadFile("TESTRESU.CSV");
        EXPECT_NE(written.find(rows), std::string::npos);

        // Told once: the companion written now reads whole.
        Restart();
        tmach::Table().tableChanged = true;
        ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
        EXPECT_FALSE(tmach::FileExists("TESTR002.CSV"));
        EXPECT_FALSE(tmach::FileExists("TESTR001.CSV") && !c.damaged);
    }
}

}  // namespace
