// The front-end while the screen-output tests run, on a pseudo-terminal: every call's
// change goes out before the call returns, a whole-screen scroll goes out as a scroll,
// and what a terminal makes of the bytes is the video buffer, also once curses draws
// again afterwards; an ordinary update sends only the colour that changed, and blanks
// blink where the buffer's do and nowhere else; and Ctrl-L paints it all again over
// whatever else the terminal was sent.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bios/bios_video.h"
#include "platform/board/bda.h"
#include "platform/board/cp437.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/dos/dos_console.h"
#include "platform/terminal/term_screen.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"

using namespace platform;

namespace {

int Master = -1;
int Slave = -1;  // the front-end's end of the terminal, where the test writes its end marks
std::mutex Lock;
std::string Received;

// The terminal side; it answers a cursor-position report, as a terminal does.
void Reader() {
    char buf[65536];
    std::string tail;
    for (;;) {
        ssize_t n = read(Master, buf, sizeof buf);
        if (n <= 0) return;
        tail.append(buf, size_t(n));
        for (size_t at; (at = tail.find("\x1b[6n")) != std::string::npos;) {
            tail.erase(0, at + 4);
            if (write(Master, "\x1b[1;1R", 6) != 6) return;
        }
        if (tail.size() > 3) tail.erase(0, tail.size() - 3);
        std::lock_guard<std::mutex> g(Lock);
        Received.append(buf, size_t(n));
    }
}

// Everything the terminal has been sent since the last call: what arrives before a mark
// the test writes behind it now (the terminal passes on both in the order they were
// written).
std::string Take() {
    static const std::string Mark = "\x1b]zemtova-test-mark\x07";
    EXPECT_EQ(write(Slave, Mark.data(), Mark.size()), ssize_t(Mark.size()));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard<std::mutex> g(Lock);
            const size_t at = Received.find(Mark);
            if (at != std::string::npos) {
                std::string out = Received.substr(0, at);
                Received.erase(0, at + Mark.size());
                return out;
            }
        }
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the end mark never came";
            return "";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Enough of an xterm to follow what the front-end sends: text, cursor moves, erasing,
// scrolling, colours, blinking. Erased cells take the background in force (as on xterm,
// whose bce the front-end relies on) and do not blink.
struct Vt {
    char32_t text[25][80];
    int bg[25][80];
    bool blink[25][80];
    int row = 0, col = 0, background = -1;
    bool blinking = false;
    bool wrap = false;
    char32_t last = ' ';

    Vt() { Erase(0, 0, 24, 79); }
    void Erase(int r1, int c1, int r2, int c2) {
        for (int r = r1; r <= r2; ++r)
            for (int c = (r == r1 ? c1 : 0); c <= (r == r2 ? c2 : 79); ++c)
                text[r][c] = ' ', bg[r][c] = background, blink[r][c] = false;
    }
    void Copy(int to, int from) {
        for (int c = 0; c < 80; ++c)
            text[to][c] = text[from][c], bg[to][c] = bg[from][c], blink[to][c] = blink[from][c];
    }
    void Up() {
        for (int r = 0; r < 24; ++r) Copy(r, r + 1);
        Erase(24, 0, 24, 79);
    }
    void Down() {
        for (int r = 24; r > 0; --r) Copy(r, r - 1);
        Erase(0, 0, 0, 79);
    }
    void Put(char32_t ch) {
        if (wrap) {
            col = 0;
            if (row == 24)
                Up();
            else
                ++row;
            wrap = false;
        }
        text[row][col] = ch;
        bg[row][col] = background;
        blink[row][col] = blinking;
        last = ch;
        if (col == 79)
            wrap = true;
        else
            ++col;
    }
    void Sgr(const std::vector<int>& p) {
        if (p.empty()) background = -1, blinking = false;
        for (size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) blinking = false;
            if (v == 5) blinking = true;
            if (v == 25) blinking = false;
            if (v == 0 || v == 49) background = -1;
            if (v >= 40 && v <= 47) background = v - 40;
            if (v >= 100 && v <= 107) background = v - 100 + 8;
            if ((v == 38 || v == 48) && i + 2 < p.size()) {
                if (v == 48) background = p[i + 2];
                i += 2;
            }
        }
    }
    void Feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            unsigned char b = bytes[i];
            if (b == 0x1b) {
                if (bytes[i + 1] == '[') {
                    size_t j = i + 2;
                    bool priv = j < bytes.size() && (bytes[j] == '?' || bytes[j] == '>');
                    if (priv) ++j;
                    std::vector<int> p;
                    int v = -1;
                    for (; j < bytes.size() && (isdigit(bytes[j]) || bytes[j] == ';'); ++j) {
                        if (bytes[j] == ';') {
                            p.push_back(v < 0 ? 0 : v);
                            v = -1;
                        } else
                            v = (v < 0 ? 0 : v) * 10 + (bytes[j] - '0');
                    }
                    if (v >= 0) p.push_back(v);
                    const char f = bytes[j];
                    auto at = [&](size_t k, int d) { return k < p.size() && p[k] > 0 ? p[k] : d; };
                    if (!priv) Csi(f, p, at);
                    i = j + 1;
                } else if (bytes[i + 1] == '(' || bytes[i + 1] == ')') {
                    i += 3;
                } else {
                    if (bytes[i + 1] == 'M') {
                        if (row == 0)
                            Down();
                        else
                            --row;
                    }
                    i += 2;
                }
                continue;
            }
            if (b == '\r') {
                col = 0;
                wrap = false;
                ++i;
                continue;
            }
            if (b == '\b') {
                if (col > 0) --col;
                wrap = false;
                ++i;
                continue;
            }
            if (b == '\n') {
                if (row == 24)
                    Up();
                else
                    ++row;
                wrap = false;
                ++i;
                continue;
            }
            if (b < 0x20) {
                ++i;
                continue;
            }
            char32_t u = b;
            int n = 1;
            if (b >= 0xE0)
                u = b & 0x0F, n = 3;
            else if (b >= 0xC0)
                u = b & 0x1F, n = 2;
            for (int k = 1; k < n; ++k) u = (u << 6) | (bytes[i + size_t(k)] & 0x3F);
            Put(u);
            i += size_t(n);
        }
    }
    template <typename At>
    void Csi(char f, const std::vector<int>& p, At at) {
        auto clampRow = [](int r) { return std::max(0, std::min(24, r)); };
        auto clampCol = [](int c) { return std::max(0, std::min(79, c)); };
        if (f != 'm') wrap = false;
        switch (f) {
            case 'H':
            case 'f':
                row = clampRow(at(0, 1) - 1);
                col = clampCol(at(1, 1) - 1);
                break;
            case 'A': row = clampRow(row - at(0, 1)); break;
            case 'B': row = clampRow(row + at(0, 1)); break;
            case 'C': col = clampCol(col + at(0, 1)); break;
            case 'D': col = clampCol(col - at(0, 1)); break;
            case 'G': col = clampCol(at(0, 1) - 1); break;
            case 'd': row = clampRow(at(0, 1) - 1); break;
            case 'K': Erase(row, col, row, 79); break;
            case 'J':
                if (at(0, 0) == 2)
                    Erase(0, 0, 24, 79);
                else
                    Erase(row, col, 24, 79);
                break;
            case 'X': Erase(row, col, row, std::min(79, col + at(0, 1) - 1)); break;
            case 'S':
                for (int k = 0; k < at(0, 1); ++k) Up();
                break;
            case 'T':
                for (int k = 0; k < at(0, 1); ++k) Down();
                break;
            case 'b':
                for (int k = 0; k < at(0, 1); ++k) Put(last);
                break;
            case 'P':
                for (int c = col; c < 80; ++c) {
                    const int from = c + at(0, 1);
                    text[row][c] = from < 80 ? text[row][from] : U' ';
                    bg[row][c] = from < 80 ? bg[row][from] : background;
                    blink[row][c] = from < 80 && blink[row][from];
                }
                break;
            case '@':
                for (int c = 79; c >= col; --c) {
                    const int from = c - at(0, 1);
                    text[row][c] = from >= col ? text[row][from] : U' ';
                    bg[row][c] = from >= col ? bg[row][from] : background;
                    blink[row][c] = from >= col && blink[row][from];
                }
                break;
            case 'm': Sgr(p); break;
            default: break;  // modes, scroll region (always the whole screen here)
        }
    }
};

class TerminalOutputPty : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        int slave = -1;
        ASSERT_EQ(openpty(&Master, &slave, nullptr, nullptr, &ws), 0);
        Slave = dup(slave);
        std::thread(Reader).detach();
        auto c = testmachine::TestConfig();
        c.ansiDriver = true;
        testmachine::Boot(c);
        std::string error;
        ASSERT_TRUE(
            term::OpenOn(fdopen(dup(slave), "w"), fdopen(slave, "r"), "xterm-256color", &error))
            << error;
    }
    static void TearDownTestSuite() {
        term::Close();
        Take();
    }
    void SetUp() override {
        auto c = testmachine::TestConfig();
        c.ansiDriver = true;
        testmachine::Boot(c);
        Surroundings s = GetSurroundings();
        s.present = term::Present;
        s.drain = term::DrainOutput;
        SetSurroundings(s);
        // 25 different rows in the two attributes of a result screen, cursor hidden.
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
                mem::WriteWord(0xB800, uint16_t(2 * (r * 80 + c)),
                               uint16_t((r % 2 ? 0x17 : 0x1F) << 8 |
                                        (c < 6 ? "row  "[c % 5] : 'a' + (r + c) % 26)));
        bda::SetWord(bda::CursorShape, 0x2000);
        term::Redraw();
        terminal.Feed(Take());
        testmachine::ClearEvents();
    }

    // The terminal shows the video buffer: its glyphs, its backgrounds and its blinking.
    // Where the output tests ran, a blank may stand still where the buffer's blinks (it
    // shows nothing more, and the terminal's erase gives still blanks); never blinking
    // where the buffer's does not.
    void ExpectShowsTheBuffer(const char* when, bool stillBlanks = true) {
        term::CellBuffer cells;
        term::ReadVideoBuffer(cells);
        int wrong = 0;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                const uint16_t cell = cells[size_t(r * 80 + c)];
                const bool blinks = cell & 0x8000, blank = uint8_t(cell) == ' ' || !uint8_t(cell);
                const bool ok = terminal.text[r][c] == Cp437ToUnicode(uint8_t(cell)) &&
                                terminal.bg[r][c] == term::CursesColour((cell >> 12) & 7) &&
                                (terminal.blink[r][c] == blinks ||
                                 (stillBlanks && blank && !terminal.blink[r][c]));
                if (!ok && wrong++ < 5) ADD_FAILURE() << when << ": row " << r << " column " << c;
            }
    }

    Vt terminal;
};

TEST_F(TerminalOutputPty, EveryCallIsSentBeforeItReturns) {
    BeginUnpacedOutput();
    Take();
    // Paced, the second of two updates this close together would wait for the next frame,
    // and batched, the Q that the R overwrites would never be sent.
    bios::SetCursorPos(0, 0x0505);
    bios::WriteCharAttr(0, 'P', 0x4F, 1);
    bios::SetCursorPos(0, 0x0506);
    bios::WriteCharAttr(0, 'Q', 0x4F, 1);
    dos::CharOutput('R');
    DrainOutput();
    const std::string sent = Take();
    EndUnpacedOutput();
    EXPECT_NE(sent.find('P'), std::string::npos);
    EXPECT_NE(sent.find('Q'), std::string::npos);
    EXPECT_NE(sent.find('R'), std::string::npos);
    EXPECT_LT(sent.size(), 40u) << sent;
    terminal.Feed(sent);
    ExpectShowsTheBuffer("after three calls");
}

// A call that leaves nothing new to show sends nothing; the cursor, once shown, follows
// every call that moves it, and a mode set shows the buffer in the new mode's colours
// even where it writes the cells as they were.
TEST_F(TerminalOutputPty, CallsSendWhatTheyChangeAndNothingElse) {
    BeginUnpacedOutput();
    bios::SetCursorPos(0, 0x0505);
    bios::WriteCharAttr(0, 'P', 0x4F, 1);
    terminal.Feed(Take());
    bios::SetCursorPos(0, 0x0A0A);  // hidden
    bios::SetCursorPos(0, 0x0505);
    bios::WriteCharAttr(0, 'P', 0x4F, 1);
    dos::StringOutput("\x1b[3;4f$");
    EXPECT_EQ(Take(), "");
    bios::SetCursorShape(0x0607);
    terminal.Feed(Take());
    EXPECT_EQ(terminal.row, 2);
    EXPECT_EQ(terminal.col, 3);
    struct Move {
        uint16_t pos;
        int row, col;
    };
    for (const Move& m : {Move{0x0A14, 10, 20}, Move{0x0A15, 10, 21}, Move{0x0000, 0, 0}}) {
        bios::SetCursorPos(0, m.pos);
        terminal.Feed(Take());
        EXPECT_EQ(terminal.row, m.row) << std::hex << m.pos;
        EXPECT_EQ(terminal.col, m.col) << std::hex << m.pos;
    }
    dos::StringOutput("\x1b[9;12f$");
    terminal.Feed(Take());
    EXPECT_EQ(terminal.row, 8);
    EXPECT_EQ(terminal.col, 11);
    dos::CharOutput('S');
    terminal.Feed(Take());
    EXPECT_EQ(terminal.row, 8);
    EXPECT_EQ(terminal.col, 12);
    ExpectShowsTheBuffer("with the cursor shown");
    // Mode 7 on a buffer already as the mode set clears it, the cursor where and as the
    // mode set puts it: no cell written, no cursor moved, and yet all shown anew.
    std::vector<uint8_t> cleared(0x8000);
    for (size_t i = 0; i < cleared.size(); i += 2) {
        cleared[i] = ' ';
        cleared[i + 1] = 0x07;
    }
    mem::CopyIn(0xB000, 0, cleared.data(), cleared.size());
    bios::SetCursorShape(0x0B0C);
    bios::SetCursorPos(0, 0x0000);
    terminal.Feed(Take());
    bios::SetVideoMode(7);
    terminal.Feed(Take());
    EXPECT_EQ(terminal.text[5][5], U' ');
    EndUnpacedOutput();
}

TEST_F(TerminalOutputPty, WholeScreenScrollIsSentAsAScroll) {
    term::Redraw();
    const size_t repaint = Take().size();
    BeginUnpacedOutput();
    Take();
    bios::ScrollUp(1, 0x2E, 0, 0, 25, 80);
    std::string up = Take();
    bios::ScrollDown(1, 0x3E, 0, 0, 25, 80);
    std::string down = Take();
    EndUnpacedOutput();
    EXPECT_NE(up.find("\x1b[1S"), std::string::npos) << up;
    EXPECT_NE(down.find("\x1b[1T"), std::string::npos) << down;
    // The one new line, erased in its colour: a few bytes against the whole screen's.
    EXPECT_LT(up.size(), 30u) << up;
    EXPECT_LT(down.size(), 30u) << down;
    EXPECT_GT(repaint, 2000u);
    terminal.Feed(up + down);
    ExpectShowsTheBuffer("after the scrolls");
}

// A scroll whose update changes more than the line it brings in: the teletype's last
// cell written before the screen moves up, a cell written beside a scroll down.
TEST_F(TerminalOutputPty, ScrollsWithMoreChangedShowEveryChange) {
    BeginUnpacedOutput();
    Take();
    bios::SetCursorPos(0, 0x184F);
    bios::Teletype(0, 'Z', 0);
    terminal.Feed(Take());
    ExpectShowsTheBuffer("after the teletype's scroll");
    mem::WriteWord(0xB800, uint16_t(2 * (6 * 80 + 10)), 0x4E41);
    bios::ScrollDown(1, 0x1F, 0, 0, 25, 80);
    terminal.Feed(Take());
    ExpectShowsTheBuffer("after the scroll down");
    EndUnpacedOutput();
}

// Teletype and DOS output over the bottom line, the ANSI driver moving about, 256
// scrolls; then curses draws again from what the terminal shows, cursor included.
TEST_F(TerminalOutputPty, TheTerminalShowsTheBufferThroughoutAndAfterwards) {
    const std::vector<uint8_t> before = testmachine::ScreenCells();
    BeginUnpacedOutput();
    bios::SetCursorPos(0, 0x1800);
    for (int i = 0; i < 300; ++i) bios::Teletype(0, uint8_t('!' + i % 90), 0);
    for (int i = 0; i < 300; ++i) dos::CharOutput(uint8_t('A' + i % 26));
    for (int r = 8; r <= 13; ++r) {
        dos::StringOutput(("\x1b[" + std::to_string(r) + ";40f$").c_str());
        bios::Teletype(0, 0xC9, 0);
    }
    for (int i = 0; i < 256; ++i) bios::ScrollUp(1, uint8_t(i), 0, 0, 25, 80);
    DrainOutput();
    terminal.Feed(Take());
    ExpectShowsTheBuffer("during the output");
    EndUnpacedOutput();

    // Curses goes on from what the terminal shows: one more cell is one cell's bytes,
    // and its cursor motion starts where the cursor really is.
    mem::WriteWord(0xB800, uint16_t(2 * (3 * 80 + 70)), 0x1F5A);
    bda::SetWord(bda::CursorShape, 0x0607);
    bda::SetWord(bda::CursorPos0, 0x1002);
    term::Present(true);
    const std::string one = Take();
    EXPECT_LT(one.size(), 60u) << one;
    terminal.Feed(one);
    ExpectShowsTheBuffer("after the output");
    EXPECT_EQ(terminal.row, 16);
    EXPECT_EQ(terminal.col, 2);
    term::Present(true);
    EXPECT_EQ(Take(), "");

    mem::CopyIn(0xB800, 0, before.data(), before.size());
    bda::SetWord(bda::CursorPos0, 0x0300);
    term::Present(true);
    terminal.Feed(Take());
    ExpectShowsTheBuffer("with the screen put back");
    EXPECT_EQ(terminal.row, 3);
    EXPECT_EQ(terminal.col, 0);
}

void Text(int column, int row, const char* text, uint8_t attr) {
    for (; *text; ++text, ++column)
        mem::WriteWord(0xB800, uint16_t(2 * (row * 80 + column)), uint16_t(attr << 8 | *text));
}

// Outside the output tests as during them: an update that changes a foreground sends
// that colour alone, and blanks stop blinking where the buffer's do. A blinking
// "Testing" line (its blanks blinking too, outside the output tests) overwritten by a
// row: its blanks become the row's where the row has blanks too, and the row's blanks
// that follow a blinking cell are drawn without it.
TEST_F(TerminalOutputPty, UpdatesSendWhatChangedBlinkingIncluded) {
    for (const bool unpaced : {false, true}) {
        SCOPED_TRACE(unpaced ? "during an output test" : "outside the output tests");
        if (unpaced) BeginUnpacedOutput();
        // Row 3 is light grey on blue: the colours are set by a first change there.
        Text(40, 3, unpaced ? "second" : "first", 0x17);
        term::Present(true);
        terminal.Feed(Take());
        Text(10, 3, unpaced ? "once more" : "foreground", 0x1F);
        term::Present(true);
        const std::string foreground = Take();
        EXPECT_NE(foreground.find("[97m"), std::string::npos) << foreground;
        EXPECT_EQ(foreground.find("[44m"), std::string::npos) << foreground;
        terminal.Feed(foreground);

        Text(2, 7, "Testing Ab Cd", 0x9F);
        Text(3, 9, "  ", 0x97);  // still blanks that start to blink
        term::Present(true);
        terminal.Feed(Take());
        ExpectShowsTheBuffer("with the blinking line", unpaced);
        Text(2, 7, "Xy", 0x9F);
        Text(4, 7, "      Ab Cd", 0x1F);
        term::Present(true);
        terminal.Feed(Take());
        ExpectShowsTheBuffer("after the row over the blinking line", unpaced);
        if (unpaced) EndUnpacedOutput();
    }
}

// Another process wrote to the terminal: Ctrl-L clears it and paints the whole screen
// from the video buffer again, also after updates curses did not draw. It is the
// front-end's key, not the program's.
TEST_F(TerminalOutputPty, CtrlLPaintsTheWholeScreenAgain) {
    Text(5, 5, "drawn directly", 0x4F);
    term::Present(true);
    terminal.Feed(Take());
    terminal.Feed("\x1b[3;7Hgarbage\x1b[41m over the screen\x1b[m\x1b[20;1H\x1b[K");
    ASSERT_EQ(write(Master, "\x0c", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    uint16_t key = 0;
    EXPECT_FALSE(term::PeekKey(&key)) << std::hex << key;
    const std::string sent = Take();
    EXPECT_NE(sent.find("\x1b[2J"), std::string::npos) << "terminal not cleared";
    terminal.Feed(sent);
    ExpectShowsTheBuffer("after Ctrl-L");
}

}  // namespace
