#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/run_state.h"
#include "platform/dos/dos_files.h"
#include "results/entry_table.h"
#include "results/maintenance.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// The 13 characters and 1Ah make 14 bytes, and six zeros bring the header to 20. A save writes
// this header whatever accepted version it read.
const std::string Header13 = std::string("ZEMTOVA v 1.3\x1A", 14) + std::string(6, '\0');

// The version must have three characters, or 1Ah would not fall on byte 13 and the records would
// not start at byte 20.
std::string Header(const std::string& version) {
    return "ZEMTOVA v " + version + "\x1A" + std::string(6, '\0');
}

// One 172-byte record: the name, codes, model byte and scores seed, seed+1, ...
std::string Record(const std::string& name, uint32_t seed, uint16_t cpu = 3) {
    // A name may have up to 30 bytes; at 30 it has no terminator, because the codes start right
    // behind it. Bytes 36 to 171 hold the 34 scores of 4 bytes: 36 + 34 * 4 = 172.
    std::string r(172, '\0');
    std::memcpy(&r[0], name.data(), name.size());
    r[30] = char(cpu);
    r[32] = 2;
    r[34] = char(0xFC);
    for (int t = 0; t < 34; ++t) {
        uint32_t v = seed + uint32_t(t);
        // Lowest byte first, written out by hand so that the file does not depend on the host:
        // 1000 (3E8h) becomes E8 03 00 00.
        for (int b = 0; b < 4; ++b) r[36 + 4 * t + b] = char((v >> (8 * b)) & 0xFF);
    }
    return r;
}

std::string Records(int n, int from = 0) {
    std::string s;
    // Scores start at 1000 times the number, so record 2 holds 2000 to 2033 and no two records
    // share a value.
    for (int i = from; i < from + n; ++i)
        s += Record("PC " + std::to_string(i), 1000 * uint32_t(i));
    return s;
}

using tmach::BootScreen;

// SaveOnExit as the main menu calls it; the program end comes back as its status.
int SaveExpectingEnd() {
    try {
        results::SaveOnExit(tmach::Table(), tmach::ThisRun());
    } catch (const tmach::ProgramEnded& e) {
        return e.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

void MakeReadOnly(const std::string& name) { chmod((tmach::TempDir() + "/" + name).c_str(), 0444); }

struct HeaderCase {
    const char* what;
    // A std::string because some heads hold zero bytes, which would end a C string.
    std::string head;
    int expected;  // entries loaded from head + three records
};

TEST(LoadResultFile, AcceptsTheFourVersionsAndTheOlderHeaderOnly) {
    const HeaderCase cases[] = {
        {"1.0", Header("1.0"), 3},
        {"1.1", Header("1.1"), 3},
        {"1.2", Header("1.2"), 3},
        {"1.3", Header("1.3"), 3},
        {"bytes 15-19 are not examined", std::string("ZEMTOVA v 1.1\x1A\0XXXXX", 20), 3},
        {"older header, byte 12 not examined", std::string("MOLVEK v 1.0Q", 13), 3},
        {"1.4", Header("1.4"), 0},
        {"byte 14 not zero", std::string("ZEMTOVA v 1.3\x1A\x01\0\0\0\0", 20), 0},
        {"no 1Ah", std::string("ZEMTOVA v 1.3 \0\0\0\0\0\0", 20), 0},
        {"lower case", Header("1.3").replace(0, 7, "zemtova"), 0},
        {"text file", "Just some text that someone saved here\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootScreen();
        tmach::WriteFile("TESTRESU.LTS", c.head + Records(3));
        tmach::Table().tableChanged = true;
        tmach::Table().selectedEntry = 2;
        results::LoadResultFile(tmach::Table(), results::ResultFile);
        ASSERT_EQ(tmach::Table().count, c.expected);
        EXPECT_EQ(tmach::Table().selectedEntry, 0);
        EXPECT_FALSE(tmach::Table().tableChanged);
        for (int i = 0; i < c.expected; ++i) {
            EXPECT_STREQ(tmach::Table().entries[i].name, ("PC " + std::to_string(i)).c_str());
            EXPECT_EQ(tmach::Table().entries[i].processorType, 3);
            EXPECT_EQ(tmach::Table().entries[i].coprocessorType, 2);
            EXPECT_EQ(tmach::Table().entries[i].modelByte, 0xFC);
            EXPECT_EQ(tmach::Table().entries[i].scores[0], 1000u * uint32_t(i));
            EXPECT_EQ(tmach::Table().entries[i].scores[33], 1000u * uint32_t(i) + 33);
        }
    }
}

TEST(LoadResultFile, EmptyCases) {
    BootScreen();
    results::LoadResultFile(tmach::Table(), results::ResultFile);  // no file: silent
    EXPECT_EQ(tmach::Table().count, 0);
    EXPECT_FALSE(tmach::ScreenContains("Not Found"));

    tmach::WriteFile("TESTRESU.LTS", Header13);  // header only
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_EQ(tmach::Table().count, 0);

    tmach::WriteFile("TESTRESU.LTS", "");
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_EQ(tmach::Table().count, 0);
}

// The file says that it is missing; the undo says so to the user.
TEST(LoadResultFile, MissingFileIsReportedByTheUndo) {
    BootScreen();
    EXPECT_FALSE(results::LoadResultFile(tmach::Table(), results::ResultFile));
    ui::CurrentHelpTopic = "EXAMINE";
    EXPECT_FALSE(tmach::Run([] { results::ReloadResultFile(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_STREQ(ui::CurrentHelpTopic, "NO BENCHMARK FILE");
    EXPECT_EQ(tmach::RowText(13, 7, 33), "Benchmark Results File Not Found!");

    BootScreen();
    ui::CurrentHelpTopic = "EXAMINE";
    tmach::Keys({key::Space});
    EXPECT_TRUE(tmach::Run([] { results::ReloadResultFile(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_STREQ(ui::CurrentHelpTopic, "EXAMINE");
}

TEST(LoadResultFile, AnotherFileLeavesTableChangedAndTheOwnTailAlone) {
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Records(170) + Records(1, 500));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    ASSERT_EQ(tmach::Table().resultFileTail.size(), 172u);
    tmach::WriteFile("OTHER.LTS", Header13 + Records(2, 7) + "xyz");
    tmach::Table().tableChanged = true;
    EXPECT_TRUE(results::LoadResultFile(tmach::Table(), "OTHER.LTS"));
    EXPECT_EQ(tmach::Table().count, 2);
    EXPECT_STREQ(tmach::Table().entries[0].name, "PC 7");
    EXPECT_TRUE(tmach::Table().tableChanged);
    EXPECT_EQ(tmach::Table().resultFileTail.size(), 172u);
}

TEST(LoadResultFile, StaleTemporaryFileIsNeverLoaded) {
    BootScreen();
    tmach::WriteFile(results::SaveTempFile, Header13 + Records(4));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_EQ(tmach::Table().count, 0);
}

TEST(SaveOnExit, RoundTripWritesVersion13AndKeepsTheOldFileAsBackup) {
    for (std::string head : {Header("1.0"), std::string("MOLVEK v 1.0\x1A", 13)}) {
        BootScreen();
        const std::string old = head + Records(3);
        tmach::WriteFile("TESTRESU.LTS", old);
        tmach::WriteFile("TESTRESU.BAK", "older backup");
        results::LoadResultFile(tmach::Table(), results::ResultFile);
        tmach::Table().tableChanged = true;  // something changed, no benchmark run
        EXPECT_TRUE(results::SaveOnExit(tmach::Table(), tmach::ThisRun()));
        EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), Header13 + Records(3));
        EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), old);
        EXPECT_FALSE(tmach::FileExists(results::SaveTempFile));
    }
}

TEST(SaveOnExit, NothingChangedWritesNothing) {
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Records(2));
    tmach::WriteFile("TESTRESU.BAK", "backup");
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    tmach::ThisRun().groupsRun = 3;  // two groups only: no question either
    EXPECT_TRUE(results::SaveOnExit(tmach::Table(), tmach::ThisRun()));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), Header13 + Records(2));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), "backup");
}

TEST(SaveOnExit, UntouchedNamesAreWrittenBackByteForByte) {
    BootScreen();
    const std::string full = Record(std::string(30, 'N'), 1);  // no terminator at all
    std::string garbage = Record("Short", 2);
    std::memcpy(&garbage[6], "garbage", 7);
    std::string renamed = Record("Old name", 3);
    std::memcpy(&renamed[9], "junk", 4);
    tmach::WriteFile("TESTRESU.LTS", Header13 + full + garbage + renamed);
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_EQ(std::string(tmach::Table().entries[0].name), std::string(29, 'N'));  // shown as 29
    // Enter on an unchanged name is no change to it; a new name is written tidily.
    results::SelectEntry(tmach::Table(), 0);
    tmach::Keys({key::Enter});
    ASSERT_TRUE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
    char name[30] = "New name";
    results::SetEntryName(tmach::Table(), 2, name);
    tmach::Table().tableChanged = true;
    results::SaveOnExit(tmach::Table(), tmach::ThisRun());
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), Header13 + full + garbage + Record("New name", 3));
}

TEST(ResultFile, RecordsBeyondTheTableAndAShortLastRecordSurviveASave) {
    struct Case {
        const char* what;
        int records;
        std::string extra;
        int loaded;
    };
    const Case cases[] = {
        {"172 records", 172, "", 170},
        {"170 and a short one", 170, Record("Cut", 9).substr(0, 100), 170},
        {"5 and a short one", 5, Record("Cut", 9).substr(0, 40), 5},
        {"full table", 170, "", 170},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootScreen();
        const std::string file = Header13 + Records(c.records) + c.extra;
        tmach::WriteFile("TESTRESU.LTS", file);
        results::LoadResultFile(tmach::Table(), results::ResultFile);
        EXPECT_EQ(tmach::Table().count, c.loaded);
        tmach::Table().tableChanged = true;
        EXPECT_TRUE(results::SaveOnExit(tmach::Table(), tmach::ThisRun()));
        EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), file);
    }
    // Deleting an entry lets the first record behind the table move into it.
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Records(171));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    tmach::Table().count = 169;  // the last loaded entry deleted
    tmach::Table().tableChanged = true;
    results::SaveOnExit(tmach::Table(), tmach::ThisRun());
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_EQ(tmach::Table().count, 170);
    EXPECT_STREQ(tmach::Table().entries[169].name, "PC 170");
}

TEST(AddThisRun, FillsTheNextSlotFromThisMachine) {
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Records(2));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    for (int t = 0; t < 34; ++t) tmach::ThisRun().scores[size_t(t)] = 100u + uint32_t(t);
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    ASSERT_EQ(tmach::Table().count, 3);
    EXPECT_EQ(tmach::Table().selectedEntry, 2);
    const auto& e = tmach::Table().entries[2];
    EXPECT_STREQ(e.name, "\xFEThis Computer\xFE");
    EXPECT_EQ(e.processorType, 3);  // what the machine's processor reads as
    EXPECT_EQ(e.coprocessorType, 3);
    EXPECT_EQ(e.modelByte, 0xFC);  // the test machine is an AT
    EXPECT_EQ(e.scores[0], 100u);
    EXPECT_EQ(e.scores[33], 133u);
    EXPECT_FALSE(tmach::Table().tableChanged);
    EXPECT_TRUE(results::IsThisRunEntry(tmach::Table(), 2));
    EXPECT_FALSE(results::IsThisRunEntry(tmach::Table(), 1));
}

TEST(AddThisRun, FullTableMessages) {
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Records(169));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_FALSE(tmach::Run(
        [] { results::AddThisRun(tmach::Table(), tmach::ThisRun()); }));  // waits in the message
    EXPECT_EQ(tmach::Table().count, 170);
    EXPECT_EQ(tmach::RowText(11, 3, 57),
              "Resultfile is now FULL. No more entries will be accepted.");

    // An undo with the file still at 169 adds it again, with the same message.
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    tmach::Keys({key::Space});
    EXPECT_TRUE(tmach::Run([] { results::AddThisRun(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_EQ(tmach::Table().count, 170);

    EXPECT_FALSE(tmach::Run([] { results::AddThisRun(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_EQ(tmach::Table().count, 170);
    EXPECT_EQ(tmach::RowText(11, 3, 38), "Resultfile IS FULL. No data was saved!");
    EXPECT_EQ(tmach::Table().selectedEntry, 169);
}

TEST(AskComputerName, TheNameGoesToThisRunsEntry) {
    BootScreen();
    // Entry 1 was saved under the placeholder by an earlier run: it is not this run's.
    tmach::WriteFile("TESTRESU.LTS", Header13 + Record("A", 1) +
                                         Record("\xFEThis Computer\xFE", 2) + Record("B", 3));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    ui::CurrentHelpTopic = "PRINT";
    std::vector<uint16_t> keys(15, key::Backspace);
    for (uint16_t k : key::Text("Lab 3")) keys.push_back(k);
    keys.push_back(key::Enter);
    tmach::Keys(keys);
    ASSERT_TRUE(tmach::Run([] { results::AskComputerName(tmach::Table()); }));
    EXPECT_STREQ(tmach::Table().entries[3].name, "Lab 3");
    EXPECT_STREQ(tmach::Table().entries[1].name, "\xFEThis Computer\xFE");
    EXPECT_EQ(tmach::Table().entries[3].scores[0], 0u);  // this run's scores under the name
    EXPECT_STREQ(ui::CurrentHelpTopic, "PRINT");
    EXPECT_FALSE(tmach::Table().tableChanged);
}

TEST(AskComputerName, WindowAndHelpTopicWhileAsking) {
    BootScreen();
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    EXPECT_FALSE(tmach::Run([] { results::AskComputerName(tmach::Table()); }));
    EXPECT_STREQ(ui::CurrentHelpTopic, "GET NAME");
    EXPECT_NE(tmach::RowText(12, 15, 51).find("What Is The Name Of This Computer?"),
              std::string::npos);
    EXPECT_EQ(tmach::RowText(14, 17, 19), "> ■This Computer■  ");
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(34, 14));
}

TEST(AskComputerName, NothingToAskWithoutThisRunsEntryUnderThePlaceholder) {
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Records(2) + Record("\xFEThis Computer\xFE", 2));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_TRUE(tmach::Run([] { results::AskComputerName(tmach::Table()); }));
    // Named already in the result functions: not asked again.
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    char name[30] = "Named";
    results::SetEntryName(tmach::Table(), 3, name);
    EXPECT_TRUE(tmach::Run([] { results::AskComputerName(tmach::Table()); }));
    EXPECT_EQ(tmach::KeyReads(), 0);
}

// The dialogue at exit after a complete benchmark run.
struct ExitCase {
    const char* what;
    std::vector<uint16_t> keys;
    bool tableChanged;
    // 1 lets the program end, 0 takes the user back.
    int result;
    std::string expectedFile;  // "" = no file written
};

std::vector<uint16_t> YesAndName(const std::string& name) {
    // Enter takes YES, which is selected at first; the Backspaces then clear the placeholder
    // before the name is typed.
    std::vector<uint16_t> k = {key::Enter};
    k.insert(k.end(), 15, key::Backspace);
    for (uint16_t c : key::Text(name)) k.push_back(c);
    k.push_back(key::Enter);
    return k;
}

TEST(SaveOnExit, AfterACompleteRun) {
    std::string named = Record("My PC", 0);
    named[32] = 3;  // this machine's coprocessor
    for (int t = 0; t < 34; ++t) std::memset(&named[36 + 4 * t], 0, 4);
    named[36] = 7;  // test 0 scored 7
    const ExitCase cases[] = {
        {"YES names and saves", YesAndName("My PC"), 0, 1, Header13 + named},
        {"NO with nothing else changed", {key::Down, key::Enter}, 0, 1, ""},
        {"NO with other changes leaves the abandoned scores out",
         {key::Digit(2), key::Enter},
         1,
         1,
         Header13},
        {"ESC goes back", {key::Esc}, 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootScreen();
        tmach::ThisRun().groupsRun = core::AllGroups;
        tmach::ThisRun().scores[0] = 7;
        results::AddThisRun(tmach::Table(), tmach::ThisRun());
        tmach::Table().tableChanged = c.tableChanged;
        tmach::Keys(c.keys);
        int result = -1;
        ASSERT_TRUE(
            tmach::Run([&] { result = results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(tmach::FileExists("TESTRESU.LTS"), !c.expectedFile.empty());
        EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), c.expectedFile);
        EXPECT_FALSE(tmach::FileExists("TESTRESU.BAK"));
        EXPECT_STREQ(ui::CurrentHelpTopic, "");
    }
}

TEST(SaveOnExit, TheQuestion) {
    BootScreen();
    tmach::ThisRun().groupsRun = core::AllGroups;
    EXPECT_FALSE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_STREQ(ui::CurrentHelpTopic, "SAVE ENTRIES");
    EXPECT_NE(tmach::RowText(12).find("Save New Test Scores To Result File?"), std::string::npos);
    EXPECT_EQ(tmach::RowText(14, 19, 25), "YES, Save New Test Scores");
    EXPECT_EQ(tmach::RowText(15, 19, 27), "NO, Abandon New Test Scores");
    EXPECT_EQ(tmach::AttrAt(19, 14), ui::Inverse(ui::ColourScheme.WindowText));
}

TEST(SaveOnExit, AbandonedScoresKeepEntriesThatCameFromTheFile) {
    BootScreen();
    // A placeholder entry saved long ago is the user's record, not this run's.
    tmach::WriteFile("TESTRESU.LTS",
                     Header13 + Record("\xFEThis Computer\xFE", 4) + Record("X", 5));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    tmach::ThisRun().groupsRun = core::AllGroups;
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    tmach::Table().tableChanged = true;
    tmach::Keys({key::Down, key::Enter});
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"),
              Header13 + Record("\xFEThis Computer\xFE", 4) + Record("X", 5));
}

TEST(SaveOnExit, AbandonedScoresStayOutEvenAfterTheEntryWasRenamed) {
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Record("Kept", 1));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    tmach::ThisRun().groupsRun = core::AllGroups;
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    results::SelectEntry(tmach::Table(), 1);
    tmach::Keys({key::Backspace, key::Char('X'), key::Enter});
    ASSERT_TRUE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
    ASSERT_TRUE(tmach::Table().tableChanged);
    tmach::Keys({key::Down, key::Enter});
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), Header13 + Record("Kept", 1));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.CSV").find("This Computer"), std::string::npos);
}

TEST(SaveOnExit, ReadOnlyResultFileIsReadButNeverWrittenOver) {
    BootScreen();
    const std::string old = Header13 + Records(2);
    tmach::WriteFile("TESTRESU.LTS", old);
    MakeReadOnly("TESTRESU.LTS");
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EXPECT_EQ(tmach::Table().count, 2);
    tmach::ThisRun().groupsRun = core::AllGroups;
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    tmach::Keys(YesAndName("New"));
    EXPECT_FALSE(tmach::Run([] { SaveExpectingEnd(); }));  // waits in the message box
    EXPECT_EQ(tmach::RowText(13, 22, 31), "Error Opening Test Result File.");
    BootScreen();  // a fresh start for the rest of the dialogue
    tmach::WriteFile("TESTRESU.LTS", old);
    MakeReadOnly("TESTRESU.LTS");
    tmach::Table().tableChanged = true;
    tmach::Keys({key::Space});
    EXPECT_EQ(SaveExpectingEnd(), 1);
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), old);
    EXPECT_FALSE(tmach::FileExists("TESTRESU.BAK"));
    EXPECT_FALSE(tmach::FileExists(results::SaveTempFile));
    EXPECT_FALSE(tmach::FileExists("TESTRESU.CSV"));
}

TEST(SaveOnExit, ErrorEndRestoresTheDosScreen) {
    BootScreen();
    ui::SetCursorPos(7, 3);
    ui::PushCursor();
    ui::SaveScreen();
    const auto dosScreen = tmach::ScreenCells();
    ui::ClearScreen(0x1F);
    ui::SetCursorPos(40, 20);
    tmach::Table().tableChanged = true;
    platform::dos::FailFileStep(platform::dos::FileStep::Write, 1);
    tmach::Keys({key::Space});
    EXPECT_EQ(SaveExpectingEnd(), 1);
    EXPECT_EQ(tmach::ScreenCells(), dosScreen);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(7, 3));
}

TEST(SaveOnExit, StaleTemporaryFilesAreReplaced) {
    // Left by a save that never finished, read-only or not: the program's own names.
    for (const char* stale : {results::SaveTempFile, results::CompanionTempFile,
                              results::BackupTempFile, results::CompanionBackupTempFile}) {
        for (bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(stale) + (readOnly ? " read-only" : ""));
            BootScreen();
            tmach::WriteFile(stale, "left from a crash");
            if (readOnly) MakeReadOnly(stale);
            tmach::WriteFile("TESTRESU.LTS", Header13 + Records(2));
            tmach::WriteFile("TESTRESU.CSV", "");
            results::LoadResultFile(tmach::Table(), results::ResultFile);
            tmach::Table().count = 1;
            tmach::Table().tableChanged = true;
            EXPECT_TRUE(results::SaveOnExit(tmach::Table(), tmach::ThisRun()));
            EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), Header13 + Records(1));
            EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), Header13 + Records(2));
            EXPECT_FALSE(tmach::FileExists(stale));
        }
    }
}

// Each copy of the program writes under names of its own: what stands under the plain
// temporary name, and cannot be removed, is in no one's way.
TEST(SaveOnExit, AStaleTemporaryNameThatCannotBeRemovedIsInNoOnesWay) {
    BootScreen();
    const std::string old = Header13 + Records(2);
    tmach::WriteFile("TESTRESU.LTS", old);
    mkdir((tmach::TempDir() + "/" + results::SaveTempFile).c_str(), 0755);
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    tmach::Table().count = 1;
    tmach::Table().tableChanged = true;
    EXPECT_TRUE(results::SaveOnExit(tmach::Table(), tmach::ThisRun()));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), Header13 + Records(1));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), old);
}

TEST(SaveOnExit, ReadOnlyBackupStillGetsTheNewTableSaved) {
    BootScreen();
    tmach::WriteFile("TESTRESU.LTS", Header13 + Records(1));
    tmach::WriteFile("TESTRESU.BAK", "kept");
    MakeReadOnly("TESTRESU.BAK");
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    tmach::Table().count = 0;
    tmach::Table().tableChanged = true;
    EXPECT_TRUE(results::SaveOnExit(tmach::Table(), tmach::ThisRun()));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), Header13);
    EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), "kept");
}

}  // namespace
