// The C runtime's text streams on host files that are not plain files, and the numbers
// read from them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/dos/dos_streams.h"
#include "tests/support/test_machine.h"

namespace dos = platform::dos;
namespace tmach = testmachine;

namespace {

std::string Path(const char* name) { return tmach::TempDir() + "/" + name; }

// Reading takes regular files only; an open never waits. A blocking open ends the test
// through the alarm instead of hanging it.
TEST(TextStreams, OnlyRegularFilesAreReadAndNoOpenWaits) {
    tmach::Boot();
    ASSERT_EQ(mkfifo(Path("PIPE").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", Path("ZERO").c_str()), 0);
    ASSERT_EQ(mkdir(Path("DIR").c_str(), 0755), 0);
    tmach::WriteFile("RO.TXT", "kept\n");
    chmod(Path("RO.TXT").c_str(), 0444);
    const struct {
        const char* name;
        const char* mode;
        bool opens;
    } cases[] = {
        {"PIPE", "r", false},      {"PIPE", "r+", false}, {"PIPE", "wt", false},  // nobody reads it
        {"PIPE", "w+t", false},    {"ZERO", "r", false},  {"ZERO", "r+", false},
        {"DIR", "r", false},       {"DIR", "wt", false},  {"RO.TXT", "r", true},
        {"ro.txt", "r+", false},    // read-only for DOS, even for root
        {"/dev/null", "wt", true},  // a device written by its path
    };
    alarm(20);
    for (const auto& c : cases) {
        dos::Stream* s = dos::OpenStream(c.name, c.mode);
        EXPECT_EQ(s != nullptr, c.opens) << c.name << " " << c.mode;
        if (s) dos::CloseStream(s);
    }
    alarm(0);
    EXPECT_EQ(tmach::ReadFile("RO.TXT"), "kept\n");
}

// A FIFO with a reader takes the sheet; a reader that goes away makes a failed write,
// not the end of the program (SIGPIPE).
TEST(TextStreams, PipeWithAReaderIsWrittenAndALostReaderIsAFailedWrite) {
    tmach::Boot();
    ASSERT_EQ(mkfifo(Path("PIPE").c_str(), 0644), 0);
    int reader = open(Path("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    dos::Stream* s = dos::OpenStream("PIPE", "wt");
    ASSERT_NE(s, nullptr);
    dos::StreamPrintf(s, "line\n");
    EXPECT_EQ(dos::CloseStream(s), 0);
    char got[16] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "line\r\n");

    s = dos::OpenStream("PIPE", "wt");
    ASSERT_NE(s, nullptr);
    close(reader);
    dos::StreamPrintf(s, "nobody reads this\n");
    EXPECT_EQ(dos::CloseStream(s), EOF);
}

// What the help index's numbers may be: a byte offset SeekStream can take.
TEST(TextStreams, UnsignedNumbersFitAnOffset) {
    const struct {
        const char* text;
        bool read;
        unsigned long value;
        const char* rest;  // what the next read finds
    } cases[] = {
        {"42\nNEXT", true, 42, "NEXT"},
        {"  \t7\r\n\n  NEXT", true, 7, "NEXT"},
        {"+9\n", true, 9, ""},
        {"0", true, 0, ""},
        {"9223372036854775807\n", true, LONG_MAX, ""},
        {"9223372036854775808\n", false, 0, nullptr},
        {"99999999999999999999999\n", false, 0, nullptr},
        {"-5\n", false, 0, nullptr},
        {"abc\n", false, 0, nullptr},
        {"", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        tmach::Boot();
        tmach::WriteFile("N.TXT", c.text);
        dos::Stream* s = dos::OpenStream("N.TXT", "r");
        ASSERT_NE(s, nullptr);
        unsigned long v = 12345;
        EXPECT_EQ(dos::ReadUnsigned(s, &v), c.read) << testing::PrintToString(c.text);
        if (c.read) {
            EXPECT_EQ(v, c.value) << c.text;
            char line[16] = "";
            if (!dos::ReadLine(s, line, sizeof line)) line[0] = 0;
            EXPECT_STREQ(line, c.rest) << c.text;
        }
        dos::CloseStream(s);
    }
}

}  // namespace
