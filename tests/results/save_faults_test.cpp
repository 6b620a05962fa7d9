// Every step of the save failing in turn: afterwards TESTRESU.LTS and TESTRESU.CSV are
// each the complete old or new file, the backups are valid, the user is told of every
// failure, and a version kept aside is never lost.
#include <gtest/gtest.h>

#include <set>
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
using dos::FileStep;

namespace {

const std::string OldFile =
    fixture::ResultFileBytes({fixture::Entry("One"), fixture::Entry("Two")});
const std::string OldBackup = fixture::ResultFileBytes({fixture::Entry("Zero")});
const std::string OldCompanion = "old companion\r\n";
const std::string OldCompanionBackup = "older companion\r\n";
// What another copy of the program saved while this one ran.
const std::string Theirs = fixture::ResultFileBytes({fixture::Entry("Theirs")});

struct Outcome {
    bool saved = false;             // SaveOnExit returned
    int status = -1;                // else the status the program ended with
    std::vector<std::string> told;  // the messages, in order
};

// The program with its files, one entry deleted, saving at exit with the nth call of
// `step` failing (0: none). Each message waits for a Space: run again with one more
// Space until the save is through, noting each message on the way.
Outcome Save(bool changedMeanwhile, FileStep step, int nth) {
    Outcome out;
    for (size_t spaces = 0; spaces < 4; ++spaces) {
        tmach::BootScreen();
        tmach::WriteFile("TESTRESU.LTS", OldFile);
        tmach::WriteFile("TESTRESU.BAK", OldBackup);
        tmach::WriteFile("TESTRESU.CSV", OldCompanion);
        tmach::WriteFile("TESTRESU.CBK", OldCompanionBackup);
        results::LoadResultFile(tmach::Table(), results::ResultFile);
        ui::PushCursor();
        ui::SaveScreen();
        if (changedMeanwhile) tmach::WriteFile("TESTRESU.LTS", Theirs);
        results::RemoveEntry(tmach::Table(), 0);
        tmach::Table().tableChanged = true;
        dos::FailFileStep(step, nth);
        tmach::Keys(std::vector<uint16_t>(spaces, key::Space));
        try {
            if (tmach::Run(
                    [&] { out.saved = results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }))
                return out;
        } catch (const tmach::ProgramEnded& e) {
            out.status = e.status;
            return out;
        }
        std::string message = tmach::RowText(13, 22, 56);
        message = message.substr(0, message.find("║"));  // up to the box's frame
        while (!message.empty() && message.back() == ' ') message.pop_back();
        out.told.push_back(message);
    }
    ADD_FAILURE() << "the save never ended";
    return out;
}

const char* const Steps[] = {"create", "write",  "flush",          "close",
                             "link",   "rename", "directory flush"};

TEST(SaveFaults, EveryStepFailingLeavesCompleteFilesAndSaysSo) {
    for (bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "changed on disk meanwhile" : "a plain save");
        // A save without faults: how often it takes each step, and what it writes.
        Save(changedMeanwhile, FileStep::Create, 0);
        int calls[int(FileStep::Count)];
        for (int s = 0; s < int(FileStep::Count); ++s) calls[s] = dos::FileStepCalls(FileStep(s));
        const std::string newFile = tmach::ReadFile("TESTRESU.LTS");
        const std::string newCompanion = tmach::ReadFile("TESTRESU.CSV");
        ASSERT_EQ(newFile, fixture::ResultFileBytes({fixture::Entry("Two")}));
        ASSERT_NE(newCompanion.find("\"Two\""), std::string::npos);
        const std::string before = changedMeanwhile ? Theirs : OldFile;

        for (int s = 0; s < int(FileStep::Count); ++s) {
            ASSERT_GT(calls[s], 0) << Steps[s];
            for (int nth = 1; nth <= calls[s]; ++nth) {
                SCOPED_TRACE(std::string(Steps[s]) + " #" + std::to_string(nth));
                const Outcome out = Save(changedMeanwhile, FileStep(s), nth);
                const std::string file = tmach::ReadFile("TESTRESU.LTS");
                const std::string companion = tmach::ReadFile("TESTRESU.CSV");
                EXPECT_TRUE(file == before || file == newFile);
                EXPECT_TRUE(companion == OldCompanion || companion == newCompanion);
                const std::string backup = tmach::ReadFile("TESTRESU.BAK");
                const std::string companionBackup = tmach::ReadFile("TESTRESU.CBK");
                EXPECT_TRUE(backup == OldBackup || (!changedMeanwhile && backup == OldFile));
                EXPECT_TRUE(companionBackup == OldCompanionBackup ||
                            (!changedMeanwhile && companionBackup == OldCompanion));
                EXPECT_TRUE(fixture::TemporaryFiles().empty());
                // A companion that could not be written costs the result file nothing,
                // and is told of.
                const bool companionTold =
                    !out.told.empty() &&
                    out.told.back().rfind("Precise Values Not Saved: ", 0) == 0 &&
                    out.told.back().find("TESTRESU.CSV") != std::string::npos;
                // Only the new files are created, written and flushed: none of that may
                // fail unnoticed. (A backup that cannot be made is no failure, as designed.)
                const FileStep step = FileStep(s);
                if (step == FileStep::Create || step == FileStep::Write ||
                    step == FileStep::Commit) {
                    EXPECT_TRUE(!out.saved || companionTold);
                }
                if (out.saved) {
                    EXPECT_EQ(file, newFile);
                    EXPECT_TRUE(companion == newCompanion || companionTold);
                } else {
                    EXPECT_EQ(out.status, 1);
                    ASSERT_FALSE(out.told.empty());
                    const std::set<std::string> failures{"Error Writing Test Result File.",
                                                         "Error Opening Test Result File."};
                    EXPECT_EQ(failures.count(out.told.back()), 1u) << out.told.back();
                }
                // The other copy's version: still the result file, or kept and said so.
                if (changedMeanwhile && file != Theirs) {
                    EXPECT_EQ(tmach::ReadFile("TESTR001.LTS"), Theirs);
                    ASSERT_FALSE(out.told.empty());
                    EXPECT_EQ(out.told.front(),
                              "Result File Changed On Disk, Kept As TESTR001.LTS");
                }
            }
        }
    }
}

}  // namespace
