#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/chips/speaker.h"
#include "platform/chips/speaker_alsa.h"
#include "platform/host/host_facts_ports.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace fs = std::filesystem;
using platform::PortsConfig;

namespace {

void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The ports are described from /sys alone, the devices never opened (an open would raise
// their modem lines): type 0 is no UART, a port without an address is left out, ttyS10
// comes after ttyS2, and the line settings are not known.
TEST(PortFacts, SerialPortsFromSysAlone) {
    tmach::Boot();
    const fs::path sys = fs::path(tmach::TempDir()) / "sys";
    Put(sys / "ttyS0/type", "4\n");
    Put(sys / "ttyS0/port", "0x3F8\n");
    Put(sys / "ttyS0/irq", "4\n");
    Put(sys / "ttyS1/type", "0\n");  // no UART behind this one
    Put(sys / "ttyS1/port", "0x2F8\n");
    Put(sys / "ttyS2/type", "4\n");
    Put(sys / "ttyS2/port", "0x3E8\n");
    Put(sys / "ttyS10/type", "4\n");
    Put(sys / "ttyS10/port", "0x2E8\n");
    Put(sys / "ttyS3/type", "4\n");  // unreadable port: left out
    Put(sys / "ttyUSB0/type", "4\n");
    Put(sys / "ttyUSB0/port", "0x100\n");
    PortsConfig ports;
    platform::host::ReadSerialPorts(sys.string(), &ports);
    const uint16_t bases[] = {0x3F8, 0x3E8, 0x2E8, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ports.com[i].base, bases[i]);
        if (bases[i] != 0) {
            EXPECT_EQ(ports.com[i].divisor, 0);
        }
    }

    PortsConfig none;
    platform::host::ReadSerialPorts((sys / "missing").string(), &none);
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
