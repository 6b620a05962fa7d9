// The key queue: terminal input taken as it comes, escape bursts decoded into BIOS key
// words, each key marked with the screen the user had in front of them. The terminal's
// answers to cursor-position reports are taken out here, and Ctrl-L, which asks for the
// screen to be painted again, is the front-end's own key.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <poll.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <vector>

#include "platform/bios/key_codes.h"
#include "platform/terminal/term_keys.h"
#include "platform/terminal/term_parts.h"
#include "platform/terminal/terminal.h"

namespace platform::term {
namespace {

// Far more than the BIOS buffer's 15 keys: a path pasted into a text field arrives at
// once, and every key of it is input.
constexpr size_t KeyBufferSize = 4096;
// A paste whose end mark never came (a terminal that lost it) ends when the input has
// been quiet this long, so that ESC and the function keys work again.
constexpr auto PasteQuiet = std::chrono::seconds(1);

FILE* InFile = nullptr;
struct QueuedKey {
    uint16_t key;
    uint32_t screen;  // ScreensShown() when it arrived
};
std::deque<QueuedKey> Keys;
// Items taken from the terminal to look at what follows, to be read again in order.
std::deque<TermInput> Unread;
bool ResizePending = false;  // a resize seen while taking input before an update
bool RedrawPending = false;  // Ctrl-L seen there
constexpr uint16_t CtrlL = keys::Word(0x26, 0x0C);
// A cursor-position report asked for and not yet answered: its answer is taken out of
// the input when it comes, also late (until then), and never becomes a key.
std::chrono::steady_clock::time_point ReportAwaitedUntil;
bool ReportArrived = false;
// A late answer is still recognised this long after the request.
constexpr auto LateReport = std::chrono::seconds(10);
bool Pasting = false;   // between the terminal's paste marks
bool PastedCr = false;  // the last pasted item was CR: an LF after it is the same break
std::chrono::steady_clock::time_point LastInput;

void ReadAgain(const std::vector<TermInput>& items) {
    Unread.insert(Unread.begin(), items.begin(), items.end());
}

// One byte or KEY_* code from the terminal, waiting at most timeoutMs (-1: as long as it
// takes); ERR when nothing came.
int ReadByte(int timeoutMs) {
    wtimeout(stdscr, timeoutMs);
    const int c = wgetch(stdscr);
    if (c != ERR) {
        const auto now = std::chrono::steady_clock::now();
        if (Pasting && now - LastInput > PasteQuiet) Pasting = false;
        LastInput = now;
    }
    return c;
}

// One item from the terminal, waiting at most timeoutMs (-1: as long as it takes): a key
// code, or a character of the locale's encoding. Bytes that form no character are
// dropped one by one, so that the character after them still counts: the first byte
// that does not continue a sequence starts afresh.
bool ReadInput(int timeoutMs, TermInput* in) {
    if (!Unread.empty()) {
        *in = Unread.front();
        Unread.pop_front();
        return true;
    }
    std::mbstate_t state{};
    bool partial = false;  // bytes of an unfinished character have been taken
    for (;;) {
        // The bytes of one character come together; a sequence left unfinished is dropped.
        const int c = ReadByte(partial ? EscDelayMs : timeoutMs);
        if (c == ERR) return false;
        if (c >= KEY_MIN) {
            in->code = c;
            in->function = true;
            return true;
        }
        const char byte = char(c);
        wchar_t wc = 0;
        size_t n = std::mbrtowc(&wc, &byte, 1, &state);
        if (n == size_t(-1) && partial) {
            state = std::mbstate_t{};
            n = std::mbrtowc(&wc, &byte, 1, &state);
        }
        partial = n == size_t(-2);
        if (n == size_t(-1)) state = std::mbstate_t{};
        if (n == size_t(-1) || partial) continue;
        in->code = int(wc);
        in->function = false;
        return true;
    }
}

bool IsResize(const TermInput& in) { return in.function && in.code == KEY_RESIZE; }

// The terminal has gone away (hang-up, closed pseudo-terminal): end as on SIGHUP.
[[noreturn]] void TerminalGone() {
    Close();
    std::_Exit(128 + SIGHUP);
}

void Resized(bool defer) {
    if (defer)
        ResizePending = true;
    else
        CheckSize();
}

// The answer to the report awaited: as the terminal sent it, or as a key of its
// description with the same bytes (xterm's Shift+F3 is ESC [ 1 ; 2 R).
bool AnswersReport(const std::vector<TermInput>& burst) {
    if (std::chrono::steady_clock::now() >= ReportAwaitedUntil) return false;
    if (burst.size() == 1 && burst[0].function) {
        char* bytes = keybound(burst[0].code, 0);
        if (!bytes) return false;
        std::vector<TermInput> items;
        for (const char* b = bytes; *b; ++b) items.push_back({uint8_t(*b), false});
        std::free(bytes);
        return IsPositionReport(items);
    }
    return IsPositionReport(burst);
}

// Pasted text as keys; CR LF is one line break.
std::vector<uint16_t> PastedKeys(const std::vector<TermInput>& items) {
    std::vector<uint16_t> keys;
    for (const TermInput& in : items) {
        const bool lf = !in.function && in.code == 10;
        if (!(lf && PastedCr))
            if (uint16_t k = PastedKey(in)) keys.push_back(k);
        PastedCr = !in.function && in.code == 13;
    }
    return keys;
}

void Queue(const std::vector<uint16_t>& keys) {
    if (ShowingSizeNotice()) return;  // keys typed while the notice shows are dropped
    for (uint16_t k : keys)
        if (Keys.size() < KeyBufferSize) Keys.push_back({k, ScreensShown()});
}

// The terminal sends a paste in one go, so an end mark that more input follows at once,
// up to another end mark, was itself pasted text: the paste goes on. What was read to
// find out is read again either way.
bool PasteEndsHere(bool deferResize) {
    std::vector<TermInput> after;
    bool inside = false;
    while (!inside && after.size() < KeyBufferSize) {
        TermInput more;
        if (!ReadInput(EscDelayMs, &more)) break;
        if (IsResize(more)) {
            Resized(deferResize);
            continue;
        }
        after.push_back(more);
        inside = after.size() >= 6 && PasteMarkOf({after.end() - 6, after.end()}) == PasteMark::End;
    }
    ReadAgain(after);
    return !inside;
}

// In a paste only the marks themselves are more than text: ESC and what follows it are
// taken as a mark only while they spell one, else the ESC is pasted (and dropped like any
// control character) and what followed it is read again.
void TakePasted(std::vector<TermInput> burst, bool deferResize) {
    while (PasteMarkBegun(burst)) {
        TermInput more;
        if (!ReadInput(EscDelayMs, &more)) break;
        if (IsResize(more)) {
            Resized(deferResize);
            break;
        }
        burst.push_back(more);
    }
    switch (PasteMarkOf(burst)) {
        case PasteMark::End:
            if (PasteEndsHere(deferResize)) Pasting = false;
            return;
        case PasteMark::Start: return;  // a paste inside a paste: no text
        case PasteMark::None: break;
    }
    ReadAgain({burst.begin() + 1, burst.end()});
    Queue(PastedKeys({burst.front()}));
}

// Takes one key press (or resize) from the terminal into the queue; false when nothing
// came within the time-out. With `defer` a resize or Ctrl-L is acted on at the next key
// check, not in the middle of an update.
bool Pump(int timeoutMs, bool defer) {
    TermInput in;
    if (!ReadInput(timeoutMs, &in)) {
        if (timeoutMs < 0) {
            pollfd p{fileno(InFile), POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) TerminalGone();
        }
        return false;
    }
    if (IsResize(in)) {
        Resized(defer);
        return true;
    }
    if (Pasting) {
        TakePasted({in}, defer);
        return true;
    }
    // ESC may start a sequence or be Alt with a key: take what follows within the delay.
    // Another ESC starts a burst of its own (a sequence typed right after ESC, a paste).
    std::vector<TermInput> burst{in};
    while (!BurstComplete(burst) && burst.size() < 32) {
        TermInput more;
        if (!ReadInput(EscDelayMs, &more)) break;
        if (IsResize(more)) {
            Resized(defer);
            break;
        }
        if (!more.function && more.code == EscCode) {
            ReadAgain({more});
            break;
        }
        burst.push_back(more);
    }
    if (!Pasting && AnswersReport(burst)) {
        ReportAwaitedUntil = {};
        ReportArrived = true;
        return true;
    }
    switch (PasteMarkOf(burst)) {
        case PasteMark::Start:
            Pasting = true;
            PastedCr = false;
            return true;
        case PasteMark::End: return true;  // the end of a paste already given up on
        case PasteMark::None: break;
    }
    if (ShowingSizeNotice()) return true;  // keys typed while the notice shows are dropped
    for (uint16_t k : DecodeKeys(burst)) {
        if (k == CtrlL) {
            if (defer)
                RedrawPending = true;
            else
                Redraw();
        } else if (Keys.size() < KeyBufferSize) {
            Keys.push_back({k, ScreensShown()});
        }
    }
    return true;
}

void TakeResize() {
    if (ResizePending) {
        ResizePending = false;
        CheckSize();
    }
    if (RedrawPending) {
        RedrawPending = false;
        Redraw();
    }
}

}  // namespace

void StartKeyQueue(FILE* in) {
    InFile = in;
    Keys.clear();
    Unread.clear();
    Pasting = false;
    ResizePending = RedrawPending = false;
    ReportAwaitedUntil = {};
}

void ExpectPositionReport() {
    ReportAwaitedUntil = std::chrono::steady_clock::now() + LateReport;
    ReportArrived = false;
}

bool AwaitPositionReport(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ReportArrived) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        Pump(int(left.count()), true);
    }
    return true;
}

void TakeWaitingInput() {
    while (Pump(0, true)) {
    }
}

void DropKeys() { Keys.clear(); }

bool PeekKey(uint16_t* key) {
    if (!IsOpen()) return false;
    ShowHeldBack();
    TakeResize();
    while (Keys.empty() && Pump(0, false)) {
    }
    if (Keys.empty()) return false;
    if (key) *key = Keys.front().key;
    return true;
}

bool TypedAhead() {
    if (!PeekKey(nullptr)) return false;
    return Keys.front().screen < ScreensShown();
}

uint16_t ReadKey() {
    if (!IsOpen()) return 0;
    ShowNow();
    TakeResize();
    while (Keys.empty()) Pump(-1, false);
    uint16_t k = Keys.front().key;
    Keys.pop_front();
    return k;
}

}  // namespace platform::term
