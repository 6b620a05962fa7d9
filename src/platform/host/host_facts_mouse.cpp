#include "platform/host/host_facts_mouse.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform::host {

uint16_t ReadMouseButtons(const std::string& devicesFile, int wordBits) {
    std::ifstream in(devicesFile);
    std::string line, keys;
    bool mouse = false;
    uint16_t most = 0;
    auto finish = [&] {
        if (mouse) {
            // The bitmap is printed most significant word first; BTN_LEFT is bit 110h.
            std::vector<uint64_t> words;
            std::istringstream ws(keys);
            std::string w;
            while (ws >> w) words.push_back(std::strtoull(w.c_str(), nullptr, 16));
            uint16_t buttons = 0;
            for (int bit = 0x110; bit <= 0x112; ++bit) {
                const size_t index = size_t(bit / wordBits);
                if (index < words.size() &&
                    ((words[words.size() - 1 - index] >> (bit % wordBits)) & 1))
                    ++buttons;
            }
            most = std::max(most, buttons);
        }
        mouse = false;
        keys.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            finish();
        } else if (line.compare(0, 12, "H: Handlers=") == 0) {
            std::istringstream hs(line.substr(12));
            std::string h;
            while (hs >> h) mouse = mouse || h.compare(0, 5, "mouse") == 0;
        } else if (line.compare(0, 7, "B: KEY=") == 0) {
            keys = line.substr(7);
        }
    }
    finish();
    return most;
}

}  // namespace platform::host
