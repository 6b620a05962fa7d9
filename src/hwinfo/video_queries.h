#pragma once
// The video adapter test of the video adapter page.
#include <cstdint>

namespace hwinfo {

// In the order the adapters are tested for.
enum VideoAdapter : uint16_t {
    MonochromeVga,
    ColourVga,
    EnhancedGraphics,
    ColourGraphics,
    HerculesMonochrome,
    MonochromeDisplay,
};
// Constant names in the table itself (no pointers to relocate): read-only data.
extern const char VideoAdapterNames[6][28];

VideoAdapter DetectVideoAdapter();

}  // namespace hwinfo
