#include "platform/term_keys.h"

#include <curses.h>

#include "platform/cp437.h"

namespace platform::term {
namespace {

// Scan codes of the keys that type the printable ASCII characters, shifted or not.
uint8_t ScanOfChar(int c) {
    static const char* const rows[] = {
        // scan 02h-0Dh, 10h-1Bh, 1Eh-29h, 2Bh-35h; unshifted then shifted
        "1234567890-=", "!@#$%^&*()_+", "qwertyuiop[]", "QWERTYUIOP{}",
        "asdfghjkl;'`", "ASDFGHJKL:\"~", "\\zxcvbnm,./", "|ZXCVBNM<>?"};
    static const uint8_t firstScan[] = {0x02, 0x02, 0x10, 0x10, 0x1E, 0x1E, 0x2B, 0x2B};
    if (c == ' ') return 0x39;
    for (int r = 0; r < 8; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == c) return uint8_t(firstScan[r] + i);
    return 0;
}

uint16_t Word(uint8_t scan, uint8_t ch) { return uint16_t(scan << 8 | ch); }

uint16_t FunctionKey(int code) {
    // F1-F10 and, as xterm reports them, Shift+F1-F10 (F13-F22); F11 and F12.
    if (code >= KEY_F(1) && code <= KEY_F(10)) return Word(uint8_t(0x3B + code - KEY_F(1)), 0);
    if (code == KEY_F(11)) return 0x8500;
    if (code == KEY_F(12)) return 0x8600;
    if (code >= KEY_F(13) && code <= KEY_F(22)) return Word(uint8_t(0x54 + code - KEY_F(13)), 0);
    switch (code) {
        case KEY_UP: return 0x4800;
        case KEY_DOWN: return 0x5000;
        case KEY_LEFT: return 0x4B00;
        case KEY_RIGHT: return 0x4D00;
        case KEY_PPAGE: case KEY_A3: return 0x4900;
        case KEY_NPAGE: case KEY_C3: return 0x5100;
        case KEY_HOME: case KEY_A1: return 0x4700;
        case KEY_END: case KEY_C1: return 0x4F00;
        case KEY_B2: return 0x4C00;
        case KEY_IC: return 0x5200;
        case KEY_DC: return 0x5300;
        case KEY_BACKSPACE: return 0x0E08;
        case KEY_ENTER: return 0x1C0D;
        case KEY_BTAB: return 0x0F00;
        default: return 0;
    }
}

uint16_t CharacterKey(int c) {
    switch (c) {
        case 8: case 127: return 0x0E08;
        case 9: return 0x0F09;
        case 10: case 13: return 0x1C0D;
        case EscCode: return 0x011B;
        case 0: return 0x0300;     // Ctrl+@ (Ctrl+2)
        case 28: return 0x2B1C;    // Ctrl+backslash
        case 29: return 0x1B1D;    // Ctrl+]
        case 30: return 0x071E;    // Ctrl+^ (Ctrl+6)
        case 31: return 0x0C1F;    // Ctrl+_ (Ctrl+-)
        default: break;
    }
    if (c >= 1 && c <= 26) return Word(ScanOfChar('a' + c - 1), uint8_t(c));  // Ctrl+letter
    if (c >= 0x20 && c < 0x7F) return Word(ScanOfChar(c), uint8_t(c));
    if (c >= 0x80) {
        // Other characters as their code page 437 byte, as an Alt+keypad entry gives them.
        for (int b = 0x80; b < 0x100; ++b)
            if (char32_t(c) == Cp437ToUnicode(uint8_t(b)) && c != ' ') return Word(0, uint8_t(b));
    }
    return 0;
}

// ESC followed by one character: Alt held with that key. Alt+1..Alt+0 stand in for
// F1..F10 (some terminals keep the function keys for themselves); Alt with any
// other key gives its scan code and no character, as the BIOS has it.
uint16_t AltKey(int c) {
    if (c >= '1' && c <= '9') return Word(uint8_t(0x3B + c - '1'), 0);
    if (c == '0') return 0x4400;
    if (c > 0x20 && c < 0x7F) return Word(ScanOfChar(c), 0);
    return 0;
}

bool IsFinalByte(int c) { return c >= 0x40 && c <= 0x7E; }

// ESC [ params final, or ESC O final: the keys whose sequences the terminal's
// description did not list (modifier variants mostly). Modifiers are dropped.
uint16_t DecodeSequence(int intro, const std::vector<int>& params, int final) {
    if (intro == 'O' || params.empty() || final != '~') {
        switch (final) {
            case 'A': return 0x4800;
            case 'B': return 0x5000;
            case 'C': return 0x4D00;
            case 'D': return 0x4B00;
            case 'H': return 0x4700;
            case 'F': return 0x4F00;
            case 'E': return 0x4C00;
            case 'P': return 0x3B00;
            case 'Q': return 0x3C00;
            case 'R': return intro == 'O' || !params.empty() ? 0x3D00 : 0;
            case 'S': return 0x3E00;
            case 'M': return intro == 'O' ? 0x1C0D : 0;
            case 'Z': return 0x0F00;
            default: return 0;
        }
    }
    switch (params[0]) {
        case 1: case 7: return 0x4700;
        case 2: return 0x5200;
        case 3: return 0x5300;
        case 4: case 8: return 0x4F00;
        case 5: return 0x4900;
        case 6: return 0x5100;
        case 11: case 12: case 13: case 14: case 15: return Word(uint8_t(0x3B + params[0] - 11), 0);
        case 17: case 18: case 19: case 20: case 21: return Word(uint8_t(0x40 + params[0] - 17), 0);
        case 23: return 0x8500;
        case 24: return 0x8600;
        default: return 0;
    }
}

}  // namespace

uint16_t TranslateKey(TermInput in) { return in.function ? FunctionKey(in.code) : CharacterKey(in.code); }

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
            add(0x011B);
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
                params.back() = params.back() * 10 + (b.code - '0');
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
