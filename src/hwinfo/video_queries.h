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
extern const char* const VideoAdapterNames[6];

VideoAdapter DetectVideoAdapter();

}  // namespace hwinfo
