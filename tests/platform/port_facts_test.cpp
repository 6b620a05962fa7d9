#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "platform/host_facts_ports.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "platform/speaker_alsa.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace fs = std::filesystem;
using platform::PortsConfig;

namespace {

void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

TEST(PortFacts, LineSettingsFromTerminalSettings) {
    struct Case {
        speed_t speed;
        tcflag_t cflag;
        uint8_t lcr;
        uint16_t divisor;
    };
    const Case cases[] = {
        {B9600, CS8, 0x03, 12},
        {B2400, CS7 | PARENB, 0x1A, 48},
        {B1200, CS7 | PARENB | PARODD, 0x0A, 96},
        {B110, CS5 | CSTOPB, 0x04, 1047},
        {B19200, CS6 | CSTOPB, 0x05, 6},
        {B115200, CS8, 0x03, 1},
        {B460800, CS8, 0x03, 1},  // faster than a PC UART goes: its fastest
        {B300, CS8 | PARENB | CMSPAR, 0x3B, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        termios t{};
        t.c_cflag = c.cflag;
        cfsetospeed(&t, c.speed);
        uint8_t lcr = 0;
        uint16_t divisor = 0;
        ASSERT_TRUE(platform::host::LineSettings(t, &lcr, &divisor));
        EXPECT_EQ(lcr, c.lcr);
        EXPECT_EQ(divisor, c.divisor);
    }
    termios hungUp{};
    hungUp.c_cflag = CS8;
    cfsetospeed(&hungUp, B0);
    uint8_t lcr = 0;
    uint16_t divisor = 0;
    EXPECT_FALSE(platform::host::LineSettings(hungUp, &lcr, &divisor));
}

TEST(PortFacts, SerialPortsFromSysAndTheirDevices) {
    tmach::Boot();
    const fs::path sys = fs::path(tmach::TempDir()) / "sys";
    const fs::path dev = fs::path(tmach::TempDir()) / "dev";
    Put(sys / "ttyS0/type", "4\n");
    Put(sys / "ttyS0/port", "0x3F8\n");
    Put(sys / "ttyS1/type", "0\n");  // no UART behind this one
    Put(sys / "ttyS1/port", "0x2F8\n");
    Put(sys / "ttyS2/type", "4\n");
    Put(sys / "ttyS2/port", "0x3E8\n");
    Put(sys / "ttyS10/type", "4\n");
    Put(sys / "ttyS10/port", "0x2E8\n");
    Put(sys / "ttyS3/type", "4\n");  // unreadable port: left out
    Put(sys / "ttyUSB0/type", "4\n");
    Put(sys / "ttyUSB0/port", "0x100\n");
    fs::create_directories(dev);
    // ttyS0 is a terminal we may open, set to 2400 baud and two stop bits (a pseudo
    // terminal keeps 8 data bits without parity whatever it is told).
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios t{};
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    t.c_cflag |= CSTOPB;
    cfsetospeed(&t, B2400);
    cfsetispeed(&t, B2400);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);
    fs::create_symlink(ttyname(slave), dev / "ttyS0");
    Put(dev / "ttyS2", "");  // opens, but is no terminal: settings unknown
    PortsConfig ports;
    platform::host::ReadSerialPorts(sys.string(), dev.string(), &ports);
    close(slave);
    close(master);
    EXPECT_EQ(ports.com[0].base, 0x3F8);
    EXPECT_EQ(ports.com[0].lcr, 0x07);
    EXPECT_EQ(ports.com[0].divisor, 48);
    EXPECT_EQ(ports.com[1].base, 0x3E8);
    EXPECT_EQ(ports.com[1].divisor, 0);
    EXPECT_EQ(ports.com[2].base, 0x2E8);  // ttyS10 after ttyS2; no device file at all
    EXPECT_EQ(ports.com[2].divisor, 0);
    EXPECT_EQ(ports.com[3].base, 0);

    PortsConfig none;
    platform::host::ReadSerialPorts((sys / "missing").string(), dev.string(), &none);
    EXPECT_EQ(none.com[0].base, 0);
}

TEST(PortFacts, PrinterPortsFromProc) {
    tmach::Boot();
    const fs::path proc = fs::path(tmach::TempDir()) / "parport";
    Put(proc / "parport1/base-addr", "632\t1656\n");
    Put(proc / "parport0/base-addr", "888\t1912\n");
    Put(proc / "default/timeslice", "200\n");
    Put(proc / "parport2/modes", "PCSPP\n");  // no base address: left out
    PortsConfig ports;
    platform::host::ReadParallelPorts(proc.string(), tmach::TempDir() + "/nodev", &ports);
    EXPECT_EQ(ports.lpt[0].base, 0x378);
    EXPECT_EQ(ports.lpt[1].base, 0x278);
    EXPECT_EQ(ports.lpt[2].base, 0);
    // Without the printer driver nothing can be told about a printer: none attached.
    EXPECT_EQ(ports.lpt[0].status & 0xF8, 0x78);
}

// Plays a short tone on the host sound device and ends the process; 0 when all went to
// plan. The device opens in the background: wait until it is open or found missing.
[[noreturn]] void PlayOnHost(const char* device) {
    auto cfg = tmach::TestConfig();
    cfg.speaker.hostSound = true;
    cfg.speaker.device = device;
    tmach::Boot(cfg);
    platform::speaker::On(440);
    bool on = platform::speaker::IsOn() && platform::speaker::Frequency() == 440;
    for (int i = 0; i < 500 && !platform::speaker::alsa::Settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    platform::clock::WaitMs(200);
    platform::speaker::Off();
    bool ok = on && !platform::speaker::IsOn() && platform::speaker::RecordedTones().empty() &&
              platform::speaker::alsa::Settled();
    std::exit(ok ? 0 : 1);
}

TEST(Speaker, HostSoundNeverWritesToStderr) {
    // Each in a process of its own, as the program has one device for its life. Card 99
    // is on no machine, so nothing ever sounds, and the library complains about it as
    // it does about a missing card or an unknown device.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* device : {"null", "hw:99,0", "no-such-device"}) {
        SCOPED_TRACE(device);
        EXPECT_EXIT(PlayOnHost(device), testing::ExitedWithCode(0), "^$");
    }
}

// The sound check tells the user when nothing will be heard: a device that cannot be
// opened (card 99 is on no machine) does not play; ALSA's null device opens wherever
// the library is installed.
TEST(Speaker, TellsWhetherTheHostDevicePlays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL) != nullptr;
    const std::pair<const char*, bool> cases[] = {{"hw:99,0", false}, {"null", library}};
    for (const auto& c : cases) {
        // Copies: clang 14 cannot capture structured bindings.
        const char* device = c.first;
        const bool plays = c.second;
        SCOPED_TRACE(device);
        auto probe = [&] {
            auto cfg = tmach::TestConfig();
            cfg.speaker.hostSound = true;
            cfg.speaker.device = device;
            tmach::Boot(cfg);
            const bool answer = platform::speaker::DevicePlays();
            // Asked again, the answer stays; a tone still sounds and ends as before.
            platform::speaker::On(440);
            platform::clock::WaitMs(20);
            platform::speaker::Off();
            std::exit(answer == plays && platform::speaker::DevicePlays() == plays ? 0 : 1);
        };
        EXPECT_EXIT(probe(), testing::ExitedWithCode(0), "^$");
    }
}

TEST(Speaker, RecordsEachToneOnTheModelClock) {
    tmach::Boot();
    platform::speaker::On(440);
    platform::clock::WaitMs(30);
    platform::speaker::On(880);  // a new frequency ends the tone before it
    platform::clock::WaitMs(20);
    platform::speaker::Off();
    platform::speaker::Off();
    const auto& tones = platform::speaker::RecordedTones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].frequency, 440u);
    EXPECT_EQ(tones[0].durationNs, 30000000u);
    EXPECT_EQ(tones[1].frequency, 880u);
    EXPECT_EQ(tones[1].startNs, tones[0].startNs + 30000000u);
    EXPECT_EQ(tones[1].durationNs, 20000000u);
    tmach::Boot();
    EXPECT_TRUE(platform::speaker::RecordedTones().empty());
}

}  // namespace
