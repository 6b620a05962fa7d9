#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/run_state.h"
#include "platform/bios/bios.h"
#include "platform/board/memory.h"
#include "results/result_screens.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// The string constructor with a count repeats one char, and a frame character such as ─ takes
// several bytes in UTF-8, so it is appended whole each time.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(TitlePages, TitlePageLayout) {
    tmach::BootScreen();
    tmach::Run([] { app::ShowTitleScreens(); });
    EXPECT_NE(tmach::RowText(0).find("╡ZEMTOVA V 1.3╞"), std::string::npos);
    EXPECT_EQ(tmach::RowText(24, 0, 1), "╚");
    for (int row : {3, 4, 13, 14})
        EXPECT_EQ(tmach::RowText(row, 1, 78), std::string(78, ' ')) << row;
    // Block letters: rows 5 to 12, columns 3 to 77, double-line characters only.
    const std::string allowed = "\xC9\xCD\xBB\xBA\xC8\xBC ";
    int drawn = 0;
    for (int row = 5; row <= 12; ++row) {
        EXPECT_EQ(tmach::RowText(row, 1, 2), "  ");
        EXPECT_EQ(tmach::RowText(row, 78, 1), " ");
        for (int col = 3; col <= 77; ++col) {
            uint8_t c = tmach::CharAt(col, row);
            EXPECT_NE(allowed.find(char(c)), std::string::npos) << col << "," << row;
            drawn += c != ' ';
        }
    }
    // Blank is in the allowed set, so an empty screen would pass the loop; of the 8 x 75 = 600
    // cells more than 200 must be drawn.
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(tmach::RowText(15, 3, 75), "┌" + Repeat("─", 73) + "┐");
    // Bar, blank, 72 characters and bar make the 75 columns from 3 to 77. resize counts bytes, so
    // the text must be plain ASCII; beyond 72 characters it would be cut.
    auto boxed = [](std::string text) {
        text.resize(72, ' ');  // blanks up to column 76
        return "│ " + text + "│";
    };
    EXPECT_EQ(tmach::RowText(16, 3, 75),
              boxed("ZEMTOVA V 1.3A - Complete program for benchmarking and testing any IBM"));
    EXPECT_EQ(tmach::RowText(17, 3, 75), boxed("PC or compatible MSDOS computer."));
    EXPECT_EQ(tmach::RowText(18, 3, 75), "└" + Repeat("─", 73) + "┘");
    EXPECT_EQ(tmach::RowText(21, 48, 27), "Press Space Bar To Continue");
    EXPECT_STREQ(ui::CurrentHelpTopic, "LICENSE");
}

TEST(TitlePages, NoticePageAfterSpace) {
    tmach::BootScreen();
    tmach::Keys({key::Space});
    tmach::Run([] { app::ShowTitleScreens(); });
    auto at = [](int row, const std::string& text) {
        // One column more than the text is read and must be blank, so a line that goes on further
        // on the screen fails.
        EXPECT_EQ(tmach::RowText(row, 3, int(text.size()) + 1), text + " ") << row;
    };
    at(2, "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:");
    at(4, "1) Remove all excessive memory resident programs! (For example such a");
    at(5, "   little thing as a MSCDEX (CDROM driver) brings system performance down!)");
    at(7, "   get a list of current memory resident software.");
    at(9, "2) Remember that ZEMTOVA benchmarks only test parts of the hardware.");
    at(11, "   on these benchmarks alone!");
    at(13, "3) PRESS F1 ANYTIME FOR HELP !!!");
    EXPECT_STREQ(ui::CurrentHelpTopic, "SMALL TALK");
}

// The main menu's entries are on rows 10 to 13; the bar is red on grey, the rest white
// on red.
void ExpectBarOnRow(int bar) {
    for (int row = 10; row <= 13; ++row)
        EXPECT_EQ(tmach::AttrAt(24, row), row == bar ? 0x74 : 0x4F) << row;
}

TEST(MainMenu, EscMovesTheBarToExitAndTheChoiceIsRemembered) {
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        int barRow;
    } cases[] = {
        {"ESC twice keeps the menu up with the bar on exit", {key::Esc, key::Esc}, 13},
        {"after the hardware menu", {key::Digit(2), key::Enter, key::Esc, key::Esc}, 13},
        {"the bar is back on the entry just left", {key::Digit(2), key::Enter, key::Esc}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmach::BootScreen();
        bool returned = tmach::Run([&] {
            tmach::Keys(c.keys);
            app::MainMenuLoop(tmach::Session());
        });
        EXPECT_FALSE(returned);
        EXPECT_EQ(tmach::RowText(13, 24, 12), "Exit Program");
        ExpectBarOnRow(c.barRow);
        EXPECT_STREQ(ui::CurrentHelpTopic, "MAIN MENU");
    }
}

TEST(MainMenu, ExitEntryTextChangesOnceAllGroupsRan) {
    struct Case {
        uint16_t groupsRun;
        const char* exitText;
        int rightFrame;  // the longest text decides the width
    } cases[] = {
        {0, "Exit Program ", 57},  // longest text 27: columns 20 to 57
        {3, "Exit Program ", 57},
        {7, "Exit Program And Save Results", 59},  // two columns wider
    };
    for (const Case& c : cases) {
        tmach::BootScreen();
        tmach::ThisRun().groupsRun = c.groupsRun;
        tmach::Run([] {
            tmach::Keys({key::Esc});
            app::MainMenuLoop(tmach::Session());
        });
        EXPECT_EQ(tmach::RowText(13, 24, int(std::strlen(c.exitText))), c.exitText) << c.groupsRun;
        EXPECT_EQ(tmach::CharAt(c.rightFrame, 8), 0xBB) << c.groupsRun;
    }
}

TEST(Program, RunsToTheEndAndPutsTheDosScreenBack) {
    tmach::Boot();
    // Something on the DOS screen before the program starts.
    platform::bios::SetCursorPos(0, ui::Position(4, 6));
    for (int c = 0; c < 5; ++c) platform::mem::WriteByte(0xB800, uint16_t(c * 2), uint8_t('A' + c));
    auto dos = tmach::ScreenCells();
    uint16_t shape = 0;
    platform::bios::GetCursorPos(0, nullptr, &shape);
    tmach::Keys({key::Space, key::Space, key::Digit(4), key::Enter});
    app::RunProgram();
    EXPECT_EQ(dos, tmach::ScreenCells());
    uint16_t pos = 0, after = 0;
    platform::bios::GetCursorPos(0, &pos, &after);
    EXPECT_EQ(pos, ui::Position(4, 6));
    EXPECT_EQ(after, shape);
    EXPECT_EQ(core::MachineFacts().MachineModel, 0xFC);
    EXPECT_TRUE(core::IsAtClass());
}

TEST(Program, MachineFactsFromTheBios) {
    auto cfg = tmach::TestConfig();
    cfg.equipmentWord = 0x0063;  // diskettes installed, bits 6-7 = 1: two drives
    cfg.disks.fixed.resize(2);   // counted whether or not they can be read
    cfg.modelByte = 0xFE;
    tmach::Boot(cfg);
    core::ReadMachineFacts();
    EXPECT_EQ(core::MachineFacts().EquipmentWord, 0x0063);
    EXPECT_EQ(core::MachineFacts().FixedDiskCount, 2);
    EXPECT_EQ(core::MachineFacts().MachineModel, 0xFE);
    EXPECT_EQ(core::MachineFacts().DisketteDriveCount, 2);
    EXPECT_FALSE(core::IsAtClass());
}

// Without a disk to test, the fixed-disk screen says why and where the test image would
// go, in the note below the rows of dashes, in both forms.
TEST(Program, FixedDiskScreenSaysWhyThereIsNoDisk) {
    auto cfg = tmach::TestConfig();
    cfg.disks.noDiskReason =
        "the test image cannot be made in /home/user/.cache/zemtova (No space left on device)";
    const std::vector<std::string> note = {
        "No disk to test: the test image     ",
        "cannot be made in /home/user/.cache/",
        "zemtova (No space left on device).  ",
    };
    auto expectNote = [&](const char* form) {
        SCOPED_TRACE(form);
        EXPECT_EQ(tmach::RowText(19, 2, 36), std::string(36, ' '));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tmach::RowText(20 + i, 2, 36), note[size_t(i)]);
        EXPECT_EQ(tmach::RowText(20, 39, 1), "│");  // the column rules stay
        EXPECT_NE(tmach::RowText(6).find("│     --     │  --  │  --  │  --  │  -- ║"),
                  std::string::npos);
    };
    // Run Benchmark Tests, Run Fixed Disk Benchmarks; the screen then waits for Space, and
    // F2 switches the form (twice: back).
    for (const int switches : {1, 2}) {
        tmach::BootScreen(cfg);
        std::vector<uint16_t> keys{key::Enter, key::Digit(3), key::Enter};
        keys.insert(keys.end(), size_t(switches), key::F2);
        tmach::Keys(keys);
        EXPECT_FALSE(tmach::Run([] { app::MainMenuLoop(tmach::Session()); }));
        ASSERT_NE(tmach::RowText(0).find("Fixed Disk Benchmarks"), std::string::npos);
        expectNote(switches == 1 ? "precise" : "classic");
    }

    // A path too long for the rows is cut short at its start; the reason stays whole.
    cfg.disks.noDiskReason =
        "the test image cannot be made in "
        "/srv/benchmarks/machines/second-floor/cache/zemtova (Read-only file "
        "system)";
    tmach::BootScreen(cfg);
    tmach::Keys({key::Enter, key::Digit(3), key::Enter});
    EXPECT_FALSE(tmach::Run([] { app::MainMenuLoop(tmach::Session()); }));
    EXPECT_EQ(tmach::RowText(21, 2, 36), "cannot be made in ...nd-floor/cache/");
    EXPECT_EQ(tmach::RowText(22, 2, 36), "zemtova (Read-only file system).    ");

    // With a disk there is no reason to give.
    cfg.disks.fixed.resize(1);
    tmach::BootScreen(cfg);
    tmach::Keys({key::Enter, key::Digit(3), key::Enter});
    EXPECT_FALSE(tmach::Run([] { app::MainMenuLoop(tmach::Session()); }));
    EXPECT_EQ(tmach::RowText(20, 2, 36), std::string(36, ' '));
}

}  // namespace
