#include "platform/board/cp437.h"

namespace platform {
namespace {
const char32_t Low[32] = {U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
                          U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
                          U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};
const char32_t High[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' '};

char32_t NextCodePoint(const std::string& s, size_t* i) {
    const unsigned char c = uint8_t(s[*i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        ++*i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    ++*i;
    for (int k = 0; k < extra; ++k, ++*i) {
        if (*i >= s.size() || (uint8_t(s[*i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (uint8_t(s[*i]) & 0x3F);
    }
    return cp;
}

// Characters code page 437 lacks, with what reads like them.
const char* Substitute(char32_t cp) {
    switch (cp) {
        case 0x00A0:
        case 0x2007:
        case 0x2009:
        case 0x200A:
        case 0x202F: return " ";
        case 0x2018:
        case 0x2019:
        case 0x02BC:
        case 0x066C: return "'";
        case 0x066B: return ",";
        case 0x20AC: return "EUR";
        default: return nullptr;
    }
}
}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t Cp437ToUnicode(uint8_t code) {
    if (code < 0x20) return Low[code];
    if (code == 0x7F) return U'⌂';
    if (code < 0x80) return char32_t(code);
    return High[code - 0x80];
}

std::string Cp437ToUtf8(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) AppendUtf8(out, Cp437ToUnicode(b));
    return out;
}

int UnicodeToCp437(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return int(c);
    for (int b = 0x80; b < 0x100; ++b)
        if (Cp437ToUnicode(uint8_t(b)) == c) return b;
    return -1;
}

bool Utf8ToCp437(const std::string& utf8, std::string* out) {
    out->clear();
    bool all = true;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, &i);
        const int code = UnicodeToCp437(cp);
        if (code >= 0 && code < 0x80) {
            *out += char(code);
        } else if (const char* sub = Substitute(cp)) {
            *out += sub;
        } else if (code >= 0) {
            *out += char(code);
        } else {
            *out += '?';
            all = false;
        }
    }
    return all;
}

std::string Utf8ToCp437(const std::string& utf8) {
    std::string out;
    Utf8ToCp437(utf8, &out);
    return out;
}

namespace {
char32_t ExactGlyph(uint8_t code) { return code == 0xFF ? U'\u00A0' : Cp437ToUnicode(code); }
}  // namespace

std::string Cp437ToUtf8Exact(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) AppendUtf8(out, ExactGlyph(b));
    return out;
}

bool Utf8ToCp437Exact(const std::string& utf8, std::string* out) {
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        const char32_t cp = NextCodePoint(utf8, &i);
        int code = -1;
        for (int b = 1; b < 0x100 && code < 0; ++b)
            if (ExactGlyph(uint8_t(b)) == cp) code = b;
        // U+FFFD is no glyph of code page 437, so broken UTF-8 ends here too; so does an
        // overlong or otherwise unusual spelling of a glyph, which would not come back
        // the same.
        if (code < 0) return false;
        std::string again;
        AppendUtf8(again, cp);
        if (utf8.compare(start, i - start, again) != 0) return false;
        *out += char(code);
    }
    return true;
}

}  // namespace platform
