#include <gtest/gtest.h>

#include "core/ems_query.h"
#include "platform/board/memory.h"
#include "platform/boot/boot.h"
#include "platform/chips/ems.h"
#include "platform/dos/dos_files.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace ems = platform::ems;

namespace {

platform::MachineConfig WithEms() {
    auto c = tmach::TestConfig();
    c.ems.installed = true;
    c.ems.totalPages = 8;
    // The frame is four slots of 16 KB, each 400h paragraphs long: D000, D400, D800 and DC00.
    c.ems.frameSegment = 0xD000;
    return c;
}

// MapPage takes the slot, the page within the handle, and the handle. Contents belong to the page
// and not to the slot: 33h is written through slot 0 and read back through slot 2.
TEST(Ems, PagesKeepTheirContentsAcrossMapping) {
    tmach::Boot(WithEms());
    uint16_t a, b;
    ASSERT_EQ(ems::AllocatePages(2, &a), 0);
    ASSERT_EQ(ems::AllocatePages(1, &b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(ems::MapPage(0, 0, a), 0);
    EXPECT_EQ(ems::MapPage(1, 1, a), 0);
    platform::mem::WriteByte(0xD000, 5, 0x11);
    platform::mem::WriteByte(0xD400, 0x3FFF, 0x22);
    EXPECT_EQ(ems::MapPage(0, 0, b), 0);  // b's page over a's first
    EXPECT_EQ(platform::mem::ReadByte(0xD000, 5), 0);
    platform::mem::WriteByte(0xD000, 5, 0x33);
    EXPECT_EQ(ems::MapPage(0, 0, a), 0);
    EXPECT_EQ(platform::mem::ReadByte(0xD000, 5), 0x11);
    EXPECT_EQ(platform::mem::ReadByte(0xD400, 0x3FFF), 0x22);
    EXPECT_EQ(ems::MapPage(2, 0, b), 0);
    EXPECT_EQ(platform::mem::ReadByte(0xD800, 5), 0x33);

    uint16_t free = 0, total = 0, handles = 0;
    ems::GetPageCounts(&free, &total);
    ems::GetHandleCount(&handles);
    // Two pages for a and one for b leave 8 - 3 = 5.
    EXPECT_EQ(free, 5);
    EXPECT_EQ(total, 8);
    EXPECT_EQ(handles, 2);
    EXPECT_EQ(ems::ReleasePages(a), 0);
    EXPECT_EQ(ems::ReleasePages(b), 0);
    ems::GetPageCounts(&free, &total);
    ems::GetHandleCount(&handles);
    EXPECT_EQ(free, 8);
    EXPECT_EQ(handles, 0);
}

TEST(Ems, Refusals) {
    tmach::Boot(WithEms());
    uint16_t h = 0;
    EXPECT_EQ(ems::AllocatePages(9, &h), 0x87);  // more than there are
    ASSERT_EQ(ems::AllocatePages(6, &h), 0);
    uint16_t other;
    EXPECT_EQ(ems::AllocatePages(3, &other), 0x88);  // more than are free
    EXPECT_EQ(ems::AllocatePages(0, &other), 0x89);
    // Six pages are numbered 0 to 5, so 6 is the first number out of range; likewise slot 4 on the
    // next line, after slots 0 to 3.
    EXPECT_EQ(ems::MapPage(0, 6, h), 0x8A);
    EXPECT_EQ(ems::MapPage(4, 0, h), 0x8B);
    EXPECT_EQ(ems::MapPage(0, 0, 77), 0x83);
    EXPECT_EQ(ems::ReleasePages(77), 0x83);
    EXPECT_EQ(ems::ReleasePages(h), 0);
    EXPECT_EQ(ems::ReleasePages(h), 0x83);  // not twice
}

TEST(Ems, DeviceAndPresence) {
    struct Case {
        bool installed;
        uint8_t status;
        uint16_t present, frame;
    } cases[] = {{true, 0, 1, 0xD000}, {true, 0x80, 0, 0xFFFF}, {false, 0, 0, 0xFFFF}};
    for (const Case& k : cases) {
        auto c = WithEms();
        c.ems.installed = k.installed;
        c.ems.status = k.status;
        tmach::Boot(c);
        uint16_t handle;
        bool opens = platform::dos::Open("emmxxxx0", platform::dos::OpenRead, &handle) == 0;
        EXPECT_EQ(opens, k.installed);
        if (opens) {
            EXPECT_EQ(platform::dos::Close(handle), 0);
        }
        EXPECT_EQ(core::EmsPresent(), k.present == 1);
        EXPECT_EQ(core::EmsPageFrame(), k.frame);
        uint8_t version = 0;
        EXPECT_EQ(ems::GetVersion(&version) == 0, k.present == 1);
    }
}

TEST(Ems, PresenceIsDecidedOncePerRun) {
    tmach::Boot(WithEms());
    EXPECT_TRUE(core::EmsPresent());
    auto c = WithEms();
    c.ems.installed = false;
    // platform::Boot changes the machine but leaves the remembered answer alone. The test
    // support's Boot also starts that answer afresh, which the loop over cases above depends on.
    platform::Boot(c);  // the manager goes away under the running program
    EXPECT_TRUE(core::EmsPresent());
    core::ResetEmsCache();
    EXPECT_FALSE(core::EmsPresent());
}

TEST(Ems, FrameOfAnEmptyManagerReadsOpenBus) {
    tmach::Boot(WithEms());
    EXPECT_EQ(platform::mem::ReadByte(0xD000, 0), 0xFF);
    // The last byte of the fourth slot; the next line reads the first byte after the frame, which
    // is not open bus.
    EXPECT_EQ(platform::mem::ReadByte(0xDC00, 0x3FFF), 0xFF);
    EXPECT_EQ(platform::mem::ReadByte(0xE000, 0), 0x00);
}

}  // namespace
