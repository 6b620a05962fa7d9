#include "platform/bios/key_codes.h"

namespace platform::keys {

uint8_t ScanOfChar(char c) {
    // The four rows of character keys, unshifted then shifted, each from its first scan code.
    static const struct {
        const char* plain;
        const char* shifted;
        uint8_t first;
    } rows[] = {{"1234567890-=", "!@#$%^&*()_+", scan::Digit1},
                {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
                {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
                {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B}};
    if (c == ' ') return scan::Space;
    for (const auto& row : rows)
        for (int i = 0; row.plain[i]; ++i)
            if (row.plain[i] == c || row.shifted[i] == c) return uint8_t(row.first + i);
    return 0;
}

}  // namespace platform::keys
