// The front-end on a pseudo-terminal: what it sends for screen changes, its pacing,
// the keys it reads back, the notice for a too small window, the cursor-position report
// that ends a drain, and how it gives the terminal back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/output_tests.h"
#include "platform/board/bda.h"
#include "platform/board/memory.h"
#include "platform/terminal/term_parts.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"

using namespace platform;

namespace {

int Master = -1;
// The front-end's end of the terminal: the test writes its end marks there, and looks
// there at the input that waits for the front-end.
int Slave = -1;

// What the front-end has sent to the terminal: everything before a mark the test writes
// behind it now (the terminal passes on both in the order they were written).
std::string Drain() {
    static const std::string Mark = "\x1b]zemtova-test-mark\x07";
    EXPECT_EQ(write(Slave, Mark.data(), Mark.size()), ssize_t(Mark.size()));
    std::string out;
    char buf[4096];
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t at;
    while ((at = out.find(Mark)) == std::string::npos) {
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the end mark never came";
            return out;
        }
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(Master, buf, sizeof buf);
        if (n <= 0) {
            ADD_FAILURE() << "the terminal went away";
            return out;
        }
        out.append(buf, size_t(n));
    }
    EXPECT_EQ(out.size(), at + Mark.size()) << "output behind the end mark";
    return out.substr(0, at);
}

// Until `count` bytes of input wait at the front-end's end of the terminal (bounded).
void InputWaits(size_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int waiting = 0;
    while (ioctl(Slave, FIONREAD, &waiting) == 0 && size_t(waiting) < count) {
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << waiting << " of " << count << " bytes arrived";
            return;
        }
        std::this_thread::yield();
    }
}

void SetSize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = uint16_t(rows);
    ws.ws_col = uint16_t(cols);
    ioctl(Master, TIOCSWINSZ, &ws);
    raise(SIGWINCH);
}

void Cell(int col, int row, uint16_t cell) {
    mem::WriteWord(0xB800, uint16_t(2 * (row * 80 + col)), cell);
}

void Fill(uint16_t cell) {
    for (int i = 0; i < 2000; ++i) Cell(i % 80, i / 80, cell);
}

// Keys the front-end reads after the terminal sent `bytes`, taken once all of them wait
// at its end: then no key is still on its way.
std::vector<uint16_t> KeysFor(const std::string& bytes) {
    EXPECT_EQ(write(Master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    InputWaits(bytes.size());
    std::vector<uint16_t> keys;
    uint16_t k;
    while (term::PeekKey(&k)) {
        EXPECT_EQ(term::ReadKey(), k);
        keys.push_back(k);
    }
    return keys;
}

class TerminalPty : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        int slave = -1;
        ASSERT_EQ(openpty(&Master, &slave, nullptr, nullptr, &ws), 0);
        Slave = dup(slave);
        FILE* out = fdopen(dup(slave), "w");
        FILE* in = fdopen(slave, "r");
        testmachine::Boot();
        std::string error;
        ASSERT_TRUE(term::OpenOn(out, in, "xterm-256color", &error)) << error;
        ASSERT_TRUE(term::HasColours());
    }
    static void TearDownTestSuite() {
        term::Close();
        Drain();
    }
    void SetUp() override {
        testmachine::Boot();
        bda::SetWord(bda::CursorShape, 0x2000);
        Fill(0x1F20);
        term::Redraw();
        Drain();
    }
};

TEST_F(TerminalPty, SendsOnlyWhatChanged) {
    term::Present(true);
    EXPECT_EQ(Drain(), "");  // nothing changed, nothing sent

    Cell(40, 12, 0x1F5A);  // 'Z'
    term::Present(true);
    std::string sent = Drain();
    EXPECT_NE(sent.find('Z'), std::string::npos);
    EXPECT_LT(sent.size(), 40u) << sent;

    Cell(0, 0, 0x4EC9);  // ╔ yellow on red: CGA 14 and 4 are curses 11 and 1
    term::Present(true);
    sent = Drain();
    EXPECT_NE(sent.find("\u2554"), std::string::npos);
    EXPECT_NE(sent.find("\x1b[93m"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\x1b[41m"), std::string::npos) << sent;
}

TEST_F(TerminalPty, PacedUpdateIsSentBeforeTheNextKeyCheck) {
    Cell(1, 1, 0x1F41);
    term::Present(true);
    Cell(2, 1, 0x1F51);  // 'Q' right after an update: held back
    term::Present(false);
    EXPECT_EQ(Drain().find('Q'), std::string::npos);
    uint16_t k;
    EXPECT_FALSE(term::PeekKey(&k));
    EXPECT_NE(Drain().find('Q'), std::string::npos);
}

TEST_F(TerminalPty, CursorFollowsTheBiosShape) {
    bda::SetWord(bda::CursorShape, 0x0607);
    bda::SetWord(bda::CursorPos0, 0x0A05);
    term::Present(true);
    EXPECT_NE(Drain().find("\x1b[?25h"), std::string::npos);  // shown
    bda::SetWord(bda::CursorShape, 0x2607);
    term::Present(true);
    EXPECT_NE(Drain().find("\x1b[?25l"), std::string::npos);  // hidden
}

TEST_F(TerminalPty, TerminalInputBecomesKeyWords) {
    const std::pair<std::string, std::vector<uint16_t>> cases[] = {
        {"q", {0x1071}},
        {"\x03", {0x2E03}},  // Ctrl-C is a key
        {"\r", {0x1C0D}},
        {"\x7f", {0x0E08}},
        {"\x1b[A", {0x4800}},
        {"\x1bOP", {0x3B00}},
        {"\x1b[6~", {0x5100}},
        {"\x1b[1;5C", {0x4D00}},
        {"\x1b"
         "1",
         {0x3B00}},
        {"\x1b", {0x011B}},
        {"\xc3\xa9", {0x0082}},  // é
        {"ab", {0x1E61, 0x3062}},
        // Bytes that form no character give nothing, and take nothing with them.
        {"\xffq", {0x1071}},
        {"\xc3q", {0x1071}},
        {"\xe2\x94q\xc3\xa9", {0x1071, 0x0082}},
        {"\xfe\x1b[A", {0x4800}},
        // ESC typed right before a key's sequence (or a paste) leaves that whole.
        {"\x1b\x1b[A", {0x011B, 0x4800}},
        {"\x1b\x1b[200~ab\x1b[201~", {0x011B, 0x1E61, 0x3062}},
    };
    for (const auto& [bytes, words] : cases)
        EXPECT_EQ(KeysFor(bytes), words) << testing::PrintToString(bytes);
}

// With the paste marks around it, pasted text is text: nothing in it acts as a command
// key (an ESC, Alt+1, an arrow's sequence), and a line break, however written, is
// Enter. After the end mark keys are keys again.
TEST_F(TerminalPty, PastedTextIsTextAndItsLineBreakIsEnter) {
    auto text = [](const std::string& s) { return key::Text(s); };
    const std::pair<std::string, std::vector<uint16_t>> cases[] = {
        {"\x1b[200~BAR TEST\x1b[201~", text("BAR TEST")},
        {"\x1b[200~a\r\nb\nc\rd\x1b[201~",
         {0x1E61, key::Enter, 0x3062, key::Enter, 0x2E63, key::Enter, 0x2064}},
        {"\x1b[200~\x1b"
         "1\t\x1b[A\x1b[201~",
         text("1[A")},
        {"\x1b[200~x\x1b[201~\x1b"
         "1",
         {0x2D78, key::F1}},
        // Only the end mark itself ends a paste: an ESC right before it is pasted text.
        {"\x1b[200~ab\x1b\x1b[201~", text("ab")},
        {"\x1b[200~x\x1b[20y\x1b[201~", text("x[20y")},
        // A mark inside the pasted text (what arrives with it, up to the last end mark) is
        // no mark and no text: "pq\e[201~\e" pasted is "pq", its ESC no key.
        {"\x1b[200~pq\x1b[201~\x1b\x1b[201~", text("pq")},
        {"\x1b[200~a\x1b[200~b\x1b[201~", text("ab")},
        {"\x1b[200~a\x1b[201~\x1b[200~b\x1b[201~", text("ab")},
        // Bytes that form no character give nothing, and take nothing with them.
        {"\x1b[200~a\xff\xfe"
         "b\xc3"
         "c\x1b[201~",
         text("abc")},
    };
    for (const auto& [bytes, words] : cases)
        EXPECT_EQ(KeysFor(bytes), words) << testing::PrintToString(bytes);
}

// Pastes come marked only while the program has the terminal: the mode is switched on
// when it takes the terminal over and off when it gives it back.
TEST(TerminalSession, SwitchesBracketedPasteOnAndOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto session = [] {
        int master = -1, slave = -1;
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::exit(2);
        Master = master;
        Slave = dup(slave);
        testmachine::Boot();
        std::string error;
        if (!term::OpenOn(fdopen(dup(slave), "w"), fdopen(slave, "r"), "xterm-256color", &error))
            std::exit(3);
        const bool on = Drain().find("\x1b[?2004h") != std::string::npos;
        term::Close();
        const std::string closing = Drain();
        const bool off = closing.find("\x1b[?2004l") != std::string::npos;
        std::exit(on && off ? 0 : 1);
    };
    EXPECT_EXIT(session(), testing::ExitedWithCode(0), "");
}

// Waits (bounded) until the front-end has a key from the terminal.
bool KeyArrives() {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
        if (term::PeekKey(nullptr)) return true;
    return false;
}

TEST_F(TerminalPty, OnlyKeysTypedBeforeTheScreenNowShownAreTypeAhead) {
    Cell(1, 1, 0x1F41);
    term::Present(true);
    Drain();
    // Typed while this screen is in front of the user: an answer to it.
    ASSERT_EQ(write(Master, "a", 1), 1);
    ASSERT_TRUE(KeyArrives());
    EXPECT_FALSE(term::TypedAhead());
    EXPECT_EQ(term::ReadKey(), 0x1E61);
    // Typed, and then the screen changed before the program asked: type-ahead.
    ASSERT_EQ(write(Master, "b", 1), 1);
    ASSERT_TRUE(KeyArrives());
    Cell(2, 2, 0x1F42);
    term::Present(true);
    EXPECT_TRUE(term::TypedAhead());
    EXPECT_EQ(term::ReadKey(), 0x3062);
    // A screen that did not change leaves a waiting answer an answer.
    ASSERT_EQ(write(Master, "c", 1), 1);
    ASSERT_TRUE(KeyArrives());
    term::Present(true);
    EXPECT_FALSE(term::TypedAhead());
    EXPECT_EQ(term::ReadKey(), 0x2E63);
}

TEST_F(TerminalPty, SmallWindowShowsOnlyTheNoticeAndIgnoresKeys) {
    Cell(20, 10, 0x1F50);  // 'P', shown before the window shrinks
    term::Present(true);
    SetSize(24, 76);
    EXPECT_TRUE(KeysFor("").empty());
    EXPECT_TRUE(KeysFor("q").empty());
    std::string sent = Drain();
    EXPECT_NE(sent.find("ZEMTOVA needs a terminal of at least 80 x 25 - please enlarge the"),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find("window"), std::string::npos) << sent;
    Cell(3, 3, 0x1F58);  // 'X' while small: not drawn
    term::Present(true);
    EXPECT_EQ(Drain().find('X'), std::string::npos);

    SetSize(25, 80);
    EXPECT_TRUE(KeysFor("").empty());
    sent = Drain();
    EXPECT_NE(sent.find('X'), std::string::npos);  // everything painted again
    EXPECT_NE(sent.find('P'), std::string::npos);
    EXPECT_EQ(KeysFor("w"), std::vector<uint16_t>{0x1177});
}

// The notice fits whatever window it is shown in, down to 20 columns: whole words on
// lines no wider than the window, the whole sentence where the rows allow it, else a
// shorter one, never a cut word.
TEST(SizeNotice, FitsEveryWidthFromTwentyColumns) {
    const std::string full =
        "ZEMTOVA needs a terminal of at least 80 x 25 - please enlarge the window";
    auto joined = [](const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += (s.empty() ? "" : " ") + l;
        return s;
    };
    for (int columns = 20; columns <= 80; ++columns) {
        SCOPED_TRACE(columns);
        const std::vector<std::string> lines = term::SizeNoticeLines(columns, 24);
        EXPECT_EQ(joined(lines), full);
        for (const std::string& l : lines) {
            EXPECT_LE(int(l.size()), columns) << l;
            EXPECT_EQ(l.front() == ' ' || l.back() == ' ', false) << l;
        }
        // The size is read as one word.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("80 x 25") != std::string::npos;
        }));
    }
    // Too few rows for the sentence: a shorter one, still whole.
    EXPECT_EQ(term::SizeNoticeLines(60, 1),
              std::vector<std::string>{"ZEMTOVA needs a terminal of at least 80 x 25"});
    EXPECT_EQ(joined(term::SizeNoticeLines(20, 2)), "ZEMTOVA needs at least 80 x 25");
    EXPECT_EQ(term::SizeNoticeLines(20, 1), std::vector<std::string>{"Needs 80 x 25"});
    EXPECT_EQ(term::SizeNoticeLines(80, 25).size(), 1u);
}

// Each case on a fresh pseudo-terminal, after the shared one above is closed.
struct FreshPty {
    int master = -1, slave = -1;
    FILE* out = nullptr;
    FILE* in = nullptr;
    FreshPty() {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
        out = fdopen(dup(slave), "w");
        in = fdopen(dup(slave), "r");
    }
    ~FreshPty() {
        std::fclose(out);
        std::fclose(in);
        close(slave);
        close(master);
    }
    std::string Drain() {
        std::swap(Master, master);
        std::swap(Slave, slave);
        std::string sent = ::Drain();
        std::swap(Master, master);
        std::swap(Slave, slave);
        return sent;
    }
    termios Modes() const {
        termios t{};
        tcgetattr(slave, &t);
        return t;
    }
};

// The terminal side of a fresh pseudo-terminal, on a thread of its own: it counts the
// cursor-position reports asked for and answers each with `answer` after `delay`, or
// never when `answer` is empty.
struct ReportPeer {
    int master;
    std::string answer;
    std::chrono::milliseconds delay;
    std::atomic<int> asked{0};
    std::atomic<bool> stop{false};
    std::thread thread;
    ReportPeer(int m, std::string a, std::chrono::milliseconds d)
        : master(m), answer(std::move(a)), delay(d), thread([this] { Run(); }) {}
    ~ReportPeer() {
        stop = true;
        thread.join();
    }
    void Run() {
        std::string tail;
        char buf[4096];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return;
            tail.append(buf, size_t(n));
            for (size_t at; (at = tail.find("\x1b[6n")) != std::string::npos;) {
                tail.erase(0, at + 4);
                ++asked;
                if (answer.empty()) continue;
                std::this_thread::sleep_for(delay);
                if (write(master, answer.data(), answer.size()) != ssize_t(answer.size())) return;
            }
            if (tail.size() > 3) tail.erase(0, tail.size() - 3);
        }
    }
};

double SecondsOf(const std::function<void()>& f) {
    const auto from = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The keys the front-end reads up to a mark the test types behind what the terminal sent
// on `master` (Down, which these tests type nowhere else): then nothing sent before is
// still on its way.
std::vector<uint16_t> KeysBeforeMark(int master) {
    constexpr uint16_t MarkKey = 0x5000;
    EXPECT_EQ(write(master, "\x1b[B", 3), 3);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<uint16_t> keys;
    for (;;) {
        uint16_t k;
        if (term::PeekKey(&k)) {
            EXPECT_EQ(term::ReadKey(), k);
            if (k == MarkKey) return keys;
            keys.push_back(k);
        } else if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the mark never came";
            return keys;
        }
    }
}

// A drain ends once the terminal has answered the report, which never becomes a key:
// keys typed meanwhile stay keys, in their order. The answer also comes as xterm's
// Shift+F3 (ESC [ 1 ; 2 R), which curses decodes as that key.
TEST(TerminalReport, TheAnswerEndsTheDrainAndIsNoKey) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    for (const char* answer : {"\x1b[12;40R", "\x1b[1;2R", "\x1b[25;80R"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(answer)));
        FreshPty pty;
        testmachine::Boot();
        std::string error;
        ASSERT_TRUE(term::OpenOn(pty.out, pty.in, "xterm-256color", &error)) << error;
        {
            ReportPeer peer(pty.master, std::string("ab") + answer + "c",
                            std::chrono::milliseconds(150));
            const double took = SecondsOf([] { term::DrainOutput(); });
            EXPECT_GE(took, 0.14);  // it waited for the answer
            EXPECT_LT(took, 0.9);   // and not for the time-out
            EXPECT_EQ(KeysBeforeMark(pty.master), (std::vector<uint16_t>{0x1E61, 0x3062, 0x2E63}));
            term::DrainOutput();
            EXPECT_EQ(peer.asked, 2);  // the answer came, so it asks each time
        }
        term::Close();
    }
}

// A terminal that never answers: the output test still finishes, after one time-out;
// no more reports are asked for, and a late answer still does not become a key.
TEST(TerminalReport, ATerminalThatDoesNotAnswerIsAskedOnce) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    FreshPty pty;
    auto c = testmachine::TestConfig();
    testmachine::Boot(c);
    std::string error;
    ASSERT_TRUE(term::OpenOn(pty.out, pty.in, "xterm-256color", &error)) << error;
    Surroundings s = GetSurroundings();
    s.present = term::Present;
    s.drain = term::DrainOutput;
    SetSurroundings(s);
    {
        ReportPeer peer(pty.master, "", std::chrono::milliseconds(0));
        const double took = SecondsOf([] { bench::BiosScrollTest(bench::ScrollDirectionUp); });
        EXPECT_GE(took, 0.95);
        EXPECT_LT(took, 3.0);
        EXPECT_LT(SecondsOf([] { bench::BiosScrollTest(bench::ScrollDirectionDown); }), 0.5);
        EXPECT_EQ(peer.asked, 1);
    }
    ASSERT_EQ(write(pty.master, "\x1b[3;4R", 6), 6);
    EXPECT_EQ(KeysBeforeMark(pty.master), std::vector<uint16_t>{});
    ASSERT_EQ(write(pty.master, "x", 1), 1);
    EXPECT_EQ(KeysBeforeMark(pty.master), std::vector<uint16_t>{0x2D78});
    term::Close();
}

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Leaving the alternate screen puts the shell's cursor back at its row and column:
// nothing after it may move the cursor (endwin's carriage return did); only the paste
// mode is switched off. Without an alternate screen the shell goes on below the last
// screen.
TEST(TerminalRestore, GivesTheModesBackAndLeavesTheCursorWhereTheShellHadIt) {
    const struct {
        const char* type;
        std::string ending;
    } cases[] = {
        {"xterm-256color", "\x1b[?1049l\x1b[23;0;0t\x1b[?2004l"},
        {"screen", "\x1b[?1049l\x1b[?2004l"},
        {"linux", "\x1b[999B\r\x1b[?2004l"},
    };
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FreshPty pty;
        const termios before = pty.Modes();
        testmachine::Boot();
        std::string error;
        ASSERT_TRUE(term::OpenOn(pty.out, pty.in, c.type, &error)) << error;
        EXPECT_FALSE(SameModes(pty.Modes(), before));  // raw, no echo
        Cell(0, 0, 0x1F41);
        term::Present(true);
        pty.Drain();

        term::Close();
        const std::string sent = pty.Drain();
        ASSERT_GE(sent.size(), c.ending.size());
        EXPECT_EQ(sent.substr(sent.size() - c.ending.size()), c.ending)
            << testing::PrintToString(sent);
        EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos) << "cursor left hidden";
        EXPECT_TRUE(SameModes(pty.Modes(), before));
        term::Close();  // a second time does nothing
        EXPECT_EQ(pty.Drain(), "");
    }
}

// It would start an invisible program that still runs and can be driven blind.
TEST(TerminalRestore, TerminalThatCannotPlaceTheCursorIsRefused) {
    FreshPty pty;
    const termios before = pty.Modes();
    std::string error;
    EXPECT_FALSE(term::OpenOn(pty.out, pty.in, "dumb", &error));
    EXPECT_EQ(error, "the terminal type \"dumb\" cannot place the cursor");
    EXPECT_EQ(pty.Drain(), "");
    EXPECT_TRUE(SameModes(pty.Modes(), before));
}

}  // namespace
