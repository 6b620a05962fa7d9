/*
 * Feeds key sequences to the CRT test and checks the screen, cursor and help topic where it stops.
 * The number of Spaces picks the stopping point: the first leaves the explanation window, and
 * later ones step through eight patterns. When the keys run out while the test still waits, the
 * run counts as not ended and its screen stays for inspection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hwinfo/pages.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

void Boot(uint8_t mode = 3) {
    auto cfg = tmach::TestConfig();
    cfg.startVideoMode = mode;
    tmach::Boot(cfg);
    ui::InitScreen();
}

// Runs the test with these keys; true when it ended.
bool RunWith(std::vector<uint16_t> keys) {
    tmach::Keys(keys);
    return tmach::Run(hwinfo::RunCrtTest);
}

std::vector<uint16_t> Spaces(int n) { return std::vector<uint16_t>(size_t(n), key::Space); }

TEST(CrtTest, ExplanationWindowTakesOnlySpace) {
    for (uint8_t mode : {3, 7}) {
        Boot(mode);
        // None of these keys closes the window, so the run is still waiting when they are used up.
        EXPECT_FALSE(RunWith({key::Esc, key::Enter, key::Char('x')}));
        EXPECT_EQ(tmach::RowText(8, 8, 47), "The following screens will test the performance");
        EXPECT_EQ(tmach::RowText(10, 8, 44), "distortions visible if a good CRT is in use.");
        EXPECT_EQ(tmach::RowText(11, 8, 27), "Press Space Bar To Continue");
        const uint8_t text = mode == 7 ? 0x07 : 0x4F;
        EXPECT_EQ(tmach::AttrAt(8, 8), text);
        // Row 11 holds the prompt, in the text colour with the blink bit added: 0x4F becomes 0xCF.
        EXPECT_EQ(tmach::AttrAt(8, 11), text | 0x80);
        EXPECT_STREQ(ui::CurrentHelpTopic, "CRT");
    }
}

TEST(CrtTest, EightPatternsWithTheirPrompts) {
    // Each pair of cells comes first with 0x0F and then with bit 7 set, 0x8F.
    struct Expect {
        const char* cells;  // the first two cells of row 1
        uint8_t attr;
    } patterns[] = {
        {"█ ", 0x0F}, {"█ ", 0x8F}, {"██", 0x0F}, {"██", 0x8F},
        {"║ ", 0x0F}, {"║ ", 0x8F}, {"║║", 0x0F}, {"║║", 0x8F},
    };
    for (uint8_t mode : {3, 7}) {
        for (int p = 0; p < 8; ++p) {
            Boot(mode);
            // One Space is for the explanation and p more pass the earlier patterns, so p = 0
            // stops on the first and p = 7 on the eighth.
            EXPECT_FALSE(RunWith(Spaces(p + 1))) << p;
            EXPECT_EQ(tmach::RowText(1, 0, 2), patterns[p].cells) << p;
            // The pattern repeats every two cells and a row has 80, so the last two cells match
            // the first two.
            EXPECT_EQ(tmach::RowText(24, 78, 2), patterns[p].cells) << p;
            EXPECT_EQ(tmach::AttrAt(79, 24), patterns[p].attr) << p;
            const std::string prompt = p < 7 ? "Press Space Bar To Continue Or ESC To Abort"
                                             : "Press Space Bar To Continue";
            EXPECT_EQ(tmach::RowText(0, 0, int(prompt.size())), prompt) << p;
            EXPECT_EQ(tmach::AttrAt(0, 0), 0x8F) << p;
            // The rest of row 0 still shows the pattern.
            EXPECT_EQ(tmach::RowText(0, 78, 2), patterns[p].cells) << p;
        }
    }
}

TEST(CrtTest, EscAbortsFromPatternsOneToSevenOnly) {
    for (int p = 1; p <= 7; ++p) {
        Boot();
        std::vector<uint16_t> keys = Spaces(p);
        keys.push_back(key::Enter);  // ignored
        keys.push_back(key::Esc);
        EXPECT_TRUE(RunWith(keys)) << p;
        EXPECT_NE(tmach::RowText(0).find("╡CRT Performance╞"), std::string::npos);
        EXPECT_EQ(tmach::RowText(1, 0, 3), "║  ");
        EXPECT_EQ(ui::GetCursorPos(), ui::Position(35, 11));  // where the explanation left it
        // Zero keys left shows that Enter was read and passed over, and that Esc was what ended
        // the test.
        EXPECT_EQ(tmach::KeysLeft(), 0u);
    }
    // After the last pattern ESC does nothing; Space ends the test.
    Boot();
    std::vector<uint16_t> keys = Spaces(8);
    keys.push_back(key::Esc);
    EXPECT_FALSE(RunWith(keys));
    EXPECT_EQ(tmach::RowText(1, 0, 2), "║║");
    Boot();
    // Nine Spaces are one for the explanation and one for each of the eight patterns.
    EXPECT_TRUE(RunWith(Spaces(9)));
    EXPECT_NE(tmach::RowText(0).find("╡CRT Performance╞"), std::string::npos);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(35, 11));
    EXPECT_STREQ(ui::CurrentHelpTopic, "");
}

}  // namespace
