// The key decoder on any terminal input. The input's bytes are the items one after the
// other: a byte below F0h is that character; F0h and the byte after it a key the
// terminal's description names (KEY_MIN on); F1h and the three bytes after it any other
// character (24 bits). The items are cut into bursts where the reader would cut them,
// each decoded as a key, a paste mark, a position report or pasted text.
#include <curses.h>

#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "platform/terminal/term_keys.h"

namespace {

using platform::term::TermInput;

std::vector<TermInput> Items(const uint8_t* data, size_t size) {
    std::vector<TermInput> items;
    for (size_t i = 0; i < size;) {
        const uint8_t b = data[i++];
        if (b == 0xF0 && i < size) {
            items.push_back({KEY_MIN + data[i++], true});
        } else if (b == 0xF1 && i + 3 <= size) {
            items.push_back({int(data[i]) << 16 | int(data[i + 1]) << 8 | data[i + 2], false});
            i += 3;
        } else {
            items.push_back({b, false});
        }
    }
    return items;
}

void CheckKeys(const std::vector<uint16_t>& keys, size_t items) {
    // Each key comes from at least one item, and a word of 0 is no key at all.
    if (keys.size() > items) fuzzing::Broken("more keys than items");
    for (uint16_t k : keys)
        if (k == 0) fuzzing::Broken("a key word of 0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::term;
    const std::vector<TermInput> items = Items(data, size);
    // The whole input as one burst, as a paste or a slow terminal may deliver it.
    CheckKeys(DecodeKeys(items), items.size());
    // Bursts as the reader takes them: an item on its own, or ESC and what belongs to it.
    std::vector<TermInput> burst;
    for (const TermInput& in : items) {
        burst.push_back(in);
        if (PasteMarkBegun(burst)) continue;
        if (!BurstComplete(burst)) continue;
        IsPositionReport(burst);
        if (PasteMarkOf(burst) == PasteMark::None) CheckKeys(DecodeKeys(burst), burst.size());
        // Pasted text never acts as a command key: it gives characters and Enter.
        for (const TermInput& b : burst) {
            const uint16_t pasted = PastedKey(b);
            if (pasted != 0 && pasted != TranslateKey({13, false}) && (pasted & 0xFF) < 0x20)
                fuzzing::Broken("pasted text gave a control key");
        }
        burst.clear();
    }
    CheckKeys(DecodeKeys(burst), burst.size());
    return 0;
}
