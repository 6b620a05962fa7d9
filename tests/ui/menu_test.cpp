#include <gtest/gtest.h>

#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

const char* const Four[] = {"Title", "One", "Two", "Three", "Four"};

// A blue screen for a dialogue to draw on and put back.
void BootBlueScreen() {
    tmach::BootScreen();
    ui::ClearScreen(0x1F);
}

TEST(Menu, KeysMoveTheBarAndChoose) {
    struct Case {
        std::vector<uint16_t> keys;
        int start, result;
    } cases[] = {
        {{key::Digit(5), key::Enter}, 1, 1},  // a digit beyond the entries is ignored
        {{key::Digit(3), key::Enter}, 1, 3},  // a digit only moves the bar
        {{key::Up, key::Enter}, 1, 4},        // wraps upward
        {{key::Down, key::Enter}, 4, 1},      // and downward
        {{key::Left, key::Left, key::Enter}, 3, 1},
        {{key::Right, key::Enter}, 2, 3},
        {{key::Esc}, 3, 0},
        {{key::Char('x'), key::Home, key::Enter}, 2, 2},  // other keys do nothing
    };
    for (const Case& c : cases) {
        tmach::BootScreen();
        tmach::Keys(c.keys);
        EXPECT_EQ(ui::MenuSelect(Four, 4, c.start, 20, 8), c.result);
        EXPECT_EQ(tmach::KeysLeft(), 0u);
    }
}

TEST(Menu, WindowWidthFollowsTheLongestText) {
    struct Case {
        const char* texts[2];
        int width;
    } cases[] = {
        {{"Fourteen chars", "a"}, 24},
        {{"t", "twenty characters!!!"}, 30},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::MenuWidth(c.texts, 1), c.width) << c.texts[1];
}

TEST(Menu, DrawsEntriesHintAndBarThenRestoresTheScreen) {
    BootBlueScreen();
    auto before = tmach::ScreenCells();
    bool returned = tmach::Run([] {
        tmach::Keys({key::Down});
        ui::MenuSelect(Four, 4, 1, 20, 8);
    });
    EXPECT_FALSE(returned);  // still waiting after the Down key
    EXPECT_EQ(tmach::RowText(10, 24, 3), "One");
    EXPECT_EQ(tmach::RowText(15, 24, 21), "Use ↑ ↓ ← → ESC ENTER");
    EXPECT_EQ(tmach::AttrAt(24, 15), 0x47);
    EXPECT_EQ(tmach::AttrAt(21, 11), 0x74);  // bar on entry 2, the whole inside width
    EXPECT_EQ(tmach::AttrAt(43, 11), 0x74);
    EXPECT_EQ(tmach::AttrAt(24, 10), 0x4F);
    EXPECT_EQ(tmach::RowText(8, 20, 25), "╔════════╡Title╞════════╗");
    EXPECT_EQ(tmach::CharAt(44, 12), 0xBA);
    // The same dialogue to its end puts every cell back.
    BootBlueScreen();
    tmach::Keys({key::Down, key::Enter});
    EXPECT_EQ(ui::MenuSelect(Four, 4, 1, 20, 8), 2);
    EXPECT_EQ(before, tmach::ScreenCells());
}

TEST(Prompts, TypeAheadIsDiscardedBeforeEachWait) {
    tmach::BootScreen();
    tmach::TypeAhead(key::Space);
    tmach::Keys({key::Char('a'), key::Space});
    ui::PressSpaceBox(46, 20);
    EXPECT_EQ(tmach::KeysLeft(), 0u);
    EXPECT_EQ(tmach::KeyReads(), 3);  // the early Space was thrown away, not honoured
}

TEST(Prompts, MessageBoxWidthAndTexts) {
    for (int len : {27, 28}) {
        BootBlueScreen();
        std::string msg(size_t(len), 'm');
        tmach::Run([&] { ui::MessageBox(10, 12, msg.c_str()); });
        int right = len < 28 ? 40 : 10 + len + 3;
        EXPECT_EQ(tmach::CharAt(right, 12), 0xBB) << len;
        EXPECT_EQ(tmach::RowText(13, 12, len), msg);
        EXPECT_EQ(tmach::RowText(14, 12, 27), "Press Space Bar To Continue");
        EXPECT_EQ(tmach::AttrAt(12, 14), 0xCF);  // blinking window text
    }
}

TEST(Prompts, ConfirmYesNoAnswers) {
    struct Case {
        std::vector<uint16_t> keys;
        int answer;
    } cases[] = {
        {{key::Char('y')}, 1}, {{key::Char('Y')}, 1},
        {{key::Char('n')}, 0}, {{key::Char('N')}, 0},
        {{key::Esc}, 0},       {{key::Enter, key::Char('x'), key::Char('y')}, 1},
    };
    for (const Case& c : cases) {
        tmach::BootScreen();
        tmach::Keys(c.keys);
        EXPECT_EQ(ui::ConfirmYesNo("DELETE ENTRY \"x\"? Yes/No? "), c.answer);
    }
}

// A blue screen with a double rule on row 24 and the cursor at column 5, row 5.
void BootStatusLineScreen() {
    BootBlueScreen();
    ui::SetCursorPos(0, 24);
    ui::PutCharRepeated(0xCD, 80, 0x1F);
    ui::SetCursorPos(5, 5);
}

TEST(Prompts, StatusLinePauseLeavesRowTwentyFourAsItWas) {
    BootStatusLineScreen();
    auto before = tmach::ScreenCells();
    tmach::Run([] { ui::StatusLinePause(); });
    EXPECT_EQ(tmach::RowText(24, 23, 29), "╡Press Space Bar To Continue╞");
    EXPECT_EQ(tmach::AttrAt(24, 24), 0x9F);
    EXPECT_EQ(tmach::AttrAt(24, 23), 0x1F);
    BootStatusLineScreen();
    tmach::Keys({key::Enter, key::Space});
    ui::StatusLinePause();
    EXPECT_EQ(before, tmach::ScreenCells());
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(5, 5));
}

}  // namespace
