#include "platform/terminal/term_keys.h"

#include <curses.h>

#include <algorithm>

#include "platform/bios/key_codes.h"
#include "platform/board/cp437.h"

namespace platform::term {
namespace {

using namespace keys;

// A key the terminal's description names (a curses KEY_* code).
uint16_t NamedKey(int code) {
    // F1-F10 and, as xterm reports them, Shift+F1-F10 (F13-F22); F11 and F12.
    if (code >= KEY_F(1) && code <= KEY_F(10)) return FunctionKey(code - KEY_F(1) + 1);
    if (code == KEY_F(11)) return F11;
    if (code == KEY_F(12)) return F12;
    if (code >= KEY_F(13) && code <= KEY_F(22)) return ShiftFunctionKey(code - KEY_F(13) + 1);
    switch (code) {
        case KEY_UP: return Up;
        case KEY_DOWN: return Down;
        case KEY_LEFT: return Left;
        case KEY_RIGHT: return Right;
        case KEY_PPAGE:
        case KEY_A3: return PgUp;
        case KEY_NPAGE:
        case KEY_C3: return PgDn;
        case KEY_HOME:
        case KEY_A1: return Home;
        case KEY_END:
        case KEY_C1: return End;
        case KEY_B2: return Centre;
        case KEY_IC: return Ins;
        case KEY_DC: return Del;
        case KEY_BACKSPACE: return Backspace;
        case KEY_ENTER: return Enter;
        case KEY_BTAB: return ShiftTab;
        default: return 0;
    }
}

uint16_t CharacterKey(int c) {
    switch (c) {
        case 8:
        case 127: return Backspace;
        case 9: return Tab;
        case 10:
        case 13: return Enter;
        case EscCode: return Esc;
        case 0: return Word(ScanOfChar('2'), 0);     // Ctrl+@ (Ctrl+2)
        case 28: return Word(ScanOfChar('\\'), 28);  // Ctrl+backslash
        case 29: return Word(ScanOfChar(']'), 29);   // Ctrl+]
        case 30: return Word(ScanOfChar('6'), 30);   // Ctrl+^ (Ctrl+6)
        case 31: return Word(ScanOfChar('-'), 31);   // Ctrl+_ (Ctrl+-)
        default: break;
    }
    if (c >= 1 && c <= 26) return Word(ScanOfChar(char('a' + c - 1)), uint8_t(c));  // Ctrl+letter
    if (c >= 0x20 && c < 0x7F) return Char(char(c));
    if (c >= 0x80) {
        // Other characters as their code page 437 byte, as an Alt+keypad entry gives them.
        const int code = UnicodeToCp437(char32_t(c));
        if (code >= 0) return Word(0, uint8_t(code));
    }
    return 0;
}

// ESC followed by one character: Alt held with that key. Alt+1..Alt+0 stand in for
// F1..F10 (some terminals keep the function keys for themselves); Alt with any
// other key gives its scan code and no character, as the BIOS has it.
uint16_t AltKey(int c) {
    if (c >= '1' && c <= '9') return FunctionKey(c - '0');
    if (c == '0') return F10;
    if (c > 0x20 && c < 0x7F) return Word(ScanOfChar(char(c)), 0);
    return 0;
}

bool IsFinalByte(int c) { return c >= 0x40 && c <= 0x7E; }

// No key has a parameter above a few dozen; a longer number stops growing here, so that
// any run of digits a terminal (or anyone typing) sends stays a number that names no key.
constexpr int MaxParameter = 9999;

// ESC [ params final, or ESC O final: the keys whose sequences the terminal's
// description did not list (modifier variants mostly). Modifiers are dropped.
uint16_t DecodeSequence(int intro, const std::vector<int>& params, int final) {
    if (intro == 'O' || params.empty() || final != '~') {
        switch (final) {
            case 'A': return Up;
            case 'B': return Down;
            case 'C': return Right;
            case 'D': return Left;
            case 'H': return Home;
            case 'F': return End;
            case 'E': return Centre;
            case 'P': return F1;
            case 'Q': return F2;
            case 'R': return intro == 'O' || !params.empty() ? F3 : 0;
            case 'S': return F4;
            case 'M': return intro == 'O' ? Enter : 0;
            case 'Z': return ShiftTab;
            default: return 0;
        }
    }
    switch (params[0]) {
        case 1:
        case 7: return Home;
        case 2: return Ins;
        case 3: return Del;
        case 4:
        case 8: return End;
        case 5: return PgUp;
        case 6: return PgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return FunctionKey(params[0] - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return FunctionKey(params[0] - 11);
        case 23: return F11;
        case 24: return F12;
        default: return 0;
    }
}

}  // namespace

uint16_t TranslateKey(TermInput in) {
    return in.function ? NamedKey(in.code) : CharacterKey(in.code);
}

namespace {

constexpr char StartMark[] = "\x1b[200~";
constexpr char EndMark[] = "\x1b[201~";
constexpr size_t MarkLength = sizeof StartMark - 1;

// The burst is `mark`, or with `whole` false the start of it.
bool Matches(const std::vector<TermInput>& burst, const char* mark, bool whole) {
    if (burst.size() > MarkLength || (whole && burst.size() != MarkLength)) return false;
    for (size_t i = 0; i < burst.size(); ++i)
        if (burst[i].function || burst[i].code != mark[i]) return false;
    return true;
}

}  // namespace

PasteMark PasteMarkOf(const std::vector<TermInput>& burst) {
    if (Matches(burst, StartMark, true)) return PasteMark::Start;
    if (Matches(burst, EndMark, true)) return PasteMark::End;
    return PasteMark::None;
}

bool PasteMarkBegun(const std::vector<TermInput>& burst) {
    return burst.size() < MarkLength &&
           (Matches(burst, StartMark, false) || Matches(burst, EndMark, false));
}

bool IsPositionReport(const std::vector<TermInput>& burst) {
    if (burst.size() < 6 || burst[0].code != EscCode || burst[1].code != '[' ||
        burst.back().code != 'R')
        return false;
    int numbers = 0, digits = 0;
    for (size_t i = 2; i + 1 < burst.size(); ++i) {
        const TermInput& in = burst[i];
        if (in.function) return false;
        if (in.code >= '0' && in.code <= '9') {
            ++digits;
        } else if (in.code == ';' && digits > 0 && numbers == 0) {
            ++numbers;
            digits = 0;
        } else {
            return false;
        }
    }
    return !burst[0].function && !burst[1].function && !burst.back().function && numbers == 1 &&
           digits > 0;
}

uint16_t PastedKey(TermInput in) {
    if (in.function) return 0;
    if (in.code == 10 || in.code == 13) return Enter;
    if (in.code < 0x20 || in.code == 0x7F) return 0;
    return CharacterKey(in.code);
}

bool BurstComplete(const std::vector<TermInput>& burst) {
    if (burst.empty() || burst[0].function || burst[0].code != EscCode) return true;
    if (burst.size() < 2) return false;
    const TermInput& second = burst[1];
    if (second.function || (second.code != '[' && second.code != 'O')) return true;
    for (size_t i = 2; i < burst.size(); ++i) {
        if (burst[i].function) return true;
        if (second.code == 'O' || IsFinalByte(burst[i].code)) return true;
        if (burst[i].code < 0x20 || burst[i].code > 0x3F) return true;  // not a parameter byte
    }
    return false;
}

std::vector<uint16_t> DecodeKeys(const std::vector<TermInput>& burst) {
    std::vector<uint16_t> keys;
    auto add = [&](uint16_t k) {
        if (k) keys.push_back(k);
    };
    size_t i = 0;
    while (i < burst.size()) {
        const TermInput& in = burst[i];
        if (in.function || in.code != EscCode || i + 1 >= burst.size()) {
            add(TranslateKey(in));
            ++i;
            continue;
        }
        const TermInput& next = burst[i + 1];
        if (next.function || next.code == EscCode) {
            // ESC, then a key of its own.
            add(Esc);
            ++i;
            continue;
        }
        if (next.code != '[' && next.code != 'O') {
            add(AltKey(next.code));
            i += 2;
            continue;
        }
        // A control sequence: parameters up to the final byte.
        size_t j = i + 2;
        std::vector<int> params;
        bool inNumber = false;
        int final = 0;
        for (; j < burst.size(); ++j) {
            const TermInput& b = burst[j];
            if (b.function) break;
            if (next.code == 'O' || IsFinalByte(b.code)) {
                final = b.code;
                ++j;
                break;
            }
            if (b.code >= '0' && b.code <= '9') {
                if (!inNumber) params.push_back(0);
                params.back() = std::min(params.back() * 10 + (b.code - '0'), MaxParameter);
                inNumber = true;
            } else if (b.code >= 0x20 && b.code <= 0x3F) {
                inNumber = false;
            } else {
                break;
            }
        }
        if (final) {
            add(DecodeSequence(next.code, params, final));
        } else if (j == i + 2) {
            add(AltKey(next.code));  // nothing came after: Alt+[ or Alt+O
        }
        // An unfinished sequence makes no key.
        i = j;
    }
    return keys;
}

}  // namespace platform::term
