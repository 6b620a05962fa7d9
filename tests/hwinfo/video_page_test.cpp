#include <gtest/gtest.h>

#include <string>

#include "hwinfo/pages.h"
#include "hwinfo/video_queries.h"
#include "platform/board/ports.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using platform::VideoAdapterConfig;

namespace {

// Columns 1 to 78 leave out the frame at either side. On a blank row the search returns npos, and
// npos + 1 wraps to 0, so the result is an empty string.
std::string Inner(int row) {
    std::string s = tmach::RowText(row, 1, 78);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

void ShowWith(const platform::MachineConfig& cfg) {
    tmach::Boot(cfg);
    ui::InitScreen();
    // With no key queued the page cannot get past its space bar prompt, so Run returns false and
    // the help topic is still the page's own.
    EXPECT_FALSE(tmach::Run(hwinfo::ShowVideoAdapterInfo));
    EXPECT_STREQ(ui::CurrentHelpTopic, "CRT ADAPTER");
}

platform::MachineConfig Adapter(bool dcc, uint8_t display, bool ega, uint8_t memory,
                                bool monoEquipment, uint8_t monoCard) {
    auto cfg = tmach::TestConfig();
    cfg.video.displayCombination = dcc;
    cfg.video.activeDisplay = display;
    cfg.video.egaInformation = ega;
    cfg.video.memoryCode = memory;
    cfg.video.monochromeCard = monoCard;
    if (monoEquipment) {
        // Bits 4 and 5 both set stand for a monochrome display in the BIOS equipment word, and
        // mode 7 is monochrome text, so the two settings have to change together.
        cfg.equipmentWord = uint16_t(cfg.equipmentWord | 0x30);
        cfg.startVideoMode = 7;
    }
    return cfg;
}

// The memory code counts steps of 64 KB from 64, so code 2 gives 192. The last three cases answer
// neither VGA nor EGA probe and print no memory clause, even with code 3.
TEST(VideoAdapter, EveryBranchOfTheTestAndTheMemoryClause) {
    struct Case {
        platform::MachineConfig cfg;
        const char* row3;
    } cases[] = {
        {Adapter(true, 0x07, true, 3, true, 0),
         "  Video interface card is a Monochrome VGA with 256 kilobytes RAM."},
        {Adapter(true, 0x08, true, 3, false, 0),
         "  Video interface card is a Color VGA with 256 kilobytes RAM."},
        // A VGA BIOS with another display code is named by the later tests.
        {Adapter(true, 0x04, true, 2, false, 0),
         "  Video interface card is a Enchanced Graphics Adapter with 192 kilobytes RAM."},
        {Adapter(false, 0, true, 1, false, 0),
         "  Video interface card is a Enchanced Graphics Adapter with 128 kilobytes RAM."},
        {Adapter(false, 0, true, 0, true, 0),
         "  Video interface card is a Enchanced Graphics Adapter with 64 kilobytes RAM."},
        {Adapter(false, 0, false, 3, false, 0),
         "  Video interface card is a Color Graphics Adapter."},
        {Adapter(false, 0, false, 0, true, VideoAdapterConfig::HerculesCard),
         "  Video interface card is a Hercules Monochrome Adapter."},
        {Adapter(false, 0, false, 0, true, VideoAdapterConfig::MonochromeDisplayAdapter),
         "  Video interface card is a Monocrome Display Adapter."},
    };
    for (const Case& c : cases) {
        ShowWith(c.cfg);
        EXPECT_EQ(Inner(3), c.row3);
    }
}

TEST(VideoAdapter, HerculesIsFoundOnlyWithinTheReads) {
    tmach::Boot(Adapter(false, 0, false, 0, true, VideoAdapterConfig::HerculesCard));
    EXPECT_EQ(hwinfo::DetectVideoAdapter(), hwinfo::HerculesMonochrome);
    // A status port whose bit 7 never comes up is a plain monochrome adapter.
    tmach::Boot(Adapter(false, 0, false, 0, true, VideoAdapterConfig::MonochromeDisplayAdapter));
    int high = 0;
    for (int i = 0; i < 5000; ++i) high += (platform::ports::In(0x3BA) & 0x80) != 0;
    EXPECT_EQ(high, 0);
    EXPECT_EQ(hwinfo::DetectVideoAdapter(), hwinfo::MonochromeDisplay);
}

TEST(VideoAdapter, VideoBiosSentences) {
    auto cfg = tmach::TestConfig();
    ShowWith(cfg);
    EXPECT_EQ(Inner(5), "  Video BIOS is located at address C0000h.");
    EXPECT_EQ(Inner(6), "  The size of the ROM is 8000h bytes.");
    EXPECT_EQ(Inner(7), "  It is copyrighted by \"(C) 1990 Zemtova Model VGA BIOS\"");
    EXPECT_EQ(tmach::RowText(8, 0, 2), "╟─");
    // The space box at column 40, row 20.
    EXPECT_NE(tmach::RowText(21).find("Press Space Bar To Continue"), std::string::npos);
    tmach::Keys({key::Space});
    ui::CurrentHelpTopic = "CALLER";
    EXPECT_TRUE(tmach::Run(hwinfo::ShowVideoAdapterInfo));
    EXPECT_STREQ(ui::CurrentHelpTopic, "CALLER");  // the page gives its caller's topic back

    // 52 characters stand whole; 53 are cut to 49 and "...".
    for (int n : {52, 53}) {
        cfg.rom.videoCopyright = "COPYRIGHT " + std::string(size_t(n), 'x');
        ShowWith(cfg);
        std::string shown = n == 52 ? std::string(52, 'x') : std::string(49, 'x') + "...";
        EXPECT_EQ(Inner(7), "  It is copyrighted by \"" + shown + "\"") << n;
    }
    // 80h blocks of 512 bytes are 10000h, which leaves 0000h in 16 bits. The notice is then
    // reported as not found, although cfg still holds the 53-character one.
    cfg.rom.videoSizeBlocks = 0x80;
    ShowWith(cfg);
    EXPECT_EQ(Inner(6), "  The size of the ROM is 0000h bytes.");
    EXPECT_EQ(Inner(7), "  It is copyrighted by \"<none found>\"");
}

TEST(VideoAdapter, WithoutVideoBiosRowFiveStaysEmpty) {
    auto cfg = Adapter(false, 0, false, 0, false, 0);
    cfg.rom.videoBios = false;
    ShowWith(cfg);
    EXPECT_EQ(Inner(5), "");
    // The dividing line follows the text: it stands at row 6 here and at row 8 when the three BIOS
    // sentences are printed.
    EXPECT_EQ(tmach::RowText(6, 0, 2), "╟─");
}

}  // namespace
