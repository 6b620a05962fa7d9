/*
 * Drives the hardware menu with queued keys and checks the bar, the screen and the help topic. A
 * run that uses up its keys returns false with the menu still displayed, while one ended by Esc
 * returns true. The screen carries over from run to run within a test, so later runs follow on
 * from earlier ones.
 */
#include <gtest/gtest.h>

#include "hwinfo/hardware_menu.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// The menu sits at column 18, row 10; item i is on row 11 + i, its bar inverse.
bool BarOn(int item) {
    return tmach::AttrAt(20, 11 + item) == ui::Inverse(ui::ColourScheme.WindowText);
}

TEST(HardwareMenu, ShowsItsItemsWithTheBarOnTheFirst) {
    tmach::BootScreen();
    EXPECT_FALSE(tmach::Run(hwinfo::HardwareMenu));
    EXPECT_TRUE(tmach::ScreenContains("Hardware Information Menu"));
    const char* items[] = {"RAM/ROM Setup",          "CRT Adapter", "CRT Performance",
                           "Communication Adapters", "Mass Memory", "Miscellaneous",
                           "Memory Allocation",      "Sound Check"};
    // Item numbers start at 1 and the array at 0, so items[i] is on row 12 + i.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(tmach::RowText(12 + i).find(items[i]), std::string::npos) << i;
    EXPECT_TRUE(BarOn(1));
    EXPECT_STREQ(ui::CurrentHelpTopic, "HARDWARE MENU");
}

TEST(HardwareMenu, BarReturnsToThePageJustLeftButStartsOnTheFirstItemEachVisit) {
    tmach::BootScreen();
    // Item 5 ends with the status-line pause, as item 1 does.
    tmach::Keys({key::Digit(5), key::Enter, key::Space});
    EXPECT_FALSE(tmach::Run(hwinfo::HardwareMenu));
    EXPECT_TRUE(BarOn(5));
    EXPECT_FALSE(BarOn(1));
    tmach::Keys({key::Esc});
    EXPECT_TRUE(tmach::Run(hwinfo::HardwareMenu));
    // With no keys left this new visit stops at once, showing where the bar starts.
    EXPECT_FALSE(tmach::Run(hwinfo::HardwareMenu));
    EXPECT_TRUE(BarOn(1));
    EXPECT_FALSE(BarOn(5));
}

TEST(HardwareMenu, EscLeavesTheLastPageBehindIt) {
    tmach::BootScreen();
    // Enter opens item 1 under the bar, Space ends its pause, and Esc closes the menu, uncovering
    // that page.
    tmach::Keys({key::Enter, key::Space, key::Esc});
    EXPECT_TRUE(tmach::Run(hwinfo::HardwareMenu));
    EXPECT_NE(tmach::RowText(0).find("RAM / ROM Configuration"), std::string::npos);
    EXPECT_FALSE(tmach::ScreenContains("Hardware Information Menu"));
    EXPECT_STREQ(ui::CurrentHelpTopic, "");
}

}  // namespace
